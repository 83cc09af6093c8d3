/*
 * Wraps callbacks in objects that signals can reach, and builds menu entries as plain data. Act
 * defers its callback to the event loop, while Bind calls at once; the helper functions start from
 * a default MenuEntry and set only what their kind needs.
 */
#include "menu.h"

#include "foundation/i18n.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace quill {

Act::Act(std::function<void()> f, QObject* parent) : QObject(parent), f_(std::move(f)) {}

void Act::go() {
    // An entry may have no callback, and calling an empty std::function throws.
    if (!f_) return;
    // A copy on the application: the menu and this box may be gone by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [f = f_] { f(); }, Qt::QueuedConnection);
}

Bind::Bind(std::function<void(QObject*)> f, QObject* parent) : QObject(parent), f_(std::move(f)) {}

// Runs directly, so `sender` is still valid and holds the new value during the call.
void Bind::go(QObject* sender) {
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
    e.title = T(title);
    e.header = true;
    // Disabled as well as marked, so code that only looks at `enabled` also treats it as not
    // selectable.
    e.enabled = false;
    return e;
}

MenuEntry rawItem(const QString& title, const Opt<QString>& tooltip, std::function<void()> f) {
    MenuEntry e;
    // Left out of T(), so text such as a user's own name is not looked up as a translation.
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

} // namespace quill
