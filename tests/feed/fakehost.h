#pragma once

#include "feed/host.h"
#include "kit/controls.h"
#include "kit/sheet.h"

#include <QMap>
#include <QObject>
#include <QStringList>

namespace quill::test {

// Records what rows, menus and dialogs ask of their window; dialogs open
// over a panel of its own.
class FakeFeedHost final : public QObject, public FeedHost, public SheetHost {
public:
    ~FakeFeedHost() override { delete panel; }

    QStringList calls;
    QJsonObject payload;
    QString heading;
    std::function<void()> after;
    QWidget* anchor = nullptr;

    QObject* hostObject() override { return this; }
    void render(bool keepScroll) override {
        calls << (keepScroll ? QStringLiteral("render keep") : QStringLiteral("render top"));
    }
    void markRead(const Item& item) override { calls << QStringLiteral("markRead ") + item.key; }
    void showThread(const QString& url, const Opt<Item>& item) override {
        calls << QStringLiteral("showThread ") + url + (item ? QStringLiteral(" item") : QString());
    }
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
    void popUp(const Menu& menu, QWidget* at) override {
        anchor = at;
        calls << QStringLiteral("popUp ") + (menu.isEmpty() ? QString() : menu.first().title);
    }
    void showAsRead(CardView*) override { calls << QStringLiteral("showAsRead"); }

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
    SheetHost* sheetHost() override { return this; }
    void showIfHidden() override { calls << QStringLiteral("show"); }
    void flash(const QString& text) override { flashes << text; }
    void collect(const QString& kind) override { calls << QStringLiteral("collect ") + kind; }
    void openFolder(const QString& dir) override { calls << QStringLiteral("openFolder ") + dir; }
    Opt<MenuEntry> assignMenu(const QString& url, const Opt<QString>&) override {
        calls << QStringLiteral("assignMenu ") + url;
        return assign;
    }
    void addProjectItems(Menu& menu, const QString& project, const Opt<QString>& dir) override {
        menu.append(menuItem(QStringLiteral("project ") + project + u' ' +
                             dir.value_or(QStringLiteral("-"))));
    }
    int currentTab() const override { return tab; }
    TabState state(int t) const override { return states.value(t); }
    void setState(const TabState& s, int t) override { states.insert(t, s); }

    QWidget* hostPanel() override { return ensurePanel(); }
    QWidget* hostRoot() override {
        ensurePanel();
        return root;
    }
    bool& holdOpenFlag() override { return holdOpen; }
    void armHide() override {}

    QStringList flashes;
    Opt<MenuEntry> assign;
    int tab = 0;
    QMap<int, TabState> states;
    WidgetPanel* panel = nullptr;
    Flipped* root = nullptr;
    bool holdOpen = false;

private:
    WidgetPanel* ensurePanel() {
        if (!panel) {
            panel = new WidgetPanel(QRectF(200, 80, 448, 600));
            root = new Flipped(QRectF(0, 0, 448, 600), panel);
        }
        return panel;
    }
};

} // namespace quill::test
