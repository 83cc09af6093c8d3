#include "foundation/defaults.h"
#include "foundation/prefs.h"
#include "kit/style.h"
#include "kit/view.h"
#include "platform/appearance.h"
#include "support.h"
#include "viewsymbols.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(Style, EverySymbolOfTheViewsHasItsOwnGlyph) {
    const QImage fallback = symbolImage(u"circle.fill"_s, 16, Weight::Semibold);
    for (const QString& name : test::viewSymbols()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(knownSymbol(name));
        if (name != u"circle.fill"_s) {
            EXPECT_NE(symbolImage(name, 16, Weight::Semibold), fallback);
        }
    }
    EXPECT_FALSE(knownSymbol(u"no.such.symbol"_s));
}

TEST(Style, AvatarsOnlyFromSensiblePictures) {
    test::TempHome home;
    const QString dir = home.path() + u"/avatars/"_s;
    QDir().mkpath(dir);
    auto png = [&](const QString& name, QSize size) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(Qt::green);
        EXPECT_TRUE(img.save(dir + name, "PNG"));
        return dir + name;
    };
    png(u"small.png"_s, {16, 16});
    png(u"large.png"_s, {1000, 500});
    ASSERT_TRUE(QImage(5000, 8, QImage::Format_Mono).save(dir + u"wide.png"_s, "PNG"));
    ASSERT_TRUE(QFile::link(dir + u"small.png"_s, dir + u"link.png"_s));
    QDir().mkpath(dir + u"folder.png"_s);
    // Opening a FIFO for reading would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + u"fifo.png"_s).constData(), 0600), 0);
    test::writeFile(dir + u"text.png"_s, "not an image");
    test::writeFile(dir + u"vector.png"_s,
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
    // A PNG header followed by a hole: larger than any avatar, read by nobody.
    {
        QFile small(dir + u"small.png"_s), heavy(dir + u"heavy.png"_s);
        ASSERT_TRUE(small.open(QIODevice::ReadOnly) && heavy.open(QIODevice::WriteOnly));
        heavy.write(small.readAll());
        ASSERT_TRUE(heavy.resize(avatarFileBytes + 1));
    }

    const int side = avatarDrawnSide();
    const struct {
        QString name;
        Opt<QSize> size;
    } cases[] = {
        {u"small.png"_s, QSize(16, 16)}, {u"large.png"_s, QSize(side, side / 2)},
        {u"link.png"_s, QSize(16, 16)},  {u"wide.png"_s, std::nullopt},
        {u"folder.png"_s, std::nullopt}, {u"fifo.png"_s, std::nullopt},
        {u"text.png"_s, std::nullopt},   {u"vector.png"_s, std::nullopt},
        {u"heavy.png"_s, std::nullopt},  {u"missing.png"_s, std::nullopt},
    };
    for (const auto& c : cases) {
        const Opt<QImage> img = avatarImage(dir + c.name);
        EXPECT_EQ(img ? Opt<QSize>(img->size()) : std::nullopt, c.size) << c.name.toStdString();
    }
    EXPECT_FALSE(avatarImage(u"/dev/zero"_s));
    EXPECT_FALSE(avatarImage(std::nullopt));
}

// Found by fuzzing the avatar reader: a GIF whose frame looks small while
// its screen, which the decoder makes, is 69 x 18203 px.
TEST(Style, AvatarsNoLargerThanAskedWhateverTheHeaderSays) {
    const QByteArray gif("GIF89aE\x00\x1bG\r\n,,\xff\x01\x04\x00\x00\x00\x00\x00\x00\x00\x1a\n",
                         26);
    for (const int side : {1, 80}) {
        const Opt<QImage> img = decodeAvatar(gif, side);
        EXPECT_TRUE(!img || (img->width() <= side && img->height() <= side)) << side;
    }
}

TEST(Style, AvatarsFollowTheirFile) {
    test::TempHome home;
    const QString path = home.path() + u"/a.png"_s;
    EXPECT_FALSE(avatarImage(path).has_value());
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path));
    ASSERT_TRUE(avatarImage(path).has_value()) << "a miss is tried again";
    // Rewritten in place at once: the same size, perhaps the same time stamp.
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(path));
    const Opt<QImage> again = avatarImage(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixelColor(1, 1), QColor(Qt::blue));
}

} // namespace
} // namespace quill
