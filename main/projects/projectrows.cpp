/*
 * Turns per-project counters into cards and builds the context menu behind each card. projectRows
 * walks the counters, fills chips, progress, flags and weight through the small helpers, and hangs
 * closures on the row for clicks, pills and the menu. Those closures may run long after the build,
 * so they test a guard on the host first and do nothing once it is gone. A card shows pins and
 * selection as they were when it was built, while its menu reads both again on opening. Folder and
 * editor items pass through openableFolder before anything is started.
 */
#include "projectrows.h"

#include "foundation/app.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "foundation/numbers.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "projects/host.h"
#include "projects/projectmenu.h"
#include "projects/tabstate.h"

#include <QFileInfo>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Clicking a card or its pill selects the project, or clears it when it is
// already the selection; the selection is read at the click.
std::function<void()> selectionToggle(ProjectsHost* host, const QString& key) {
    // The closure outlives this call, so it holds its own guard and key; the raw host pointer is
    // used only after the guard has tested true.
    HostRef guard(host);
    return [guard, host, key] {
        if (!guard) return;
        if (host->project() == key)
            host->selectProject(std::nullopt);
        else
            host->selectProject(key);
    };
}

} // namespace

// The order of the tests is the order of the chips, and a counter at zero leaves no chip.
QList<RowChip> projectChips(const ProjectStat& s) {
    QList<RowChip> c;
    if (s.notif >= 1) c.append({u"알림 "_s + QString::number(s.notif), SysColor::Blue});
    if (s.replies >= 1) c.append({u"답 옴 "_s + QString::number(s.replies), SysColor::Blue});
    if (s.openSent >= 1)
        c.append({u"열린 내 글 "_s + QString::number(s.openSent), SysColor::Green});
    if (s.team >= 1) c.append({u"팀원 24시간 "_s + QString::number(s.team), SysColor::Teal});
    // Busy sessions are already part of the session count, so they extend its chip: 3 sessions
    // with 1 busy read "세션 3 · 작업 중 1".
    if (s.sessions >= 1)
        c.append({u"세션 "_s + QString::number(s.sessions) +
                      (s.busy >= 1 ? u" · 작업 중 "_s + QString::number(s.busy) : QString()),
                  SysColor::Green});
    if (s.local >= 1) c.append({u"안 올린 커밋 "_s + QString::number(s.local), SysColor::Orange});
    if (s.dirty >= 1) c.append({u"변경 "_s + QString::number(s.dirty), SysColor::Orange});
    if (s.commits7 >= 1)
        c.append({u"AI 커밋 7일 "_s + QString::number(s.commits7), SysColor::Indigo});
    if (s.tok7 > 0) c.append({u"토큰 7일 "_s + fmtTok(s.tok7), SysColor::Purple});
    return c;
}

// The shares add up to 1: of 10 in total with 4 done and 2 waiting on the user, rest is 4 and the
// segments are 0.4, 0.2 and 0.4. projectStats counts done and waiting in exclusive branches, so
// rest does not go below zero. The early return keeps the divisor from being zero.
QList<RowSegment> projectProgress(const ProjectStat& s) {
    if (s.prTotal < 1) return {};
    const double total = double(s.prTotal);
    const qint64 rest = satAdd(satAdd(s.prTotal, -s.prDone), -s.prReply);
    return {{double(s.prDone) / total, SysColor::Purple},
            {double(s.prReply) / total, SysColor::Blue},
            {double(rest) / total, Tint(SysColor::Green, 0.55)}};
}

Opt<QString> projectProgressText(const ProjectStat& s) {
    if (s.prTotal < 1) return std::nullopt;
    return u"내 PR·이슈 "_s + QString::number(s.prDone) + u'/' + QString::number(s.prTotal) +
           u" 마무리"_s;
}

// Notifications and replies weigh 3, unpushed commits 2, open items and uncommitted changes 1.
// With 2 notifications, 1 reply, 3 local commits, 4 open items and 5 changes the weight is 6 + 3 +
// 6 + 4 + 5 = 24.
qint64 projectWeight(const ProjectStat& s) {
    qint64 w = satMul(3, s.notif);
    w = satAdd(w, satMul(3, s.replies));
    w = satAdd(w, satMul(2, s.local));
    w = satAdd(w, s.openSent);
    return satAdd(w, s.dirty);
}

// Narrower than the weight: a project with only open items or uncommitted changes has a weight but
// needs no attention.
bool projectNeedsAttention(const ProjectStat& s) {
    return satAdd(satAdd(s.notif, s.replies), s.local) >= 1;
}

QList<RowRef> projectRows(const ProjectStats& stats, const ProjectScope& scope,
                          ProjectsHost* host) {
    QList<RowRef> rows;
    rows.reserve(stats.size());
    HostRef guard(host);
    for (auto it = stats.cbegin(); it != stats.cend(); ++it) {
        const QString& key = it.key();
        const ProjectStat& s = it.value();
        const QString name = shortRepo(key, scope.me);
        const bool pinned = scope.pins.contains(key);
        const bool selected = scope.project == key;

        // A key without a slash comes from a session's folder, so the card names it a local folder
        // instead of repeating the key.
        auto r = std::make_shared<Row>(
            u"p:"_s + key, key, Leading::Letter{graphemeLeft(name, 1).toUpper(), projectColor(key)},
            key.contains(u'/') ? key : u"로컬 폴더"_s, name);
        r->date = s.latest;
        r->chips = projectChips(s);
        r->progress = projectProgress(s);
        r->progressText = projectProgressText(s);
        r->showProject = false;
        r->selected = selected;
        if (pinned) r->flags.insert(u"pinned"_s);
        // This id must stay the one flagDefs lists for the projects tab, or that filter would
        // match no card.
        if (projectNeedsAttention(s)) r->flags.insert(u"attention"_s);
        // Search words match the key only.
        r->haystack = key.toLower();
        r->weight = projectWeight(s);

        const auto toggle = selectionToggle(host, key);
        r->open = [toggle](QObject*, QMouseEvent*) { toggle(); };
        // Labels and icons follow the scope the row was built with, so the rows have to be rebuilt
        // after a change; the actions themselves ask the host at the click.
        r->actions = {
            {pinned ? u"고정 해제"_s : u"고정하기"_s, pinned ? u"pin.slash"_s : u"pin"_s,
             [guard, host, key](QObject*) {
                 if (guard) host->togglePinProject(key);
             }},
            {selected ? u"해제"_s : u"선택"_s,
             selected ? u"xmark"_s : u"line.3.horizontal.decrease"_s,
             [toggle](QObject*) { toggle(); }},
        };
        const Opt<QString> fixed = scope.fixedProject;
        const QString me = scope.me;
        // The counters, the fixed project and the login are captured by value because the caller's
        // maps and scope may be gone by then. Only the selection and the pins are read at opening.
        r->menu = [guard, host, key, s, fixed, me]() -> Menu {
            if (!guard) return {};
            return projectRowMenu(key, s,
                                  ProjectScope{host->project(), fixed, pinnedProjects(), me}, host);
        };
        rows.append(std::move(r));
    }
    return rows;
}

Menu projectRowMenu(const QString& key, const ProjectStat& s, const ProjectScope& scope,
                    ProjectsHost* host) {
    HostRef guard(host);
    if (!guard) return {};
    const QString name = shortRepo(key, scope.me);
    const bool repo = key.contains(u'/');
    const bool pinned = scope.pins.contains(key);
    // Wraps an action so that the guard is tested when the item is chosen, not when the menu is
    // built.
    auto call = [guard, host](std::function<void(ProjectsHost*)> f) {
        return [guard, host, f = std::move(f)] {
            if (guard) f(host);
        };
    };

    Menu m;
    m.append(menuItem(scope.project == key ? u"프로젝트 선택 해제"_s : u"이 프로젝트만 보기"_s,
                      u"line.3.horizontal.decrease.circle"_s, false, true,
                      selectionToggle(host, key)));
    m.append(menuItem(pinned ? u"목록 위 고정 해제"_s : u"목록 위에 고정"_s, u"pin"_s, false, true,
                      call([key](ProjectsHost* h) { h->togglePinProject(key); })));
    if (repo) {
        m.append(menuItem(u"열린 PR·이슈 보기"_s, u"text.bubble"_s, false, true,
                          call([key](ProjectsHost* h) { h->showOpenThreads(key); })));
        m.append(menuItem(u"이 저장소에 팀원 초대"_s, u"person.badge.plus"_s, false, true,
                          call([key](ProjectsHost* h) { h->inviteForm(std::nullopt, key); })));
    }
    if (!scope.fixedProject)
        m.append(menuItem(u"이 프로젝트 창 따로 띄워 고정"_s, u"rectangle.stack.badge.plus"_s,
                          false, true,
                          call([key](ProjectsHost* h) { h->openProjectWindow(key); })));
    m.append(separatorItem());

    // Jump to another tab scoped to the project; a project window keeps its own.
    const QStringList& tabs = tabNames();
    for (const Tab tab : {Tab::Inbox, Tab::Sent, Tab::Team, Tab::Agents, Tab::Commits}) {
        const Opt<QString> fixed = scope.fixedProject;
        m.append(menuItem(tabs[tabIndex(tab)] + u" 보기"_s, std::nullopt, false, true,
                          call([key, tab, fixed](ProjectsHost* h) {
                              // The selection is stored before the switch, so the tab opens with
                              // the new scope. In a project window setProject does nothing and
                              // only the tab changes.
                              setProject(fixed, key);
                              h->switchTab(tab);
                          })));
    }
    m.append(separatorItem());

    if (repo)
        m.append(menuItem(u"GitHub 열기"_s, u"arrow.up.right.square"_s, false, true,
                          call([key](ProjectsHost* h) { openWebFrom(h, repoPage(key)); })));
    if (s.dir) {
        const QString dir = *s.dir;
        m.append(menuItem(u"폴더 열기"_s, u"folder"_s, false, true,
                          call([dir](ProjectsHost* h) { openFolderOn(h, dir); })));
        // The program is looked up and the folder checked at the click, so a folder removed since
        // the build starts nothing.
        m.append(menuItem(u"VS Code로 열기"_s, u"chevron.left.forwardslash.chevron.right"_s, false,
                          true, [guard, dir] {
                              if (!guard) return;
                              if (const auto c = editorCall(dir, findBin(u"code"_s)))
                                  runForUser(c->program, c->args);
                          }));
    }

    // Without a known folder the key stands in as the url.
    const QJsonObject payload{{u"kind"_s, u"작업"_s},
                              {u"repo"_s, key},
                              {u"url"_s, s.dir.value_or(key)},
                              {u"title"_s, name}};
    // This calls the host while the menu is being built, which relies on the guard test at the top
    // of the function.
    m.append(submenuItem(u"AI에 일 맡기기"_s, u"sparkles"_s,
                         host->sessionMenu(s.dir, key, payload, u"프로젝트 · "_s + name, {})));
    return m;
}

// The leading slash is asked for on its own because Qt also counts resource paths starting with a
// colon as absolute. isDir is false for a missing path and for a plain file.
bool openableFolder(const QString& dir) {
    if (dir.isEmpty() || !dir.startsWith(u'/')) return false;
    const QFileInfo info(dir);
    return info.isAbsolute() && info.isDir();
}

QString noFolderText(const QString& dir) {
    return u"폴더가 없음 · "_s + verbatim(tilde(dir));
}

// The folder is a single list element, so spaces in its path do not split it into several
// arguments.
Opt<ProgramCall> editorCall(const QString& dir, const Opt<QString>& codeBin) {
    if (!codeBin || !openableFolder(dir)) return std::nullopt;
    return ProgramCall{*codeBin, {dir}};
}

QString repoPage(const QString& key) {
    return u"https://github.com/"_s + key;
}

} // namespace quill
