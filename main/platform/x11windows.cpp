/*
 * Talks to the X server over XCB to map processes to windows, activate a window and notice when
 * the tray manager comes or goes. XDisplay and TrayManagerWatch each own a connection from
 * connectTo() and close it when destroyed; the free functions open one for a single call. Without
 * a server c_ stays null and the public queries answer with nothing. XDisplay sends requests and
 * waits for replies, while TrayManagerWatch runs from its socket: read() drains the events,
 * follow() finds the current owner again, and the callback comes last.
 */
#include "x11windows.h"

#include <QSocketNotifier>
#include <QSysInfo>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace quill::platform {

namespace {

// XCB allocates replies, errors and events with malloc and leaves them to the caller, so they need
// free() and not delete.
struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

QString shortName(const QString& host) {
    return host.section(QLatin1Char('.'), 0, 0);
}

// Does not own the connection: whoever receives it must disconnect it. A null `c` means there is
// none.
struct Connection {
    xcb_connection_t* c = nullptr;
    quint32 root = 0;
    int screen = 0;
};

// A connection to `display` (the environment's when empty) with its default
// screen's root window; no connection when the server cannot be reached.
Connection connectTo(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    int screen = 0;
    xcb_connection_t* c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screen);
    // xcb_connect reports failure through an error state on a non-null connection, which still has
    // to be disconnected to release it.
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return {};
    }
    // The server lists its screens in order, so screen 1 is one step along; running out first
    // counts as a failure.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return {};
    }
    return {c, it.data->root, screen};
}

} // namespace

// "box.lan" and "BOX" match through their first labels. The check for an empty label keeps ".lan"
// from matching an empty name.
bool sameHost(const QString& a, const QString& b) {
    if (a.compare(b, Qt::CaseInsensitive) == 0) return true;
    // One side may carry the domain and the other not.
    return shortName(a).compare(shortName(b), Qt::CaseInsensitive) == 0 && !shortName(a).isEmpty();
}

QHash<qint64, quint32> windowsByPid(const QList<ClientWindow>& windows, const QString& host) {
    QHash<qint64, quint32> out;
    for (const ClientWindow& w : windows) {
        if (!w.pid || *w.pid <= 0) continue;
        // A pid means something only on its own machine: a remote client's number could equal that
        // of a local process. A window that names no machine is taken as local.
        if (w.machine && !w.machine->isEmpty() && !sameHost(*w.machine, host)) continue;
        // A process with several windows keeps the first one in the list.
        if (!out.contains(*w.pid)) out.insert(*w.pid, w.id);
    }
    return out;
}

XDisplay::XDisplay(const QString& display) {
    const Connection x = connectTo(display);
    if (!x.c) return;
    c_ = x.c;
    root_ = x.root;
}

XDisplay::~XDisplay() {
    if (c_) xcb_disconnect(c_);
}

// The 1 asks for an existing atom only, so a name no client has used gives XCB_ATOM_NONE and is
// not created. Needs a connection; callers check c_ first.
quint32 XDisplay::atom(const char* name) const {
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 1, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : quint32(XCB_ATOM_NONE);
}

std::optional<quint32> XDisplay::cardinal(quint32 window, quint32 property) const {
    if (property == XCB_ATOM_NONE) return std::nullopt;
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, property, XCB_ATOM_ANY, 0, 1), nullptr));
    // A property that is not set comes back with format 0, so it ends here as nullopt, as does one
    // too short for a 32-bit value.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(r.get()));
}

QList<ClientWindow> XDisplay::clientWindows() const {
    QList<ClientWindow> out;
    if (!c_) return out;
    const quint32 list = atom("_NET_CLIENT_LIST");
    const quint32 pidAtom = atom("_NET_WM_PID");
    if (list == XCB_ATOM_NONE) return out;
    // The length limit counts 32-bit units, so up to 65536 window ids are read.
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, list, XCB_ATOM_WINDOW, 0, 1 << 16), nullptr));
    if (!r || r->format != 32) return out;
    // The value length is in bytes: 12 bytes are 3 windows. `ids` points into the reply, so `r`
    // must outlive both loops.
    const int n = xcb_get_property_value_length(r.get()) / 4;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));

    // Every request first, then every answer: one round trip for the lot.
    QList<xcb_get_property_cookie_t> pids, machines;
    for (int i = 0; i < n; ++i) {
        pids.append(xcb_get_property(c_, 0, ids[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1));
        machines.append(
            xcb_get_property(c_, 0, ids[i], XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 0, 64));
    }
    // Answers are matched to windows by index, so both lists need an entry for each window. One
    // that closed in the meantime gives null replies and is listed without pid or machine.
    for (int i = 0; i < n; ++i) {
        ClientWindow w;
        w.id = ids[i];
        Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(c_, pids[i], nullptr));
        if (pidAtom != XCB_ATOM_NONE && p && p->format == 32 &&
            xcb_get_property_value_length(p.get()) >= 4)
            w.pid = *static_cast<const quint32*>(xcb_get_property_value(p.get()));
        Reply<xcb_get_property_reply_t> m(xcb_get_property_reply(c_, machines[i], nullptr));
        if (m && m->format == 8) {
            const int len = xcb_get_property_value_length(m.get());
            const char* text = static_cast<const char*>(xcb_get_property_value(m.get()));
            // The property's text need not end in a NUL, so the length bounds the search for one.
            w.machine = QString::fromLocal8Bit(text, int(qstrnlen(text, uint(len))));
        }
        out.append(w);
    }
    return out;
}

bool XDisplay::activate(quint32 window) const {
    if (!c_ || window == 0) return false;
    // The message goes to the root window, where the window manager listens with these masks; the
    // window it concerns is named inside. The event holds five data words, and those not given
    // stay zero.
    auto send = [this](quint32 target, quint32 type, std::initializer_list<quint32> data) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = target;
        e.type = type;
        int i = 0;
        for (quint32 d : data)
            e.data.data32[i++] = d;
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&e));
    };
    const quint32 active = atom("_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE) return false;
    const quint32 current = atom("_NET_CURRENT_DESKTOP");
    const std::optional<quint32> desk = cardinal(window, atom("_NET_WM_DESKTOP"));
    // A window on desktop 2 while desktop 0 is shown has the switch requested before the
    // activation. If either number is unknown, no switch is requested.
    const std::optional<quint32> now = cardinal(root_, current);
    // 0xFFFFFFFF: shown on every desktop.
    if (desk && now && *desk != 0xFFFFFFFFu && *desk != *now)
        send(root_, current, {*desk, XCB_CURRENT_TIME});
    // Source 2: a request on the user's behalf, which window managers honour.
    send(window, active, {2, XCB_CURRENT_TIME, 0});
    // Wait until the server has taken the messages: it drops the last
    // requests of a client that hangs up right after sending them, so a
    // flush alone loses the activation whenever the connection closes next.
    Reply<xcb_get_input_focus_reply_t> r(
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    // True means the server took the messages, not that the window manager acted on them.
    return r && !xcb_connection_has_error(c_);
}

std::optional<quint32> XDisplay::activeWindow() const {
    if (!c_) return std::nullopt;
    return cardinal(root_, atom("_NET_ACTIVE_WINDOW"));
}

QHash<qint64, quint32> topLevelWindowsByPid() {
    const XDisplay x;
    return windowsByPid(x.clientWindows(), QSysInfo::machineHostName());
}

bool activateTopLevel(quint32 window) {
    const XDisplay x;
    return x.activate(window);
}

TrayManagerWatch::TrayManagerWatch(std::function<void()> changed, QObject* parent,
                                   const QString& display)
    : QObject(parent), changed_(std::move(changed)) {
    const Connection x = connectTo(display);
    if (!x.c) return;
    c_ = x.c;
    root_ = x.root;
    const int screen = x.screen;
    // Unlike XDisplay::atom(), this creates a missing atom, so the selection can be watched before
    // any tray manager has run.
    auto intern = [this](const QByteArray& atom) {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, uint16_t(atom.size()), atom.constData()), nullptr));
        return r ? r->atom : quint32(XCB_ATOM_NONE);
    };
    // Each screen has a tray selection of its own; screen 0 gives "_NET_SYSTEM_TRAY_S0".
    selection_ = intern("_NET_SYSTEM_TRAY_S" + QByteArray::number(screen));
    managerAtom_ = intern("MANAGER");
    // Several clients may watch the root window's structure; the MANAGER
    // message is sent to it with that mask.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    // Comes after the root mask is requested, so no manager slips between: one already there is
    // found here, and a later one announces itself with MANAGER.
    follow();
    // Must exist before the first read(), which switches it off when the connection is lost.
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { read(); });
    // Events that came with the replies above are already queued.
    read();
}

TrayManagerWatch::~TrayManagerWatch() {
    // The notifier goes first, because disconnecting closes the descriptor it watches.
    delete notifier_;
    if (c_) xcb_disconnect(c_);
}

void TrayManagerWatch::follow() {
    // The mask is checked with a round trip, so once this returns the
    // server sends the owner's end; an owner gone before the mask took
    // fails it, and the owner is asked for again.
    for (int tries = 0; tries < 4; ++tries) {
        Reply<xcb_get_selection_owner_reply_t> r(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr));
        owner_ = r ? r->owner : quint32(XCB_NONE);
        if (owner_ == XCB_NONE) break;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        const Reply<xcb_generic_error_t> error(xcb_request_check(
            c_, xcb_change_window_attributes_checked(c_, owner_, XCB_CW_EVENT_MASK, &mask)));
        if (!error) break;
        // After a fourth failure no owner is recorded, and the next MANAGER message starts the
        // search again.
        owner_ = XCB_NONE;
    }
    xcb_flush(c_);
}

void TrayManagerWatch::read() {
    if (!c_) return;
    bool changed = false;
    // Waiting for replies in follow() can move events from the socket into XCB's own queue, where
    // the notifier does not see them, so this polls until nothing is left.
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        const Reply<xcb_generic_event_t> event(e);
        // The top bit marks an event sent by another client, as MANAGER messages are: 0x80 | 33
        // must still read as 33, a client message.
        switch (e->response_type & ~0x80) {
        case XCB_CLIENT_MESSAGE: {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            // Managers of other selections announce themselves the same way; the second data word
            // says which selection was taken.
            if (m->type == managerAtom_ && m->data.data32[1] == selection_) {
                follow();
                changed = true;
            }
            break;
        }
        case XCB_DESTROY_NOTIFY:
            // The root mask reports other windows' ends too, and a replaced owner may end later;
            // only the current owner's end counts.
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == owner_) {
                follow();
                changed = true;
            }
            break;
        default:
            break;
        }
    }
    // A closed socket stays readable, so an enabled notifier would fire without end.
    if (xcb_connection_has_error(c_)) {
        // The display went away: nothing more will come.
        notifier_->setEnabled(false);
        return;
    }
    // Called once for the whole batch, however many events it held, and only after owner_ is up to
    // date. The constructor's own read() can already lead here.
    if (changed && changed_) changed_();
}

} // namespace quill::platform
