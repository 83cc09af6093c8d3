#pragma once

#include "kit/menu.h"

class QMenu;
class QWidget;

namespace quill {

// The QMenu of the entries. A disabled entry never runs its action; an
// entry with a submenu opens it instead.
QMenu* buildMenu(const Menu& menu, QWidget* parent);

} // namespace quill
