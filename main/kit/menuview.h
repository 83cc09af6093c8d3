#pragma once

#include "kit/menu.h"

#include <QPalette>

class QMenu;
class QPoint;
class QWidget;

namespace quill {

// The QMenu of the entries. A disabled entry never runs its action; an
// entry with a submenu opens it instead. The menu follows the look
// (followPopupLook) and draws its symbols in its own text colour.
QMenu* buildMenu(const Menu& menu, QWidget* parent);

// Pops the entries' menu up at `global`. The menu belongs to the anchor's
// window, not to the anchor, and deletes itself once closed: an entry may
// redraw the view it was opened from, which must not take the menu with it.
QMenu* popUpMenu(const Menu& menu, QWidget* anchor, const QPoint& global);
// The colours of a menu or pop-up list in the look: its background, text,
// separators and frame, the selected entry in the accent.
QPalette popupPalette(bool dark);
// Gives a pop-up (a menu, a list's pop-up window) the look's colours now.
void applyPopupLook(QWidget* popup);
// And keeps them: whenever it shows or paints it takes the colours of the
// look then, so an open one follows a theme or accent change, whoever owns
// it.
void followPopupLook(QWidget* popup);

} // namespace quill
