// The developer command file: lets a script drive the primary widget
// without a mouse. Honoured only when "devCommands" is on and the file is
// ours; removed after every look, so each file runs at most once. One that
// cannot be removed (a read-only state folder) is remembered instead and
// skipped until it changes.
#include "handoff/menu.h"
#include "widget/commands.h"

#include "feed/threadref.h"
#include "foundation/app.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "handoff/delivery.h"
#include "handoff/tasksheet.h"
#include "kit/controls.h"
#include "kit/sheet.h"
#include "kit/tabbar.h"
#include "settings/onboarding.h"
#include "widget/chrome.h"
#include "widget/widget.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QStringDecoder>
#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Far more than any script needs; a larger file is refused unread.
constexpr qsizetype maxCommandBytes = 65536;

using Args = QStringList;

// An empty argument list gives no value rather than an empty string, and "project", "flag",
// "invite" and "assign" pass that absence on as it is.
Opt<QString> firstArg(const Args& a) {
    return a.isEmpty() ? Opt<QString>() : Opt<QString>(a.first());
}

// A missing argument and one that is not a number both come out as no value, so handlers have a
// single case to test.
Opt<qint64> intAt(const Args& a, qsizetype i) {
    return i < a.size() ? intArg(a[i]) : std::nullopt;
}

Opt<double> realAt(const Args& a, qsizetype i) {
    return i < a.size() ? realArg(a[i]) : std::nullopt;
}

// Anything but exactly "on" counts as off, a missing argument included: a bare "pin" unpins and a
// bare "lock" unlocks.
bool onArg(const Args& a) {
    return !a.isEmpty() && a.first() == u"on"_s;
}

// The clamp is done in 64 bits before narrowing, so a huge number lands on a bound instead of
// wrapping: 5000000000 with bounds 0 and 2 gives 2. lo must not exceed hi.
int clampInt(qint64 v, int lo, int hi) {
    return int(std::clamp<qint64>(v, lo, hi));
}

// An item with no quiet value counts as loud. The pointer leads into the feed snapshot's own list,
// so use it at once and do not keep it.
const Item* firstUnreadLoud(const Widget& w) {
    if (!w.snapshots().feed) return nullptr;
    for (const Item& i : w.snapshots().feed->unread)
        if (!i.quiet.value_or(false)) return &i;
    return nullptr;
}

// Picks the first sent item whose link reads as a pull request; links that give no thread
// reference are passed over. Null when there is no feed or it has no sent list. "review" and
// "thread" share it, so both act on the same item.
const Item* firstSentPR(const Widget& w) {
    if (!w.snapshots().feed || !w.snapshots().feed->sent) return nullptr;
    for (const Item& i : *w.snapshots().feed->sent) {
        const Opt<ThreadRef> ref = threadRef(i.url);
        if (ref && ref->isPR) return &i;
    }
    return nullptr;
}

// Changes the shown tab's filter state and redraws from the top.
void storeFilter(Widget& w, const std::function<void(TabState&)>& change) {
    // The tab is taken once, so the state is read from and written back to the same one.
    const Tab tab = w.currentTab();
    TabState s = w.state(tab);
    change(s);
    w.setState(s, tab);
    w.render(false);
}

// Decodes strictly: a file that is not UTF-8 is not read at all.
Opt<QString> utf8(const QByteArray& bytes) {
    // Stateless makes a character cut off at the end of the bytes an error too, instead of being
    // held back for a next call that never comes.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError()) return std::nullopt;
    return text;
}

} // namespace

// A nested class, so that a command reaches the window's views as a click
// or a drag would.
struct Widget::Commands {
    using Handler = void (*)(Widget&, const Args&);
    // A left click at a point of the panel (top-left coordinates), delivered
    // to the view under it as the window system would.
    static void press(Widget& w, const QPointF& at);
    // A header drag by (dx, dy), dy counting downwards, in four steps.
    static void dragBy(Widget& w, double dx, double dy);
    // Maps a command word to its handler; looking up an unknown word gives a null handler.
    static const QHash<QString, Handler>& table();
};

// Finds the innermost child at the point, or takes the panel itself where there is none, and sends
// both events straight to it. The guarded pointer turns null if handling the press deletes that
// view.
void Widget::Commands::press(Widget& w, const QPointF& at) {
    QPointer<QWidget> target = w.panel_->childAt(at.toPoint());
    if (!target) target = w.panel_;
    const QPointF global = w.panel_->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The press may have closed the view it landed on.
        if (!target) return;
        // Mapped afresh for each event, because the press may have moved the view within the
        // panel.
        const QPointF local = target->mapFrom(w.panel_, at);
        // Qt reports the buttons still down after the event: the left one on a press, none on its
        // release, though the event itself names the left button both times.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(type, local, at, global, Qt::LeftButton, held, Qt::NoModifier);
        // Delivered synchronously, so the view has handled the press before the loop tests the
        // target again.
        QApplication::sendEvent(target, &e);
    }
}

// Calls the header's begin, drag and end directly instead of sending mouse events, so whatever
// lies under the start point does not matter.
void Widget::Commands::dragBy(Widget& w, double dx, double dy) {
    const QRectF f = w.panelFrame();
    // The frame's y axis points up, so its top edge is y + height and the drag starts 10 below
    // that, at mid-width. A frame at (100, 200) sized 300 by 400 starts at (250, 590).
    const QPointF start(f.center().x(), f.y() + f.height() - 10);
    w.header_->begin(start);
    // Each step is measured from the start, not from the step before, and dy is negated for the
    // upward axis. "dragby 40 20" passes through offsets (10, -5), (20, -10), (30, -15) and (40,
    // -20).
    for (int j = 1; j <= 4; ++j)
        w.header_->drag(start + QPointF(dx * j / 4, -dy * j / 4));
    w.header_->end();
}

// Built on the first call and kept from then on. The handlers are plain function pointers, so
// these lambdas cannot capture anything: all they need must come through the widget and the
// arguments.
const QHash<QString, Widget::Commands::Handler>& Widget::Commands::table() {
    static const QHash<QString, Handler> table{
        {u"tab"_s,
         [](Widget& w, const Args& a) {
             // A number that tabAt does not map to a tab leaves the current tab as it is.
             if (const auto n = intAt(a, 0))
                 if (const auto tab = tabAt(*n)) w.switchTab(*tab);
         }},
        {u"show"_s, [](Widget& w, const Args&) { w.show(); }},
        {u"hide"_s, [](Widget& w, const Args&) { w.hide(); }},
        {u"pin"_s,
         [](Widget& w, const Args& a) {
             // Sets the state it is told, where togglePin flips it. It also keeps the stored
             // dockScreen and makes no call to the hide timer.
             w.setPref(u"pinned"_s, onArg(a));
             w.updatePin();
             w.applyFrame(false);
             relayoutPinned();
         }},
        {u"mode"_s,
         [](Widget& w, const Args& a) {
             // 0 is the full panel, 1 the bar and 2 the icon, as endResize uses them; "mode 9"
             // therefore gives the icon.
             if (const auto n = intAt(a, 0)) w.setShape(clampInt(*n, 0, 2));
         }},
        {u"lock"_s, [](Widget& w, const Args& a) { w.setLocked(onArg(a)); }},
        {u"dragby"_s,
         [](Widget& w, const Args& a) {
             // Both distances must parse; with only one, nothing moves.
             const auto dx = realAt(a, 0), dy = realAt(a, 1);
             if (dx && dy) dragBy(w, *dx, *dy);
         }},
        {u"press"_s,
         [](Widget& w, const Args& a) {
             const auto x = realAt(a, 0), y = realAt(a, 1);
             if (x && y) press(w, QPointF(*x, *y));
         }},
        {u"anchor"_s,
         [](Widget& w, const Args& a) {
             // 0 stands for no anchor, the value endMove stores to clear it. setAnchor also unpins
             // a pinned window.
             if (const auto n = intAt(a, 0)) w.setAnchor(clampInt(*n, 0, 4));
         }},
        {u"width"_s,
         [](Widget& w, const Args& a) {
             const auto width = realAt(a, 0);
             if (!width) return;
             // The frame is set twice: first so the content is rendered at the new width, then
             // again because targetFrame reads the content height, which may differ after that
             // rendering.
             w.setPref(u"width"_s, *width);
             w.applyFrame(false);
             w.render(true);
             w.applyFrame(false);
         }},
        {u"projwin"_s,
         [](Widget& w, const Args& a) {
             if (!a.isEmpty()) w.openProjectWindow(a.first(), true);
         }},
        {u"closeproj"_s,
         [](Widget&, const Args& a) {
             if (a.isEmpty()) return;
             // Closes at most one window and leaves the loop with it, so the list is not walked
             // further once a window has gone.
             for (Widget* x : windows().list())
                 if (x->fixedProject == a.first()) return x->closeWindow();
         }},
        {u"agent"_s,
         [](Widget& w, const Args& a) {
             // An argument that does not parse means the first agent.
             const qint64 n = intAt(a, 0).value_or(0);
             // Only a missing or unreadable argument falls back to 0. With two agents, "agent x"
             // shows the first, while "agent 5" and "agent -1" do nothing.
             if (w.snapshots().agents && n >= 0 && n < w.snapshots().agents->agents.size())
                 w.showAgent(w.snapshots().agents->agents[n]);
         }},
        {u"resume"_s,
         [](Widget& w, const Args& a) {
             // As the agent menu's resume: into a terminal, or a footer message.
             const qint64 n = intAt(a, 0).value_or(0);
             if (w.snapshots().agents && n >= 0 && n < w.snapshots().agents->agents.size())
                 w.resumeAgent(w.snapshots().agents->agents[n]);
         }},
        {u"env"_s, [](Widget& w, const Args&) { w.showEnv(); }},
        {u"account"_s, [](Widget& w, const Args&) { w.showAccount(); }},
        {u"reply"_s,
         [](Widget& w, const Args&) {
             // Takes the first unread item whose link gives a thread reference, quiet ones
             // included, unlike "notifclick" and "sheet".
             if (!w.snapshots().feed) return;
             for (const Item& i : w.snapshots().feed->unread)
                 if (threadRef(i.url)) return w.composeComment(i);
         }},
        {u"review"_s,
         [](Widget& w, const Args&) {
             if (const Item* i = firstSentPR(w)) w.composeReview(i->url, i->repo, i->title, *i);
         }},
        {u"prform"_s,
         [](Widget& w, const Args&) {
             // The form needs a folder and an owner/name repository, so agents lacking either are
             // passed over, as are ended ones. The first that fits is used.
             if (!w.snapshots().agents) return;
             for (const AgentInfo& g : w.snapshots().agents->agents)
                 if (g.repo && g.repo->contains(u'/') && g.cwd && g.status != u"ended"_s)
                     return w.composePR(*g.cwd, *g.repo, g.branch, g.name);
         }},
        {u"addharness"_s, [](Widget& w, const Args&) { w.addHarness(); }},
        {u"onboard"_s,
         [](Widget& w, const Args& a) {
             // The sheet has to be opened before it can be found through Sheet::current(). The
             // cast gives null when no sheet or one of another kind is current, and the step is
             // then ignored.
             w.showOnboarding();
             const auto n = intAt(a, 0);
             if (!n) return;
             if (auto* s = qobject_cast<OnboardingSheet*>(Sheet::current())) {
                 // Clamped to the last step: with four steps, "onboard 9" goes to index 3. load()
                 // comes after, so that it sees the new step.
                 s->step = clampInt(*n, 0, int(OnboardingSheet::steps().size()) - 1);
                 s->load();
             }
         }},
        {u"thread"_s,
         [](Widget& w, const Args&) {
             if (const Item* i = firstSentPR(w)) w.showThread(i->url, *i);
         }},
        {u"profile"_s,
         [](Widget& w, const Args& a) {
             if (!a.isEmpty()) w.showProfile(a.first());
         }},
        {u"invite"_s, [](Widget& w, const Args& a) { w.inviteForm(firstArg(a), std::nullopt); }},
        {u"assign"_s, [](Widget& w, const Args& a) { w.assignForm(firstArg(a), std::nullopt); }},
        {u"branchform"_s,
         [](Widget& w, const Args& a) {
             if (!a.isEmpty()) w.branchForm(a.first());
         }},
        {u"notifclick"_s,
         [](Widget& w, const Args&) {
             if (const Item* item = firstUnreadLoud(w)) w.answerBanner(item->key, QString());
         }},
        {u"search"_s,
         [](Widget& w, const Args& a) {
             // Joining the words lets a query contain spaces; without arguments the field is
             // emptied.
             w.search_->setStringValue(a.join(u' '));
             w.render(false);
         }},
        {u"project"_s, [](Widget& w, const Args& a) { w.selectProject(firstArg(a)); }},
        {u"sort"_s,
         [](Widget& w, const Args& a) {
             if (const auto n = intAt(a, 0)) storeFilter(w, [n](TabState& s) { s.sort = *n; });
         }},
        {u"flag"_s,
         [](Widget& w, const Args& a) {
             // Without an argument the flag is cleared. Capturing the arguments by reference works
             // because storeFilter calls the change before it returns.
             storeFilter(w, [&a](TabState& s) { s.flag = firstArg(a); });
         }},
        {u"size"_s,
         [](Widget& w, const Args& a) {
             // Both numbers are checked before any pref is written, so an unreadable height cannot
             // leave a new width behind.
             const auto width = realAt(a, 0), height = realAt(a, 1);
             if (!width || !height) return;
             w.setPref(u"width"_s, *width);
             w.setPref(u"height"_s, *height);
             w.setPref(u"autoHeight"_s, false);
             w.applyFrame(false);
             w.render(true);
         }},
        {u"move"_s,
         [](Widget& w, const Args& a) {
             // Writes the same two prefs endMove stores after a drag, then sets the frame without
             // animation.
             const auto x = realAt(a, 0), top = realAt(a, 1);
             if (!x || !top) return;
             w.setPref(u"posX"_s, *x);
             w.setPref(u"posTop"_s, *top);
             w.applyFrame(false);
         }},
        {u"set"_s,
         [](Widget& w, const Args& a) {
             if (a.size() < 2) return;
             // The name can be that of any pref, so the whole look is applied again instead of one
             // part. Arguments after the second are ignored.
             w.setPref(a[0], typedValue(a[1]));
             w.applyLook();
         }},
        {u"unset"_s,
         [](Widget& w, const Args& a) {
             if (a.isEmpty()) return;
             // An undefined value removes the pref, as endMove does for iconRight, instead of
             // storing one.
             w.setPref(a[0], QJsonValue(QJsonValue::Undefined));
             w.applyLook();
         }},
        {u"settings"_s, [](Widget& w, const Args&) { w.showSettings(); }},
        {u"sheet"_s,
         [](Widget& w, const Args&) {
             const Item* item = firstUnreadLoud(w);
             if (!item) return;
             // The first live session becomes the target; with none, the sheet opens without a
             // session.
             const QList<Session> live = w.liveSessions();
             w.sendTask(payload(*item),
                        live.isEmpty() ? Opt<Session>() : Opt<Session>(live.first()),
                        itemHeading(*item, meLogin()), QString(), {});
         }},
        {u"type"_s,
         [](Widget&, const Args& a) {
             // Does nothing unless a task sheet is current, so a script must open one, for example
             // with "sheet", on an earlier line.
             if (auto* s = qobject_cast<TaskSheet*>(Sheet::current())) s->usePreset(a.join(u' '));
         }},
        {u"confirm"_s, [](Widget& w, const Args&) { w.readAll(); }},
        {u"dismiss"_s,
         [](Widget&, const Args&) {
             if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
         }},
        {u"focus"_s,
         [](Widget& w, const Args&) {
             // The window is activated first, since focus given to a field in an inactive window
             // takes hold only once that window becomes active.
             w.panel_->activateWindow();
             w.search_->field()->setFocus(Qt::OtherFocusReason);
         }},
    };
    return table;
}

// Each exit after the file is found goes through done(), so a refused file is removed just as one
// that ran.
void Widget::handleCommands() {
    const Opt<FileVersion> seen = fileVersion(cmdPath);
    if (!seen) return;
    FileVersion looked = *seen;
    // Removing the path removes a link itself, never what it points to.
    // What stays is remembered as it was looked at, and only removed again.
    auto done = [&] {
        QFile::remove(cmdPath);
        // If the path still exists, the version that was looked at is remembered, not the one
        // there now. A new file put there in the meantime thus differs from it and gets its turn
        // on the next look.
        ranCommands_ = fileVersion(cmdPath) ? Opt<FileVersion>(looked) : std::nullopt;
    };
    // This version has been dealt with already: only the removal is tried again.
    if (looked == ranCommands_) return done();
    // With the pref off the file is still discarded, so turning the pref on later does not run old
    // commands.
    if (!Prefs::flag(u"devCommands"_s, false)) return done();
    // Checked and read through one descriptor, so the file cannot be
    // swapped for another between the check and the read.
    const Opt<QByteArray> bytes = readOwnedFile(cmdPath, maxCommandBytes, &looked);
    if (!bytes) return done();
    const Opt<QString> text = utf8(*bytes);
    if (!text) return done();
    // Commands run in file order. An unknown word finds a null handler and is skipped, and the
    // rest still run.
    for (const Command& c : parseCommands(*text))
        if (const Commands::Handler h = Commands::table().value(c.word)) h(*this, c.args);
    done();
}

} // namespace quill
