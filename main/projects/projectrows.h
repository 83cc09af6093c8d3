#pragma once

#include "kit/menu.h"
#include "kit/row.h"
#include "projects/scope.h"
#include "projects/stats.h"

#include <QList>
#include <QString>
#include <QStringList>

// The projects tab: one card per project, with its chips, the progress of
// the user's pull requests and issues, hover pills and the context menu.
namespace quill {

class ProjectsHost;

QList<RowChip> projectChips(const ProjectStat& s);
// Done, waiting on the user, and still open; empty without any PR or issue.
QList<RowSegment> projectProgress(const ProjectStat& s);
Opt<QString> projectProgressText(const ProjectStat& s);
// How much there is to do, for the "most to do" order.
qint64 projectWeight(const ProjectStat& s);
// Something new for the user: a notification, a reply or an unpushed commit.
bool projectNeedsAttention(const ProjectStat& s);

// One row per project, in the map's order; the tab's sections sort them.
QList<RowRef> projectRows(const ProjectStats& stats, const ProjectScope& scope, ProjectsHost* host);

// The card's context menu; `scope` as it is when the menu opens.
Menu projectRowMenu(const QString& key, const ProjectStat& s, const ProjectScope& scope,
                    ProjectsHost* host);

// A folder from the snapshots is only opened when it is an existing folder
// named by an absolute path: anything else could start a file or a script.
bool openableFolder(const QString& dir);
// What the footer says when there is no folder to open at `dir`, named as
// the other folder messages name it (tilde).
QString noFolderText(const QString& dir);
// "Open folder" through a window: an openable folder goes to the host's
// opener; of anything else the footer says there is no such folder.
template <class Host> void openFolderOn(Host* host, const QString& dir) {
    if (!host) return;
    if (openableFolder(dir))
        host->openFolder(dir);
    else
        host->flash(noFolderText(dir));
}
// The editor's command line for a folder: `code` with the folder as its
// only argument; none when the folder cannot be opened or `code` is missing.
struct ProgramCall {
    QString program;
    QStringList args;
    bool operator==(const ProgramCall&) const = default;
};
Opt<ProgramCall> editorCall(const QString& dir, const Opt<QString>& codeBin);
// The repository's page on GitHub.
QString repoPage(const QString& key);

} // namespace quill
