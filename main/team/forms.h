#pragma once

#include "kit/menu.h"

#include <QString>

// The administration forms of the team: invitation, permission change,
// removal, invitation cancel, branch invitation and work assignment. Each
// opens over its window (showing it first), replaces any open dialog and
// returns the new form, or null when it warned or had nothing to offer. A
// login given to a form must be one GitHub could have issued; any other
// opens nothing.
namespace quill {

class FormSheet;
class TeamHost;

FormSheet* inviteForm(TeamHost* host, const Opt<QString>& login, const Opt<QString>& repo);
FormSheet* permForm(TeamHost* host, const QString& login);
FormSheet* removeForm(TeamHost* host, const QString& login);
FormSheet* cancelInviteForm(TeamHost* host, const QString& login);
FormSheet* branchForm(TeamHost* host, const QString& login);
FormSheet* assignForm(TeamHost* host, const Opt<QString>& login, const Opt<QString>& repo);

// "팀원에게 맡기기" with one entry per person the issue or pull request at
// the address can go to; choosing one asks first. None for any other
// address or when nobody qualifies.
Opt<MenuEntry> assignMenu(TeamHost* host, const QString& url, const Opt<QString>& title);

} // namespace quill
