#pragma once

#include "foundation/records.h"
#include "kit/menu.h"
#include "kit/windowhost.h"
#include "projects/tabstate.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace quill {

// What feed rows and fold views ask of their window. Closures hold the host
// weakly (HostRef) and do nothing once the window is gone.
class FeedHost : public virtual WindowHost {
public:
    virtual void markRead(const Item& item) = 0;
    virtual void showThread(const QString& url, const Opt<Item>& item) = 0;
    // Without `all` the one key is toggled; with it every key of the list
    // follows the clicked key's old state. Re-renders keeping the scroll.
    virtual void toggleFold(const QString& key, const Opt<QStringList>& all) = 0;

    // The row menu of a notification.
    virtual Menu notifMenu(const Item& item) = 0;
    // The hand-off scenarios and targets for an item.
    virtual Menu handoffMenu(const Item& item) = 0;
    // Sessions to hand a free instruction to; `after` runs once it was sent.
    virtual Menu sessionMenu(const Opt<QString>& dir, const QString& project,
                             const QJsonObject& payload, const QString& heading,
                             std::function<void()> after) = 0;
    // The reply form for the item, quoting its body.
    virtual void composeComment(const Item& item) = 0;
    // The reply form for a thread address; `item` is marked read once sent.
    virtual void composeComment(const QString& url, const QString& repo, const Opt<QString>& title,
                                const Opt<QString>& quote, const Opt<Item>& item) = 0;
    // The review form for a pull-request address.
    virtual void composeReview(const QString& url, const QString& repo, const Opt<QString>& title,
                               const Opt<Item>& item) = 0;

    // Shows the window when its panel is not visible.
    virtual void ensureShown() = 0;
    // Only ever called with an existing folder.
    virtual void openFolder(const QString& dir) = 0;

    // The entry that assigns the issue or pull request to a team member;
    // none when the address names none or nobody qualifies.
    virtual Opt<MenuEntry> assignMenu(const QString& url, const Opt<QString>& title) = 0;
    // Appends the project's own entries (window, folder, pin ...).
    virtual void addProjectItems(Menu& menu, const QString& project, const Opt<QString>& dir) = 0;
    // The tab shown and the stored filter state of a tab; storing does not redraw.
    virtual Tab currentTab() const = 0;
    virtual TabState state(Tab tab) const = 0;
    virtual void setState(const TabState& state, Tab tab) = 0;

    // Pops a menu up under a pill (a row action's), nothing preselected.
    virtual void popUp(const Menu& menu, QObject* pill) = 0;
    // Makes a clicked card (a row's `open` gets it) look read at once:
    // faded, without its unread dot.
    virtual void showAsRead(QObject* card) = 0;
};

} // namespace quill
