#pragma once

#include "feed/host.h"

#include <QObject>
#include <QStringList>

namespace quill::test {

// Records what rows and fold views ask of their window.
class FakeHost final : public QObject, public FeedHost {
public:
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
};

} // namespace quill::test
