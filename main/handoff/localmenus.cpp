/*
 * Builds the menus for local agents and sessions, along with the payloads, headings and shell
 * lines their entries use. A menu is put together at once from a LocalView or a smaller input
 * struct, while the work itself waits in closures until an entry is chosen. Closures that need the
 * window go through onHost, which looks it up again at that moment, and the functions returning a
 * Menu give back an empty one if the host is already gone. Shell lines grow in layers: cdInto
 * checks and quotes the folder, gitStatusCommand and resumeCommand build on its result, and an
 * unusable folder travels up as nullopt.
 */
#include "localmenus.h"

#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "handoff/target.h"
#include "handoff/task.h"
#include "projects/projectrows.h"

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Wraps a host call so that it does nothing once the window is gone.
std::function<void()> onHost(LocalHost* host, std::function<void(LocalHost*)> f) {
    // The callback gets the pointer fetched at call time as its argument, so its body should use
    // that one and never capture `host` itself.
    return [ref = HostRef(host), f = std::move(f)] {
        if (LocalHost* h = ref.get()) f(h);
    };
}

// The result points into `live`, so it holds only while that list exists unchanged; copy the
// session before putting it in a closure.
const Session* sessionWithId(const QList<Session>& live, const QString& id) {
    for (const Session& s : live)
        if (s.id && *s.id == id) return &s;
    return nullptr;
}

// An entry that opens the task dialog on `s` with the instruction already filled in. The session
// is captured by value, since the list it came from may be gone by the time of the click, and the
// empty callback means nothing follows the sending.
MenuEntry taskItem(const QString& title, const QString& symbol, const Session& s,
                   const QString& prefill, LocalHost* host) {
    return menuItem(title, symbol, false, true, onHost(host, [s, prefill](LocalHost* h) {
                        h->sendTask(sessionPayload(s), s, sessionHeading(s), prefill, {});
                    }));
}

} // namespace

LocalView localView(const Snapshots& snap, const Opt<QString>& project,
                    const Opt<QString>& fixedProject) {
    LocalView v;
    v.live = liveSessions(&snap);
    v.harnesses = allHarnesses();
    v.me = meLogin();
    v.project = project;
    v.fixedProject = fixedProject;
    return v;
}

// Only the live sessions and the project are refreshed; the catalogue, the login and the fixed
// project are carried over from `base`.
LocalView currentView(const LocalView& base, const LocalHost& host) {
    LocalView v = base;
    v.live = host.liveSessions();
    v.project = host.project();
    return v;
}

// Moves `end` back over trailing slashes, then takes what follows the last slash before it. For
// "/repo/app/" `end` drops from 10 to 9, the slash is found at 5, and mid(6, 3) gives "app".
// Stopping at 1 keeps "/" from shrinking to nothing, and it then yields an empty name. A path
// without a slash gives -1, so the whole of it is returned.
QString folderName(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == u'/')
        --end;
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

QString localProject(const Session& session) {
    return session.repo ? *session.repo : folderName(session.cwd);
}

// Empty when the agent has neither repository nor folder; addProjectItems then leaves out the
// entry for a separate window.
QString localProject(const AgentInfo& agent) {
    if (agent.repo) return *agent.repo;
    if (agent.cwd) return folderName(*agent.cwd);
    return {};
}

// The "url" field carries the session's working folder, not a web address.
QJsonObject sessionPayload(const Session& session) {
    return {{u"kind"_s, u"작업"_s},
            {u"repo"_s, localProject(session)},
            {u"url"_s, session.cwd},
            {u"title"_s, session.name}};
}

QString sessionHeading(const Session& session) {
    return verbatim(session.name) + u'\n' + verbatim(tilde(session.cwd));
}

// The semicolon, unlike "&&", starts the shell even when the line failed, so an error stays
// readable too. SHELL is expanded by the terminal's shell when the line runs, with /bin/sh if it
// is unset or empty.
QString keptOpen(const QString& line) {
    return line + u"; exec \"${SHELL:-/bin/sh}\""_s;
}

Opt<QString> cdInto(const QString& dir) {
    if (!openableFolder(dir)) return std::nullopt;
    return u"cd -- "_s + shq(dir);
}

Opt<QString> gitStatusCommand(const QString& cwd) {
    const Opt<QString> cd = cdInto(cwd);
    if (!cd) return std::nullopt;
    // Git runs only if the cd succeeded. A branch without an upstream makes `@{u}` an error, which
    // is discarded so that just the status shows; otherwise at most ten unpushed commits are
    // listed.
    return keptOpen(*cd + u" && git status -sb && git log --oneline -10 @{u}..HEAD 2>/dev/null"_s);
}

// Quoting does not cover this case: a quoted "-x" still reaches the program as an option.
bool sessionIdOK(const QString& id) {
    return !id.isEmpty() && !id.startsWith(u'-');
}

bool canResume(const AgentInfo& agent, const QList<HarnessDef>& harnesses) {
    if (agent.harness != u"claude"_s && agent.harness != u"codex"_s) return false;
    const Opt<HarnessDef> def = harnessIn(harnesses, agent.harness);
    return def && def->resume && sessionIdOK(agent.id);
}

// The folder is tested before it is dereferenced, and cdInto checks it again on disk. For codex
// with id ab12 the line is the cd, " && ", "codex resume " and the quoted id; canResume has
// already narrowed the harness to two, so anything that is not codex here is claude.
Opt<QString> resumeCommand(const AgentInfo& agent, const QList<HarnessDef>& harnesses) {
    if (!agent.cwd || !canResume(agent, harnesses)) return std::nullopt;
    const Opt<QString> cd = cdInto(*agent.cwd);
    if (!cd) return std::nullopt;
    const QString resume = agent.harness == u"codex"_s ? u"codex resume "_s : u"claude -r "_s;
    return heldOnFailure(*cd + u" && "_s + resume + shq(agent.id));
}

void resumeAgent(const AgentInfo& agent, const QList<HarnessDef>& harnesses, LocalHost* host) {
    if (!HostRef(host).get()) return;
    const Opt<QString> command = resumeCommand(agent, harnesses);
    // No command can mean no folder recorded, an agent that cannot resume, or a folder that no
    // longer opens. Only the last is reported; the other two end silently.
    if (!command) {
        // Its folder gone since the session ran: said, as "Open folder" says it.
        if (agent.cwd && canResume(agent, harnesses) && !openableFolder(*agent.cwd))
            host->flash(noFolderText(*agent.cwd));
        return;
    }
    // The callback may run after the window has closed, so it holds its own weak reference and a
    // copy of the name.
    host->runInTerminal(*command, [ref = HostRef(host), name = agent.name] {
        if (LocalHost* h = ref.get()) h->flash(resumedInTerminalText(name));
    });
}

QString resumedInTerminalText(const QString& name) {
    return u"「"_s + verbatim(name) + u"」 세션을 터미널에서 이어서 열었음"_s;
}

void assignToSession(const Session& session, LocalHost* host) {
    if (!HostRef(host).get()) return;
    host->sendTask(sessionPayload(session), session, sessionHeading(session), QString(), {});
}

Menu sessionMenu(const Opt<QString>& dir, const QString& project, const QJsonObject& payload,
                 const QString& heading, std::function<void()> after, const SessionMenuInput& in,
                 LocalHost* host) {
    Menu m;
    // Nothing may be built for a window that is gone, so this test comes before any entry is made.
    if (!HostRef(host).get()) return m;
    // Only a sent instruction counts; a closed dialog leaves `after` alone.
    const std::function<void(bool)> done = [after](bool sent) {
        if (sent && after) after();
    };
    // Passing no session is what asks for a new one; the entries below pass theirs.
    m.append(menuItem(u"새 세션으로 (터미널)"_s, u"plus.rectangle.on.rectangle"_s, false, true,
                      onHost(host, [payload, heading, done](LocalHost* h) {
                          h->sendTask(payload, std::nullopt, heading, QString(), done);
                      })));
    m.append(separatorItem());
    const QList<Session> sessions = sessionsByProject(in.live, project, dir);
    m.append(headerItem(
        T(sessions.isEmpty() ? u"실행 중인 세션 없음"_s : u"실행 중인 세션에 맡기기"_s)));
    for (const Session& s : sessions) {
        // Being related outranks being busy in the symbol: a related busy session gets the star,
        // and only its text says that it is working.
        const bool related = sameProject(s, project, dir);
        const bool busy = s.status == u"busy"_s;
        // Names are the user's own: only the state is translated.
        MenuEntry e = rawItem(s.name + u"  ·  "_s + shortRepo(localProject(s), in.me) + u"  ·  "_s +
                                  T(busy ? u"작업 중"_s : u"대기"_s),
                              std::nullopt, onHost(host, [payload, s, heading, done](LocalHost* h) {
                                  h->sendTask(payload, s, heading, QString(), done);
                              }));
        e.symbol = related ? u"star.fill"_s : busy ? u"bolt.fill"_s : u"moon.zzz"_s;
        m.append(e);
    }
    return m;
}

// The label follows the project in `in`, read when the menu was built, while the action compares
// with the host's project at the click. Choosing the project already selected clears the
// selection.
void addProjectItems(Menu& menu, const QString& project, const Opt<QString>& dir,
                     const ProjectItemsInput& in, LocalHost* host) {
    const QString name = shortRepo(project, in.me);
    menu.append(separatorItem());
    menu.append(menuItem(
        in.project == project ? u"프로젝트 선택 해제"_s : verbatim(name) + u" 프로젝트만 보기"_s,
        u"line.3.horizontal.decrease.circle"_s, false, true, onHost(host, [project](LocalHost* h) {
            // The selection may have changed since the menu opened.
            if (h->project() == project)
                h->selectProject(std::nullopt);
            else
                h->selectProject(project);
        })));
    if (dir)
        menu.append(menuItem(u"폴더 열기"_s, u"folder"_s, false, true,
                             onHost(host, [d = *dir](LocalHost* h) { openFolderOn(h, d); })));
    // A project window does not offer to open another one, and an empty project name has no window
    // to open.
    if (!in.fixedProject && !project.isEmpty())
        menu.append(menuItem(
            verbatim(name) + u" 창 따로 띄워 고정"_s, u"rectangle.stack.badge.plus"_s, false, true,
            onHost(host, [project](LocalHost* h) { h->openProjectWindow(project); })));
}

Menu agentMenu(const AgentInfo& a, const LocalView& view, LocalHost* host) {
    Menu m;
    if (!HostRef(host).get()) return m;
    m.append(menuItem(u"자세히 (설정·사용량·MCP·스킬)"_s, u"info.circle"_s, false, true,
                      onHost(host, [a](LocalHost* h) { h->showAgent(a); })));
    // The agent counts as live when a session has its id. It can then be focused or given work;
    // otherwise resuming is offered if its harness allows. The folder is not checked here, because
    // resumeAgent does that at the click and reports a missing one.
    if (const Session* found = sessionWithId(view.live, a.id)) {
        const Session s = *found;
        m.append(menuItem(u"세션 창으로 이동"_s, u"macwindow"_s, false, true,
                          onHost(host, [s](LocalHost* h) { h->focusSession(s); })));
        m.append(menuItem(u"일 맡기기"_s, u"sparkles"_s, false, true,
                          onHost(host, [s](LocalHost* h) { assignToSession(s, h); })));
    } else if (a.cwd && canResume(a, view.harnesses)) {
        m.append(menuItem(u"이 세션 터미널에서 이어서 열기"_s, u"arrow.uturn.forward"_s, false,
                          true, onHost(host, [a, harnesses = view.harnesses](LocalHost* h) {
                              resumeAgent(a, harnesses, h);
                          })));
    }
    // The slash tells an "owner/name" repository from a bare name: "team/app" gets the entry,
    // "app" does not.
    if (a.cwd && a.repo && a.repo->contains(u'/'))
        m.append(menuItem(
            u"이 브랜치로 PR 만들기"_s, u"arrow.triangle.pull"_s, false, true,
            onHost(host, [a](LocalHost* h) { h->composePR(*a.cwd, *a.repo, a.branch, a.name); })));
    if (a.commits.value_or(0) > 0)
        m.append(menuItem(u"이 에이전트 커밋 보기"_s, u"point.3.connected.trianglepath.dotted"_s,
                          false, true, onHost(host, [name = a.name](LocalHost* h) {
                              // The stored state is read, changed and written back so that the
                              // tab's other settings survive. Storing does not redraw, so the
                              // filter has to be in place before the tab is switched.
                              TabState st = h->state(Tab::Commits);
                              st.facets.insert(u"session"_s, name);
                              h->setState(st, Tab::Commits);
                              h->switchTab(Tab::Commits);
                          })));
    m.append(separatorItem());
    if (a.cwd)
        m.append(menuItem(u"폴더 열기"_s, u"folder"_s, false, true,
                          onHost(host, [d = *a.cwd](LocalHost* h) { openFolderOn(h, d); })));
    m.append(
        menuItem(u"세션 ID 복사"_s, u"doc.on.doc"_s, false, true, [id = a.id] { copyText(id); }));
    // No folder is passed because this menu has its own folder entry above; passing one would show
    // it twice.
    addProjectItems(m, localProject(a), std::nullopt, view.projectItems(), host);
    return m;
}

Menu sessionRowMenu(const Session& s, const LocalView& view, LocalHost* host) {
    Menu m;
    if (!HostRef(host).get()) return m;
    // Without an id the entry stays but its flag is false, and the closure tests the id again. The
    // two ready-made tasks below are left out entirely in that case, or when their count is
    // missing or zero.
    m.append(menuItem(u"일 맡기기"_s, u"sparkles"_s, false, s.id.has_value(),
                      onHost(host, [s](LocalHost* h) {
                          if (s.id) assignToSession(s, h);
                      })));
    if (s.id && s.ahead.value_or(0) > 0)
        m.append(taskItem(u"push 맡기기"_s, u"arrow.up.circle"_s, s, u"안 올린 커밋 push 해 줘"_s,
                          host));
    if (s.id && s.dirty.value_or(0) > 0)
        m.append(taskItem(u"변경 정리 맡기기"_s, u"tray.full"_s, s,
                          u"커밋 안 한 변경 정리해서 커밋해 줘"_s, host));
    m.append(separatorItem());
    m.append(menuItem(u"폴더 열기"_s, u"folder"_s, false, true,
                      onHost(host, [d = s.cwd](LocalHost* h) { openFolderOn(h, d); })));
    m.append(menuItem(u"VS Code로 열기"_s, u"chevron.left.forwardslash.chevron.right"_s, false,
                      true, onHost(host, [d = s.cwd](LocalHost*) {
                          // Without the editor installed nothing happens.
                          if (const Opt<ProgramCall> c = editorCall(d, findBin(u"code"_s)))
                              runForUser(c->program, c->args);
                      })));
    // Built with the menu, so the flag reflects whether the folder could be opened then; the
    // closure reuses this same text.
    const Opt<QString> status = gitStatusCommand(s.cwd);
    m.append(menuItem(u"터미널에서 git 상태"_s, u"terminal"_s, false, status.has_value(),
                      onHost(host, [status](LocalHost* h) {
                          if (status) h->runInTerminal(*status);
                      })));
    m.append(menuItem(u"세션 ID 복사"_s, u"doc.on.doc"_s, false, s.id.has_value(), [id = s.id] {
        if (id) copyText(*id);
    }));
    addProjectItems(m, localProject(s), std::nullopt, view.projectItems(), host);
    return m;
}

} // namespace quill
