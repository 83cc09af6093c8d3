#include "menu.h"

#include "foundation/i18n.h"
#include "kit/style.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace quill {

Act::Act(std::function<void()> f, QObject* parent) : QObject(parent), f_(std::move(f)) {}

void Act::go() {
    if (f_) f_();
}

Bind::Bind(std::function<void(QWidget*)> f, QObject* parent) : QObject(parent), f_(std::move(f)) {}

void Bind::go(QWidget* sender) {
    if (f_) f_(sender);
}

MenuEntry menuItem(const QString& title, const Opt<QString>& symbol, bool checked, bool enabled,
                   std::function<void()> f) {
    MenuEntry e;
    e.title = T(title);
    e.symbol = symbol;
    e.checked = checked;
    e.enabled = enabled;
    e.action = std::move(f);
    return e;
}

MenuEntry separatorItem() {
    MenuEntry e;
    e.separator = true;
    return e;
}

MenuEntry headerItem(const QString& title) {
    MenuEntry e;
    e.title = title;
    e.header = true;
    e.enabled = false;
    return e;
}

MenuEntry rawItem(const QString& title, const Opt<QString>& tooltip, std::function<void()> f) {
    MenuEntry e;
    e.title = title;
    e.tooltip = tooltip;
    e.rawTooltip = true;
    e.action = std::move(f);
    return e;
}

MenuEntry submenuItem(const QString& title, const Opt<QString>& symbol,
                      const QList<MenuEntry>& entries) {
    MenuEntry e;
    e.title = T(title);
    e.symbol = symbol;
    e.submenu = entries;
    e.isSubmenu = true;
    return e;
}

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

} // namespace quill
