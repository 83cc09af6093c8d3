#pragma once

#include "foundation/colors.h"

#include <QColor>

// The platform's dynamic system colours, as a table with a light and a dark
// value, and the appearance the panels are drawn in.
namespace quill::platform {

QColor systemColor(SysColor c, bool dark);

// The appearance every view resolves its colours under.
bool darkAppearance();
void setDarkAppearance(bool dark);

} // namespace quill::platform
