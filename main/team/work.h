#pragma once

#include "foundation/records.h"

#include <QString>

namespace quill {

// A member's assigned work as seen from the window's project: as the
// collector counted it without a project, recounted over the project's
// items with one, none when nothing of it lies in the project.
Opt<MemberWork> workOf(const Opt<Feed>& feed, const QString& login, const Opt<QString>& project);

} // namespace quill
