#pragma once

#include "kit/menu.h"

#include <QString>

// The right-click menu of a member tile: the profile, a filter to the
// person's activity, the administration forms and their GitHub page.
namespace quill {

class TeamHost;

// The same eight entries for every login. The window's project is read
// when an entry is chosen.
Menu memberMenu(const QString& login, TeamHost* host);

} // namespace quill
