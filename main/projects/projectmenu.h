#pragma once

#include "kit/menu.h"
#include "projects/scope.h"
#include "projects/stats.h"

#include <QString>
#include <QStringList>

// The project picker's menu and the pinned projects.
namespace quill {

class ProjectsHost;

// "pinnedProjects": the keys in pinning order; anything but a list of texts
// reads as none.
QStringList pinnedProjects();
// Unpins the key when pinned (its first occurrence), else pins it last.
QStringList togglePinned(QStringList pins, const QString& key);

struct PinChange {
    bool pinned = false;
    // The footer line that says what happened.
    QString flash{};
    bool operator==(const PinChange&) const = default;
};
// Toggles the key in the stored list. The caller redraws every visible
// window and flashes the line in its own footer.
PinChange togglePinProject(const QString& key, const QString& me);

// Every project of the statistics, newest activity first; projects without
// a date last. Ties are in key order.
QStringList recentProjects(const ProjectStats& stats);

// All projects, the pinned ones first, then the rest by recent activity;
// outside a project window, with a project selected, its pin and window items.
Menu projectMenu(const ProjectStats& stats, const ProjectScope& scope, ProjectsHost* host);

} // namespace quill
