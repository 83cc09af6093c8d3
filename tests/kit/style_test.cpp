#include "foundation/defaults.h"
#include "foundation/prefs.h"
#include "kit/style.h"
#include "kit/view.h"
#include "platform/appearance.h"
#include "render.h"
#include "support.h"

#include <QHBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(Style, AccentFollowsPreference) {
    test::TempHome home;
    struct Case {
        int accent;
        Tint want;
    } cases[] = {{0, SysColor::Accent},
                 {1, SysColor::Blue},
                 {6, SysColor::Gray},
                 {7, SysColor::Accent},
                 {-1, SysColor::Accent}};
    for (const auto& c : cases) {
        defaults().set(u"accent"_s, c.accent);
        EXPECT_EQ(accentColor(), c.want) << c.accent;
    }
}

TEST(Style, FontSizesAreScaledToHalfPoints) {
    M.fs = 1.1;
    EXPECT_NEAR(font(13).pointSizeF() * 96 / 72, 14.5, 0.01);
    M.fs = 0.92;
    EXPECT_NEAR(font(13).pointSizeF() * 96 / 72, 12.0, 0.01);
    M = Metrics{};
}

TEST(Style, TintResolvesUnderAppearance) {
    const Tint t = Tint(SysColor::Label).alpha(0.5);
    EXPECT_NE(t.resolve(false), t.resolve(true));
    EXPECT_NEAR(t.resolve(false).alphaF(), 0.85 * 0.5, 0.01);
    EXPECT_EQ(Tint(QColor(Qt::white)).resolve(true), QColor(Qt::white));
}

TEST(Style, SymbolsAreCachedAndUnknownNamesFallBack) {
    const QImage a = symbolImage(u"bell.fill"_s, 13, Weight::Medium);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.deviceIndependentSize(), QSizeF(13, 13));
    EXPECT_EQ(symbolImage(u"bell.fill"_s, 13, Weight::Medium).cacheKey(), a.cacheKey());
    const QImage unknown = symbolImage(u"no.such.symbol"_s, 11, Weight::Bold);
    EXPECT_EQ(unknown, symbolImage(u"circle.fill"_s, 11, Weight::Bold));
    // The glyph is really drawn: some pixels are opaque, some clear.
    int opaque = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            opaque += qAlpha(a.pixel(x, y)) > 200;
    EXPECT_GT(opaque, 10);
    EXPECT_LT(opaque, a.width() * a.height());
}

TEST(Style, AvatarsCacheOnlyWhatLoaded) {
    test::TempHome home;
    const QString path = home.path() + u"/a.png"_s;
    EXPECT_FALSE(avatarImage(path).has_value());
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(Qt::red);
    img.save(path);
    EXPECT_TRUE(avatarImage(path).has_value()) << "a miss is tried again";
    EXPECT_FALSE(avatarImage(std::nullopt).has_value());
}

TEST(Style, SymbolSheet) {
    // Every symbol the views use, for a look with the file tool.
    const QStringList names{u"airplane"_s,
                            u"arrow.branch"_s,
                            u"arrow.clockwise"_s,
                            u"arrow.triangle.merge"_s,
                            u"arrow.triangle.pull"_s,
                            u"arrow.up"_s,
                            u"at"_s,
                            u"bell.badge.fill"_s,
                            u"bell.fill"_s,
                            u"bubble.left.fill"_s,
                            u"checkmark"_s,
                            u"chevron.down"_s,
                            u"circle.fill"_s,
                            u"cpu.fill"_s,
                            u"diamond.fill"_s,
                            u"envelope.fill"_s,
                            u"exclamationmark"_s,
                            u"exclamationmark.shield.fill"_s,
                            u"eye.fill"_s,
                            u"folder.fill"_s,
                            u"gearshape"_s,
                            u"hexagon.fill"_s,
                            u"magnifyingglass"_s,
                            u"person.crop.circle.fill"_s,
                            u"person.fill"_s,
                            u"pin"_s,
                            u"pin.slash"_s,
                            u"questionmark"_s,
                            u"smallcircle.filled.circle"_s,
                            u"sparkle"_s,
                            u"sparkles"_s,
                            u"square.grid.2x2.fill"_s,
                            u"terminal.fill"_s,
                            u"xmark"_s,
                            u"xmark.circle.fill"_s};
    Flipped sheet(QRectF(0, 0, 12 + 28 * names.size() / 2.0, 64));
    int i = 0;
    for (const QString& n : names) {
        auto* iv = new ImageView(QRectF(8 + 28 * (i % 18), 8 + 28 * (i / 18), 20, 20), &sheet);
        iv->setImage(symbolImage(n, 16, Weight::Semibold));
        iv->setTint(Tint(SysColor::Label));
        ++i;
    }
    sheet.resize(8 + 28 * 18, 8 + 28 * 2 + 4);
    for (bool dark : {false, true})
        test::saveRender(&sheet, u"symbols"_s, dark);
}

} // namespace
} // namespace quill
