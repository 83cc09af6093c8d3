/*
 * Checks that colours, font sizes and symbol images follow the settings in force when they are
 * asked for. A Tint stays unresolved until it is told light or dark, so one taken early still
 * follows a later change of the accent. Font sizes read the shared M, so the test that changes it
 * puts it back for the tests that follow.
 */
#include "foundation/defaults.h"
#include "foundation/prefs.h"
#include "kit/style.h"
#include "kit/view.h"
#include "platform/appearance.h"
#include "support.h"
#include "viewsymbols.h"

#include <QHBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(Style, AccentFollowsPreference) {
    test::TempHome home;
    struct Case {
        int accent;
        SysColor want;
    } cases[] = {{0, SysColor::Accent},
                 {1, SysColor::Blue},
                 {6, SysColor::Gray},
                 {7, SysColor::Accent},
                 {-1, SysColor::Accent}};
    // A colour taken before the change (an open dialog's button, the
    // guide's step bar) follows it too.
    const Tint held = accentColor().alpha(0.5);
    // 0 gives the system accent, and so do 7 and -1, one step outside the numbered colours at
    // either end.
    for (const auto& c : cases) {
        defaults().set(u"accent"_s, c.accent);
        EXPECT_EQ(accentSysColor(), c.want) << c.accent;
        for (const bool dark : {false, true}) {
            EXPECT_EQ(accentColor().resolve(dark), Tint(c.want).resolve(dark)) << c.accent;
            EXPECT_EQ(held.resolve(dark), Tint(c.want, 0.5).resolve(dark)) << c.accent;
        }
    }
}

TEST(Style, FontSizesAreScaledToHalfPoints) {
    M.fs = 1.1;
    // The factor 96 / 72 turns points into pixels: 13 * 1.1 = 14.3 goes to the nearest half, 14.5,
    // and 13 * 0.92 = 11.96 to 12.
    EXPECT_NEAR(font(13).pointSizeF() * 96 / 72, 14.5, 0.01);
    M.fs = 0.92;
    EXPECT_NEAR(font(13).pointSizeF() * 96 / 72, 12.0, 0.01);
    M = Metrics{};
}

TEST(Style, TintResolvesUnderAppearance) {
    const Tint t = Tint(SysColor::Label).alpha(0.5);
    EXPECT_NE(t.resolve(false), t.resolve(true));
    // The label colour has an opacity of 0.85 of its own, which alpha() multiplies and does not
    // replace: 0.425 here.
    EXPECT_NEAR(t.resolve(false).alphaF(), 0.85 * 0.5, 0.01);
    EXPECT_EQ(Tint(QColor(Qt::white)).resolve(true), QColor(Qt::white));
}

TEST(Style, SymbolsAreCachedAndUnknownNamesFallBack) {
    const QImage a = symbolImage(u"bell.fill"_s, 13, Weight::Medium);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.deviceIndependentSize(), QSizeF(13, 13));
    // Equal pixels would not prove a cache; equal keys mean that both images share the same data.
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

TEST(Style, EverySymbolOfTheViewsHasItsOwnGlyph) {
    const QImage fallback = symbolImage(u"circle.fill"_s, 16, Weight::Semibold);
    for (const QString& name : test::viewSymbols()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(knownSymbol(name));
        // This name is the fallback itself, so its image could not differ.
        if (name != u"circle.fill"_s) {
            EXPECT_NE(symbolImage(name, 16, Weight::Semibold), fallback);
        }
    }
    EXPECT_FALSE(knownSymbol(u"no.such.symbol"_s));
}

} // namespace
} // namespace quill
