#include "platform/x11windows.h"
#include "support.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace quill::platform {
namespace {

TEST(X11Windows, FirstWindowOfEachProcessOfThisHost) {
    const QList<ClientWindow> list{
        {1, 100, u"box"_s},
        {2, 100, u"box"_s},          // a second window of the same process
        {3, std::nullopt, u"box"_s}, // no pid declared
        {4, 0, std::nullopt},        // no process
        {5, 200, u"remote"_s},       // another machine's pid means nothing here
        {6, 300, std::nullopt},      // no machine named: ours
        {7, 400, u""_s},
        {8, 500, u"BOX.example.org"_s},
    };
    const QHash<qint64, quint32> got = windowsByPid(list, u"box"_s);
    EXPECT_EQ(got, (QHash<qint64, quint32>{{100, 1}, {300, 6}, {400, 7}, {500, 8}}));
}

TEST(X11Windows, SameHost) {
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {u"box"_s, u"box"_s, true},
        {u"Box"_s, u"box"_s, true},
        {u"box.lan"_s, u"box"_s, true},
        {u"box"_s, u"boxer"_s, false},
        {u"other.lan"_s, u"box.lan"_s, false},
        {u""_s, u".lan"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameHost(c.a, c.b), c.same) << c.a.toStdString() << " " << c.b.toStdString();
}

// No display (Wayland without X, a remote shell): nothing found, nothing sent.
TEST(X11Windows, WithoutADisplay) {
    const XDisplay x(u":65000"_s);
    EXPECT_FALSE(x.connected());
    EXPECT_TRUE(x.clientWindows().isEmpty());
    EXPECT_FALSE(x.activate(42));
    EXPECT_FALSE(x.activeWindow());
}

// An X server of the test's own: a server resets when its last client leaves,
// and a connection made meanwhile fails, so the shared display is left alone.
class PrivateDisplay final {
public:
    PrivateDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (xvfb.isEmpty()) return;
        // The server writes its display number once it takes connections.
        server_.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s,
                             u"0"_s, u"64x64x24"_s});
        QByteArray out;
        while (!out.contains('\n') && server_.waitForReadyRead(10000))
            out += server_.readAllStandardOutput();
        const QByteArray number = out.trimmed();
        if (!number.isEmpty()) name_ = u":"_s + QString::fromLatin1(number);
    }
    ~PrivateDisplay() {
        server_.kill();
        server_.waitForFinished();
    }
    // Empty when no server could be started.
    const QString& name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

// The server drops what a client sent right before hanging up, so the request
// must be with the server by the time activate() returns and the connection
// closes. A second client that listens on the root window, as a window manager
// does, must hold every message after one round trip of its own.
TEST(X11Windows, ActivationIsWithTheServerOnReturn) {
    const PrivateDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start; scripts/common.sh installs it";
    xcb_connection_t* c = xcb_connect(display.name().toLatin1().constData(), nullptr);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(c, xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto roundTrip = [c] {
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    };

    // The atom exists only once someone names it; without a window manager, we do.
    const char* name = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    ASSERT_TRUE(a);
    const xcb_atom_t active = a->atom;
    std::free(a);
    // A window of our own, never mapped, names the target.
    const xcb_window_t target = xcb_generate_id(c);
    xcb_create_window(c, 0, target, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    roundTrip();

    // A lost request shows only now and then: ask often.
    const int rounds = 200;
    int lost = 0;
    for (int round = 0; round < rounds; ++round) {
        {
            const XDisplay x(display.name());
            ASSERT_TRUE(x.activate(target));
        }
        roundTrip();
        int received = 0;
        while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c)) {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE && m->type == active &&
                m->window == target)
                ++received;
            std::free(e);
        }
        if (received != 1) ++lost;
    }
    EXPECT_EQ(lost, 0) << "of " << rounds << " requests";
}

// A tray manager takes the tray selection, says so to the root window and
// later goes; the watch hears both, and nothing else.
TEST(X11Windows, TheTrayWatchHearsAManagerComeAndGo) {
    const PrivateDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start; scripts/common.sh installs it";
    int heard = 0;
    TrayManagerWatch watch([&heard] { ++heard; }, nullptr, display.name());
    ASSERT_TRUE(watch.connected());
    EXPECT_EQ(watch.manager(), 0u);

    xcb_connection_t* c = xcb_connect(display.name().toLatin1().constData(), nullptr);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(c, xcb_disconnect);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t out = a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(a);
        return out;
    };
    const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S0"), manager = atom("MANAGER");
    // Another window says it is the manager of a selection that is not the tray's.
    auto announce = [&](xcb_window_t w, xcb_atom_t what) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = root;
        m.type = manager;
        m.data.data32[0] = XCB_CURRENT_TIME;
        m.data.data32[1] = what;
        m.data.data32[2] = w;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(c);
    };
    const xcb_window_t tray = xcb_generate_id(c);
    xcb_create_window(c, 0, tray, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    announce(tray, atom("_NET_SOMETHING_ELSE_S0"));
    xcb_set_selection_owner(c, tray, selection, XCB_CURRENT_TIME);
    announce(tray, selection);
    ASSERT_TRUE(test::waitFor([&] { return heard == 1; }));
    EXPECT_EQ(watch.manager(), tray);

    xcb_destroy_window(c, tray);
    xcb_flush(c);
    ASSERT_TRUE(test::waitFor([&] { return heard == 2; }));
    EXPECT_EQ(watch.manager(), 0u);
}

// Without a display the watch is simply not connected.
TEST(X11Windows, NoTrayWatchWithoutADisplay) {
    const TrayManagerWatch watch([] {}, nullptr, u":65000"_s);
    EXPECT_FALSE(watch.connected());
}

} // namespace
} // namespace quill::platform
