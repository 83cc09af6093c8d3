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
// that did lets the caller go on; both after the call, and neither into a
// window that has gone.
TEST(OpenWebFrom, TellsTheWindowOnlyWhileItExists) {
    const QString page = u"https://github.com/me/tool/pull/12"_s;
    const struct {
        const char* what;
        QString address;
        bool takes, windowStays;
        QStringList asked, flashes;
        bool opened;
    } cases[] = {
        {"a browser opened it", page, true, true, {page}, {}, true},
        {"none did", page, false, true, {page}, {webOpenFailedText(page)}, false},
        {"not an address to open: nothing failed",
         u"http://github.com/me"_s,
         false,
         true,
         {},
         {},
         true},
        {"none did, the window gone by then", page, false, false, {page}, {}, false},
        {"a browser opened it, the window gone by then", page, true, false, {page}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList asked;
        setUrlOpener([&](const QUrl& u, const std::function<void(bool)>& answer) {
            asked << u.toString();
            answer(c.takes);
        });
        Window w;
        bool opened = false;
        openWebFrom(&w, c.address, [&] { opened = true; });
        EXPECT_EQ(asked, c.asked);
        EXPECT_TRUE(w.flashes.isEmpty() && !opened) << "nothing inside the call";
        if (!c.windowStays) w.alive.reset();
        test::drainEvents();
        EXPECT_EQ(w.flashes, c.flashes);
        EXPECT_EQ(opened, c.opened);
        setUrlOpener({});
    }
}

} // namespace
} // namespace quill
