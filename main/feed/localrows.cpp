/*
 * Turns local sessions and commits into feed rows, with the menus, actions and texts that go with
 * them. The row builders fill in chips, flags, facets and a search text at render time, while
 * clicks and menus go through closures that look the window up again. A commit is tied to a
 * running session by session id, and that match decides whether pushing can be handed to its
 * maker. The commit helpers for payload, heading and instruction feed both the row action and the
 * menu, so the two hand over the same task.
 */
#include "localrows.h"

#include "foundation/i18n.h"
#include "foundation/numbers.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "projects/projectrows.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// An id shorter than 7 characters comes back whole, since left() does not pad.
QString shortSha(const Commit& c) {
    return c.sha.left(7);
}

} // namespace

// A waiting task counts five times and an unpushed commit three times as much as a changed file.
// With dirty 2, ahead 1 and tasks 1 the weight is 2 + 3 + 5 = 10. Missing counts are zero, and the
// saturating arithmetic keeps huge counts from wrapping around and sorting wrongly.
qint64 sessionWeight(const Session& s) {
    return satAdd(satAdd(s.dirty.value_or(0), satMul(3, s.ahead.value_or(0))),
                  satMul(5, s.tasks.value_or(0)));
}

// The view is copied into the menu closure and passed through currentView when the menu opens, so
// the menu is built at that moment and not with the row.
RowRef sessionRow(const Session& s, const LocalView& view, LocalHost* host) {
    const bool busy = s.status == u"busy"_s;
    const QString project = localProject(s);
    const bool branch = s.branch && !s.branch->isEmpty();
    auto row = std::make_shared<Row>(
        u"s:"_s + QString::number(s.pid), project,
        busy ? Leading::Symbol{u"bolt.fill"_s, SysColor::Green}
             : Leading::Symbol{u"moon.zzz.fill"_s, SysColor::Gray},
        verbatim(tilde(s.cwd)) + (branch ? u" · "_s + verbatim(*s.branch) : QString()), s.name);
    // A missing, zero, negative, infinite or NaN time leaves the row without a date instead of
    // converting nonsense.
    if (s.updated && std::isfinite(*s.updated) && *s.updated > 0)
        row->date = dateFromEpoch(*s.updated);

    const qint64 dirty = s.dirty.value_or(0), ahead = s.ahead.value_or(0),
                 tasks = s.tasks.value_or(0);
    row->chips.append(busy ? RowChip{u"작업 중"_s, SysColor::Green}
                           : RowChip{u"대기"_s, SysColor::Gray});
    if (dirty > 0) row->chips.append({u"변경 "_s + QString::number(dirty), SysColor::Orange});
    if (ahead > 0)
        row->chips.append({u"안 올린 커밋 "_s + QString::number(ahead), SysColor::Orange});
    if (tasks > 0) row->chips.append({u"전달 대기 "_s + QString::number(tasks), SysColor::Blue});
    // A session without an id is still shown, but gets this chip and, further down, no hand-off
    // action.
    if (!s.id) row->chips.append({u"세션 ID 모름"_s, SysColor::Gray});

    row->flags.insert(busy ? u"busy"_s : u"idle"_s);
    // This flag is wider than its name: unpushed commits or waiting tasks set it too, even with no
    // changed file.
    if (satAdd(satAdd(dirty, ahead), tasks) > 0) row->flags.insert(u"dirty"_s);
    row->weight = sessionWeight(s);
    // The search text is stored in lower case, so whatever is looked up in it has to be lowered as
    // well.
    row->haystack =
        QStringList{s.name, s.cwd, s.branch.value_or(QString()), project}.join(u' ').toLower();

    const HostRef ref(host);
    auto menu = [ref, s, view]() -> Menu {
        LocalHost* h = ref.get();
        if (!h) return {};
        return sessionRowMenu(s, currentView(view, *h), h);
    };
    row->menu = menu;
    // A click opens the same menu at the pointer. Without an event there is no position to open it
    // at, so nothing happens.
    row->open = [ref, menu](QObject*, QMouseEvent* event) {
        LocalHost* h = ref.get();
        if (!h || !event) return;
        h->popUpAt(menu(), event->globalPosition().toPoint());
    };
    if (s.id)
        row->actions.append({u"맡기기"_s, u"sparkles"_s, [ref, s](QObject*) {
                                 if (LocalHost* h = ref.get()) assignToSession(s, h);
                             }});
    return row;
}

// The ranges are spelled out because Unicode digit tests would let in digits of other scripts. As
// a dash is not in them, an accepted id cannot be read by git as an option.
bool commitIdOK(const QString& sha) {
    if (sha.size() < 7 || sha.size() > 64) return false;
    return std::all_of(sha.cbegin(), sha.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    });
}

QString commitProject(const Commit& c) {
    return c.repo ? *c.repo : folderName(c.dir);
}

QString commitSessionLabel(const Commit& c) {
    if (c.session_name) return *c.session_name;
    if (c.session) return u"세션 "_s + c.session->left(8);
    return u"세션 알 수 없음"_s;
}

// Ids are compared only when both sides have one, so a commit without a session never matches a
// session without an id.
Opt<Session> commitSession(const Commit& c, const QList<Session>& live) {
    if (!c.session) return std::nullopt;
    for (const Session& s : live)
        if (s.id && *s.id == *c.session) return s;
    return std::nullopt;
}

// The url field is always filled: a commit that has no web address puts its folder there.
QJsonObject commitPayload(const Commit& c) {
    return {{u"kind"_s, u"커밋"_s},
            {u"repo"_s, commitProject(c)},
            {u"title"_s, c.msg},
            {u"url"_s, c.url.value_or(c.dir)},
            {u"dir"_s, c.dir}};
}

QString commitHeading(const Commit& c, const QString& me) {
    return u"커밋 "_s + shortSha(c) + u" · "_s + verbatim(shortRepo(commitProject(c), me)) + u'\n' +
           verbatim(c.msg);
}

// For a local commit 0123456789 the text starts with 0123456.
QString pushInstruction(const Commit& c) {
    return shortSha(c) + u" 커밋 push 해 줘"_s;
}

// Either check failing gives no command at all, so callers drop the entry or ignore the click. The
// id is checked before it is quoted into the line.
Opt<QString> showCommand(const Commit& c) {
    if (!commitIdOK(c.sha)) return std::nullopt;
    const Opt<QString> cd = cdInto(c.dir);
    if (!cd) return std::nullopt;
    return keptOpen(*cd + u" && git show --stat "_s + shq(c.sha));
}

RowRef commitRow(const Commit& c, const LocalView& view, LocalHost* host) {
    // A missing state becomes an empty text, which matches none of the known states and so ends up
    // with the grey question mark.
    const QString state = c.state.value_or(QString());
    const QString project = commitProject(c);
    const QString label = commitSessionLabel(c);
    const bool branch = c.branch && !c.branch->isEmpty();
    Leading leading = state == u"pushed"_s  ? Leading::Symbol{u"checkmark"_s, SysColor::Green}
                      : state == u"local"_s ? Leading::Symbol{u"arrow.up"_s, SysColor::Orange}
                                            : Leading::Symbol{u"questionmark"_s, SysColor::Gray};
    // The "c:" prefix keeps commit keys apart from session rows, which use "s:" and the process
    // id.
    auto row = std::make_shared<Row>(
        u"c:"_s + c.sha, project, std::move(leading),
        branch ? verbatim(*c.branch) + u" · "_s + shortSha(c) : shortSha(c), c.msg);
    row->date = parseDate(c.time);
    // The session's own name as it is; the label for one without a name
    // is the interface's.
    row->body = u"만든 세션 · "_s + (c.session_name ? verbatim(*c.session_name) : label);

    // Looked up now: a maker that ends after this render is offered until the next.
    const Opt<Session> live = commitSession(c, view.live);
    const bool local = state == u"local"_s;
    if (local) row->chips.append({u"안 올림"_s, SysColor::Orange});
    if (state == u"gone"_s) row->chips.append({u"사라짐"_s, SysColor::Gray});
    if (local && live) row->chips.append({u"만든 세션 실행 중"_s, SysColor::Blue});
    row->flags.insert(state);
    // The facet holds the label, not the id, so commits whose sessions share a name fall under one
    // filter value.
    row->facets = {{u"session"_s, label}};
    row->haystack = QStringList{c.msg, project, c.branch.value_or(QString()), c.sha, label}
                        .join(u' ')
                        .toLower();

    const HostRef ref(host);
    // The web page wins over the terminal. With no address the commit is shown by git, and with no
    // valid command either the click does nothing.
    row->open = [ref, c](QObject*, QMouseEvent*) {
        LocalHost* h = ref.get();
        if (c.url) {
            openWebFrom(h, c.url);
            return;
        }
        if (const Opt<QString> cmd = showCommand(c); cmd && h) h->runInTerminal(*cmd);
    };
    row->menu = [ref, c, live, view]() -> Menu {
        LocalHost* h = ref.get();
        if (!h) return {};
        return commitMenu(c, live, currentView(view, *h), h);
    };
    // The row has one action at most. A local commit whose maker still runs offers the push;
    // otherwise a web address, if there is one, gives an open action.
    if (local && live) {
        const QString heading = commitHeading(c, view.me);
        row->actions.append(
            {u"push 맡기기"_s, u"arrow.up.circle"_s, [ref, c, s = *live, heading](QObject*) {
                 if (LocalHost* h = ref.get())
                     h->sendTask(commitPayload(c), s, heading, pushInstruction(c), {});
             }});
    } else if (c.url) {
        row->actions.append({u"열기"_s, u"arrow.up.right"_s,
                             [ref, url = c.url](QObject*) { openWebFrom(ref.get(), url); }});
    }
    return row;
}

Menu commitMenu(const Commit& c, const Opt<Session>& live, const LocalView& view, LocalHost* host) {
    Menu m;
    const HostRef ref(host);
    if (!ref.get()) return m;
    m.append(menuItem(u"GitHub에서 보기"_s, u"arrow.up.right.square"_s, false, c.url.has_value(),
                      [ref, url = c.url] { openWebFrom(ref.get(), url); }));
    // Unlike the GitHub entry above, which stays in the list without an address, this one is left
    // out when no command can be built.
    if (const Opt<QString> cmd = showCommand(c))
        m.append(menuItem(u"터미널에서 git show"_s, u"terminal"_s, false, true, [ref, cmd = *cmd] {
            if (LocalHost* h = ref.get()) h->runInTerminal(cmd);
        }));
    m.append(
        menuItem(u"SHA 복사"_s, u"doc.on.doc"_s, false, true, [sha = c.sha] { copyText(sha); }));
    m.append(menuItem(u"폴더 열기"_s, u"folder"_s, false, true,
                      [ref, dir = c.dir] { openFolderOn(ref.get(), dir); }));
    m.append(separatorItem());

    const QJsonObject payload = commitPayload(c);
    const QString heading = commitHeading(c, view.me);
    // The instruction is prefilled only for a commit that is still local; for others the text
    // starts empty and the user writes it.
    if (live)
        m.append(menuItem(u"만든 세션에 맡기기"_s, u"sparkles"_s, false, true,
                          [ref, payload, s = *live, heading,
                           prefill = c.state == u"local"_s ? pushInstruction(c) : QString()] {
                              if (LocalHost* h = ref.get())
                                  h->sendTask(payload, s, heading, prefill, {});
                          }));
    // This submenu is added even when the maker is running, so the work can go to another session.
    m.append(submenuItem(
        u"다른 세션에 맡기기"_s, std::nullopt,
        sessionMenu(c.dir, commitProject(c), payload, heading, {}, view.sessions(), host)));
    addProjectItems(m, commitProject(c), std::nullopt, view.projectItems(), host);
    return m;
}

} // namespace quill
