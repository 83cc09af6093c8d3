#include "foundation/process.h"
#include "kit/windowhost.h"
#include "support.h"

#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// A window's footer as openWebFrom sees it; the window lives as long as
// `alive` does, while the record stays to be read.
struct Window final : WindowHost {
    std::unique_ptr<QObject> alive = std::make_unique<QObject>();
    QStringList flashes;
    QObject* hostObject() override { return alive.get(); }
    SheetHost* sheetHost() override { return nullptr; }
    void flash(const QString& text) override { flashes << text; }
    void render(bool) override {}
    void collect(Collector) override {}
    Opt<QString> project() const override { return std::nullopt; }
};

// The footer says that no browser opened the address, and only a browser
// that did lets the caller go on; both after the call. A window gone by
// then leaves the word to the primary window, and the caller's follow-up
// to nobody.
TEST(OpenWebFrom, TellsTheWindowOrThePrimaryOnceItHasGone) {
    const QString page = u"https://github.com/me/tool/pull/12"_s;
    const QStringList failed{webOpenFailedText(page)};
    const struct {
        const char* what;
        QString address;
        bool takes, windowStays, hasPrimary;
        QStringList asked, flashes, primaryFlashes;
        bool opened;
    } cases[] = {
        {"a browser opened it", page, true, true, true, {page}, {}, {}, true},
        {"none did", page, false, true, true, {page}, failed, {}, false},
        {"not an address to open: nothing failed",
         u"http://github.com/me"_s,
         false,
         true,
         true,
         {},
         {},
         {},
         true},
        {"none did, the window gone by then", page, false, false, true, {page}, {}, failed, false},
        {"none did, no window left at all", page, false, false, false, {page}, {}, {}, false},
        {"a browser opened it, the window gone by then",
         page,
         true,
         false,
         true,
         {page},
         {},
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList asked;
        setUrlOpener([&](const QUrl& u, const std::function<void(bool)>& answer) {
            asked << u.toString();
            answer(c.takes);
        });
        Window w, primary;
        setPrimaryWindow(c.hasPrimary ? &primary : nullptr);
        bool opened = false;
        openWebFrom(&w, c.address, [&] { opened = true; });
        EXPECT_EQ(asked, c.asked);
        EXPECT_TRUE(w.flashes.isEmpty() && !opened) << "nothing inside the call";
        if (!c.windowStays) w.alive.reset();
        test::drainEvents();
        EXPECT_EQ(w.flashes, c.flashes);
        EXPECT_EQ(primary.flashes, c.primaryFlashes);
        EXPECT_EQ(opened, c.opened);
        setUrlOpener({});
    }
    setPrimaryWindow(nullptr);
}

// The primary window is forgotten with its window.
TEST(OpenWebFrom, ThePrimaryWindowGoesWithItsWindow) {
    Window primary;
    setPrimaryWindow(&primary);
    EXPECT_EQ(primaryWindow(), &primary);
    flashIn(nullptr, u"늦은 답"_s);
    EXPECT_EQ(primary.flashes, QStringList{u"늦은 답"_s});
    primary.alive.reset();
    EXPECT_EQ(primaryWindow(), nullptr);
    flashIn(nullptr, u"아무도 없음"_s);
    EXPECT_EQ(primary.flashes, QStringList{u"늦은 답"_s});
}

} // namespace
} // namespace quill
