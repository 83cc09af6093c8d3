#pragma once

#include "kit/menu.h"

class QMenu;
class QPoint;
class QWidget;

namespace quill {

// The QMenu of the entries. A disabled entry never runs its action; an
// entry with a submenu opens it instead.
QMenu* buildMenu(const Menu& menu, QWidget* parent);

// Pops the entries' menu up at `global`. The menu belongs to the anchor's
// window, not to the anchor, and deletes itself once closed: an entry may
// redraw the view it was opened from, which must not take the menu with it.
QMenu* popUpMenu(const Menu& menu, QWidget* anchor, const QPoint& global);

} // namespace quill
