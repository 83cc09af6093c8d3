#pragma once

#include "foundation/records.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// Callback boxes for menus and controls, and menus described as data so
// they can be read without a display; kit/menuview.h builds the QMenu.
namespace quill {

// Runs a stored callback; a menu item's box lives as long as the item. The
// callback runs once the event that chose the item has returned (the menu's
// mouse release or key press), so it may redraw or close whatever the menu
// was opened from, and the menu itself, safely.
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
    explicit Bind(std::function<void(QObject*)> f, QObject* parent = nullptr);
    void go(QObject* sender);

private:
    std::function<void(QObject*)> f_;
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
    // A submenu even when it has no entries.
    bool isSubmenu = false;
    // A bold title line that cannot be chosen, drawn the same in every style.
    bool header = false;
    // The tool tip is shown as it stands, not translated.
    bool rawTooltip = false;
    // Drawn instead of the symbol (a colour dot, say).
    Opt<QImage> image;
};

using Menu = QList<MenuEntry>;

// An entry titled T(title); the symbol is drawn at 12 points, regular.
MenuEntry menuItem(const QString& title, const Opt<QString>& symbol = std::nullopt,
                   bool checked = false, bool enabled = true, std::function<void()> f = {});
MenuEntry separatorItem();
// A section title titled T(title) that cannot be chosen.
MenuEntry headerItem(const QString& title);
// An entry whose title and tool tip are shown as they stand.
MenuEntry rawItem(const QString& title, const Opt<QString>& tooltip = std::nullopt,
                  std::function<void()> f = {});
// A submenu entry titled T(title); present even when `entries` is empty.
MenuEntry submenuItem(const QString& title, const Opt<QString>& symbol,
                      const QList<MenuEntry>& entries);

} // namespace quill
