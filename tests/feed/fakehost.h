/*
 * Turns requests from the feed's rows and menus into lines of text in `calls`, in the order they
 * arrive, so a test can compare a whole sequence of actions with plain strings. Menu builders also
 * return a one-entry menu, which popUp can then record by its title. Flashed texts go to a list of
 * their own, so their order relative to `calls` is not kept. What the host reports back, such as
 * the current tab, the tab states and the assign entry, comes from public fields that a test may
 * set first.
 */
#pragma once

#include "feed/host.h"
#include "foundation/i18n.h"

#include <QMap>
#include <QObject>
#include <QStringList>

namespace quill::test {

// The addresses of the pull request and the issue most feed tests show.
inline const QString pr12 = QStringLiteral("https://github.com/me/tool/pull/12");
inline const QString issue7 = QStringLiteral("https://github.com/me/tool/issues/7");

// Records what rows and menus ask of their window; without widgets, so
// dialogs have nothing to open over (FakeFeedWindow has).
class FakeFeedHost : public QObject, public FeedHost {
public:
    QStringList calls;
    // These three hold the arguments of the latest sessionMenu call, and each new call overwrites
    // them.
    QJsonObject payload;
    QString heading;
    // Kept but not run here; a test has to call it to play the part after the session action, and
    // it is empty until sessionMenu was called.
    std::function<void()> after;
    // The object the latest popUp was given; not owned, so it is valid only while the caller keeps
    // that object alive.
    QObject* anchor = nullptr;

    QObject* hostObject() override { return this; }
    Opt<QString> project() const override { return std::nullopt; }
    void render(bool keepScroll) override {
        calls << (keepScroll ? QStringLiteral("render keep") : QStringLiteral("render top"));
    }
    void markRead(const Item& item) override { calls << QStringLiteral("markRead ") + item.key; }
    // Only the presence of the item is recorded, not its key.
    void showThread(const QString& url, const Opt<Item>& item) override {
        calls << QStringLiteral("showThread ") + url + (item ? QStringLiteral(" item") : QString());
    }
    // An absent `all` adds nothing, while an empty list still adds " all=". For key k and the list
    // a, b the line reads "toggleFold k all=a,b".
    void toggleFold(const QString& key, const Opt<QStringList>& all) override {
        calls << QStringLiteral("toggleFold ") + key +
                     (all ? QStringLiteral(" all=") + all->join(u',') : QString());
    }
    Menu notifMenu(const Item& item) override {
        calls << QStringLiteral("notifMenu ") + item.key;
        return {menuItem(QStringLiteral("notif"))};
    }
    Menu handoffMenu(const Item& item) override {
        calls << QStringLiteral("handoffMenu ") + item.key;
        return {menuItem(QStringLiteral("handoff"))};
    }
    // A missing folder is written as "-", so no folder and project tool give "sessionMenu - tool".
    Menu sessionMenu(const Opt<QString>& dir, const QString& project, const QJsonObject& p,
                     const QString& h, std::function<void()> a) override {
        calls << QStringLiteral("sessionMenu ") + dir.value_or(QStringLiteral("-")) + u' ' +
                     project;
        payload = p;
        heading = h;
        after = std::move(a);
        return {menuItem(QStringLiteral("session"))};
    }
    void composeComment(const Item& item) override {
        calls << QStringLiteral("composeComment ") + item.key;
    }
    // An empty menu is recorded as "popUp " with its trailing space, since first() must not be
    // called on an empty list.
    void popUp(const Menu& menu, QObject* at) override {
        anchor = at;
        calls << QStringLiteral("popUp ") + (menu.isEmpty() ? QString() : menu.first().title);
    }
    void showAsRead(QObject*) override { calls << QStringLiteral("showAsRead"); }

    // Shares its prefix with the one-argument overload, but goes on with the address and
    // repository instead of an item key. An absent title or quote becomes "-", while an empty one
    // leaves nothing after the equals sign.
    void composeComment(const QString& url, const QString& repo, const Opt<QString>& title,
                        const Opt<QString>& quote, const Opt<Item>& item) override {
        calls << QStringLiteral("composeComment ") + url + u' ' + repo + QStringLiteral(" title=") +
                     title.value_or(QStringLiteral("-")) + QStringLiteral(" quote=") +
                     quote.value_or(QStringLiteral("-")) +
                     (item ? QStringLiteral(" item ") + item->key : QString());
    }
    void composeReview(const QString& url, const QString& repo, const Opt<QString>& title,
                       const Opt<Item>& item) override {
        calls << QStringLiteral("composeReview ") + url + u' ' + repo + QStringLiteral(" title=") +
                     title.value_or(QStringLiteral("-")) +
                     (item ? QStringLiteral(" item ") + item->key : QString());
    }
    SheetHost* sheetHost() override { return nullptr; }
    void ensureShown() override { calls << QStringLiteral("show"); }
    // As the footer shows it.
    void flash(const QString& text) override { flashes << T(text); }
    void collect(Collector kind) override {
        calls << QStringLiteral("collect ") + collectorName(kind);
    }
    void openFolder(const QString& dir) override { calls << QStringLiteral("openFolder ") + dir; }
    // Returns nothing until a test fills `assign`; the second argument is not recorded.
    Opt<MenuEntry> assignMenu(const QString& url, const Opt<QString>&) override {
        calls << QStringLiteral("assignMenu ") + url;
        return assign;
    }
    // Leaves its trace in the caller's menu rather than in `calls`, so tests look for the added
    // entry there.
    void addProjectItems(Menu& menu, const QString& project, const Opt<QString>& dir) override {
        menu.append(menuItem(QStringLiteral("project ") + project + u' ' +
                             dir.value_or(QStringLiteral("-"))));
    }
    Tab currentTab() const override { return tab; }
    // A tab that was never set yields a default TabState, and reading it does not add an entry to
    // the map.
    TabState state(Tab t) const override { return states.value(t); }
    void setState(const TabState& s, Tab t) override { states.insert(t, s); }

    QStringList flashes;
    Opt<MenuEntry> assign;
    Tab tab = Tab::Inbox;
    QMap<Tab, TabState> states;
};

} // namespace quill::test
