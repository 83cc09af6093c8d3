#pragma once

#include "foundation/records.h"

#include <QString>
#include <QStringList>

namespace quill {

// What the project picker and the projects tab need to know of their window
// at the moment they are built.
struct ProjectScope {
    // The window's scope: its own project, else the global selection.
    Opt<QString> project{};
    // Set in a project window only.
    Opt<QString> fixedProject{};
    // Pinned project keys, oldest first.
    QStringList pins{};
    // The signed-in login, which short names leave out.
    QString me{};
};

} // namespace quill
