#pragma once

#include "foundation/records.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

// Callback boxes for menus and controls, and menus described as data so
// they can be read without a display and built into a QMenu in one place.
namespace quill {

// Runs a stored callback; a menu item's box lives as long as the item.
class Act final : public QObject {
    Q_OBJECT
public:
    explicit Act(std::function<void()> f, QObject* parent = nullptr);
    void go();

private:
    std::function<void()> f_;
};

// Runs a stored callback with the control that sent it, so one handler can
// read the control's new value.
class Bind final : public QObject {
    Q_OBJECT
public:
    explicit Bind(std::function<void(QWidget*)> f, QObject* parent = nullptr);
    void go(QWidget* sender);

private:
    std::function<void(QWidget*)> f_;
};

struct MenuEntry {
    QString title;
    Opt<QString> symbol;
    bool checked = false;
    bool enabled = true;
    Opt<QString> tooltip;
    QList<MenuEntry> submenu;
    bool separator = false;
    std::function<void()> action;
};

using Menu = QList<MenuEntry>;

// An entry titled T(title); the symbol is drawn at 12 points, regular.
MenuEntry menuItem(const QString& title, const Opt<QString>& symbol = std::nullopt,
                   bool checked = false, bool enabled = true, std::function<void()> f = {});
MenuEntry separatorItem();

// The QMenu of the entries. A disabled entry never runs its action; an
// entry with a submenu opens it instead.
QMenu* buildMenu(const Menu& menu, QWidget* parent);

} // namespace quill
