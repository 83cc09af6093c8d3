/*
 * Stands in for the window in tests of the projects code. Most requests are written to calls as
 * one line of text, in the order they arrive, so a test can compare the whole sequence. Tab states
 * are really stored and can be read back, while the current project is set by the test alone.
 * Session menus are recorded apart from calls, with their arguments.
 */
#pragma once

#include "printers.h"

#include "foundation/i18n.h"
#include "kit/menu.h"
#include "menus.h"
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
    // Null once the test has reset window, while the host and its log can still be used.
    QObject* hostObject() override { return window.get(); }
    SheetHost* sheetHost() override { return nullptr; }
    // As the footer shows it.
    void flash(const QString& text) override { calls << QStringLiteral("flash ") + T(text); }
    void collect(Collector kind) override {
        calls << QStringLiteral("collect ") + collectorName(kind);
    }

    QMap<Tab, TabState> states;
    // A tab without a stored state gets its default, and asking for it does not store anything.
    TabState state(Tab tab) const override { return states.value(tab, defaultState(tab)); }
    void setState(const TabState& s, Tab tab) override {
        states[tab] = s;
        calls << QStringLiteral("setState %1").arg(tabIndex(tab));
    }
    void render(bool keepScroll) override {
        calls << (keepScroll ? QStringLiteral("render keep") : QStringLiteral("render top"));
    }

    Opt<QString> current;
    Opt<QString> project() const override { return current; }
    // Only logged: current does not change, so a test that needs the new scope afterwards has to
    // set it.
    void selectProject(const Opt<QString>& p) override {
        calls << QStringLiteral("selectProject ") + p.value_or(QStringLiteral("-"));
    }
    void togglePinProject(const QString& key) override {
        calls << QStringLiteral("togglePinProject ") + key;
    }
    void switchTab(Tab tab) override { calls << QStringLiteral("switchTab %1").arg(tabIndex(tab)); }
    void openProjectWindow(const QString& p) override {
        calls << QStringLiteral("openProjectWindow ") + p;
    }
    void showOpenThreads(const QString& repo) override {
        calls << QStringLiteral("showOpenThreads ") + repo;
    }
    void inviteForm(const Opt<QString>& login, const Opt<QString>& repo) override {
        // Both values go into one arg() call, which fills the places in a single pass. With two
        // calls in a row, a "%2" inside the login would be replaced as well. A missing value shows
        // as "-".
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
    // The callback is dropped and never runs. The single entry returned lets a test recognise this
    // menu inside a larger one.
    Menu sessionMenu(const Opt<QString>& dir, const QString& project, const QJsonObject& payload,
                     const QString& heading, std::function<void()>) override {
        sessionMenus.append({dir, project, payload, heading});
        return {menuItem(QStringLiteral("새 세션으로 (터미널)"))};
    }

    QStringList calls;
};

inline TabState tabState(QMap<QString, QString> facets, Opt<QString> flag, qint64 sort = 0) {
    return TabState{std::move(facets), std::move(flag), sort};
}

} // namespace quill::test
