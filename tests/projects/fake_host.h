#pragma once

#include "printers.h"

#include "kit/menu.h"
#include "projects/host.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <memory>
#include <ostream>

namespace quill::test {

// A window that records what the projects code asks of it.
class FakeProjectsHost final : public QObject, public ProjectsHost {
public:
    // The window; resetting it closes the window while the host stays, so a
    // test can see that nothing more reached it.
    std::unique_ptr<QObject> window = std::make_unique<QObject>();
    QObject* hostObject() override { return window.get(); }
    SheetHost* sheetHost() override { return nullptr; }
    void flash(const QString& text) override { calls << QStringLiteral("flash ") + text; }
    void collect(const QString& kind) override { calls << QStringLiteral("collect ") + kind; }

    QMap<int, TabState> states;
    TabState state(int tab) const override { return states.value(tab, defaultState(tab)); }
    void setState(const TabState& s, int tab) override {
        states[tab] = s;
        calls << QStringLiteral("setState %1").arg(tab);
    }
    void render(bool keepScroll) override {
        calls << (keepScroll ? QStringLiteral("render keep") : QStringLiteral("render top"));
    }

    Opt<QString> current;
    Opt<QString> project() const override { return current; }
    void selectProject(const Opt<QString>& p) override {
        calls << QStringLiteral("selectProject ") + p.value_or(QStringLiteral("-"));
    }
    void togglePinProject(const QString& key) override {
        calls << QStringLiteral("togglePinProject ") + key;
    }
    void switchTab(int tab) override { calls << QStringLiteral("switchTab %1").arg(tab); }
    void openProjectWindow(const QString& p) override {
        calls << QStringLiteral("openProjectWindow ") + p;
    }
    void showOpenThreads(const QString& repo) override {
        calls << QStringLiteral("showOpenThreads ") + repo;
    }
    void inviteForm(const Opt<QString>& login, const Opt<QString>& repo) override {
        calls << QStringLiteral("inviteForm %1 %2")
                     .arg(login.value_or(QStringLiteral("-")), repo.value_or(QStringLiteral("-")));
    }
    void openFolder(const QString& dir) override { calls << QStringLiteral("openFolder ") + dir; }

    struct SessionMenuCall {
        Opt<QString> dir;
        QString project;
        QJsonObject payload;
        QString heading;
    };
    QList<SessionMenuCall> sessionMenus;
    Menu sessionMenu(const Opt<QString>& dir, const QString& project, const QJsonObject& payload,
                     const QString& heading, std::function<void()>) override {
        sessionMenus.append({dir, project, payload, heading});
        return {menuItem(QStringLiteral("새 세션으로 (터미널)"))};
    }

    QStringList calls;
};

// Titles of a menu's entries: "---" for a separator, "# " before a header,
// "[x] " before a checked entry.
inline QStringList titles(const Menu& m) {
    QStringList out;
    for (const MenuEntry& e : m) {
        if (e.separator)
            out << QStringLiteral("---");
        else if (e.header)
            out << QStringLiteral("# ") + e.title;
        else
            out << (e.checked ? QStringLiteral("[x] ") : QString()) + e.title;
    }
    return out;
}

// Runs the entry with that title; false when there is none.
inline bool choose(const Menu& m, const QString& title) {
    for (const MenuEntry& e : m)
        if (!e.separator && !e.header && e.title == title && e.action) {
            e.action();
            return true;
        }
    return false;
}

inline const MenuEntry* entry(const Menu& m, const QString& title) {
    for (const MenuEntry& e : m)
        if (!e.separator && e.title == title) return &e;
    return nullptr;
}

} // namespace quill::test
