#include "menuview.h"

#include "foundation/i18n.h"
#include "kit/menuview.h"
#include "kit/style.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>

namespace quill {

QMenu* buildMenu(const Menu& entries, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setToolTipsVisible(true);
    for (const MenuEntry& e : entries) {
        if (e.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (e.header) {
            // QMenu::addSection depends on the style (Fusion draws no text).
            action = menu->addAction(e.title);
            QFont f = action->font();
            f.setBold(true);
            action->setFont(f);
            action->setEnabled(false);
            continue;
        }
        if (!e.submenu.isEmpty() || e.isSubmenu) {
            QMenu* sub = buildMenu(e.submenu, menu);
            sub->setTitle(e.title);
            action = menu->addMenu(sub);
        } else {
            action = menu->addAction(e.title);
            // The box is the action's child, so the callback lives exactly as
            // long as the item.
            auto* act = new Act(e.action, action);
            QObject::connect(action, &QAction::triggered, act, &Act::go);
        }
        // Symbols are templates: drawn in the menu's own text colour.
        if (e.image)
            action->setIcon(QIcon(QPixmap::fromImage(*e.image)));
        else if (e.symbol)
            action->setIcon(
                QIcon(QPixmap::fromImage(tinted(symbolImage(*e.symbol, 12, Weight::Regular),
                                                menu->palette().color(QPalette::WindowText)))));
        if (e.tooltip) action->setToolTip(e.rawTooltip ? *e.tooltip : T(*e.tooltip));
        // Unchecked entries are not checkable at all, so no empty box shows.
        action->setCheckable(e.checked);
        action->setChecked(e.checked);
        action->setEnabled(e.enabled);
    }
    return menu;
}

QMenu* popUpMenu(const Menu& entries, QWidget* anchor, const QPoint& global) {
    QMenu* menu = buildMenu(entries, anchor->window());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
    return menu;
}

} // namespace quill
