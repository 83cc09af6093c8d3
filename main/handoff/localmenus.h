#pragma once

#include "foundation/harness.h"
#include "foundation/snapshots.h"
#include "handoff/localhost.h"
#include "kit/menu.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

// The menus through which the user acts on local agent sessions: the agent
// and session row menus, the session chooser, the project entries, and the
// small operations behind them.
namespace quill {

// What the session chooser reads of its window when it is asked for.
struct SessionMenuInput {
    // The live sessions (those with an id), in file order.
    QList<Session> live{};
    // The signed-in login, for short repository names.
    QString me{};
};

// What the project entries read of their window when they are asked for.
struct ProjectItemsInput {
    // The window's own project, else the global selection.
    Opt<QString> project{};
    // Set in a project window only.
    Opt<QString> fixedProject{};
    QString me{};
};

// Everything the local rows and menus read besides the record itself.
struct LocalView {
    QList<Session> live{};
    // The harness catalogue, for names and resume templates.
    QList<HarnessDef> harnesses{};
    QString me{};
    Opt<QString> project{};
    Opt<QString> fixedProject{};

    SessionMenuInput sessions() const { return {live, me}; }
    ProjectItemsInput projectItems() const { return {project, fixedProject, me}; }
};

// Gathers the view for a window: its live sessions, the catalogue and the login.
LocalView localView(const Snapshots& snap, const Opt<QString>& project,
                    const Opt<QString>& fixedProject);
// The view with the live sessions and the project scope as the host has
// them now; menus are built from these, not from the last render's.
LocalView currentView(const LocalView& base, const LocalHost& host);

// A folder's own name: trailing slashes do not count, and "/" has none.
QString folderName(const QString& path);
// The repository, else the folder's name.
QString localProject(const Session& session);
QString localProject(const AgentInfo& agent);

// The work a session is given: kind, repository, folder and name, nothing else.
QJsonObject sessionPayload(const Session& session);
// The session's name over its folder.
QString sessionHeading(const Session& session);

// A line run in a terminal that only prints stays open on a shell once it
// has run, or its window would close before anything could be read.
QString keptOpen(const QString& line);
// "cd -- '<dir>'" for an existing absolute folder; none for anything else,
// so a line never runs where the folder's name would take it.
Opt<QString> cdInto(const QString& dir);
// The working tree's short status and the commits not pushed yet; none
// when the folder is not one.
Opt<QString> gitStatusCommand(const QString& cwd);

// An id that can follow an option on a command line: not empty and never
// taken for an option itself.
bool sessionIdOK(const QString& id);
// Only Claude Code and Codex resume, and only while their definition keeps
// a resume template; the others' templates need a prompt file that a plain
// resume does not have.
bool canResume(const AgentInfo& agent, const QList<HarnessDef>& harnesses);
// "cd -- <folder> && claude -r <id>", or "codex resume <id>", held open
// when it fails; none when the agent cannot be resumed or its folder is
// not an existing absolute one.
Opt<QString> resumeCommand(const AgentInfo& agent, const QList<HarnessDef>& harnesses);
// Runs the resume command in a new terminal and says so in the footer.
void resumeAgent(const AgentInfo& agent, const QList<HarnessDef>& harnesses, LocalHost* host);
// What the footer says once the session named `name` was resumed in a terminal.
QString resumedInTerminalText(const QString& name);
// Opens the task dialog aimed at the session.
void assignToSession(const Session& session, LocalHost* host);

// A new terminal session, then the live sessions, those related to the
// project or folder first, starred. `after` runs once the work was sent.
Menu sessionMenu(const Opt<QString>& dir, const QString& project, const QJsonObject& payload,
                 const QString& heading, std::function<void()> after, const SessionMenuInput& in,
                 LocalHost* host);
// Appends the project filter, the folder and the project window entries.
void addProjectItems(Menu& menu, const QString& project, const Opt<QString>& dir,
                     const ProjectItemsInput& in, LocalHost* host);

Menu agentMenu(const AgentInfo& agent, const LocalView& view, LocalHost* host);
Menu sessionRowMenu(const Session& session, const LocalView& view, LocalHost* host);

} // namespace quill
