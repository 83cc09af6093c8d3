/*
 * Implements the host interface without a window: requests become lines of text in calls, in order
 * of arrival, so a test can compare the whole sequence. The answers the tiles read, login and
 * scope, are plain fields that a test may change after a grid is built.
 */
#pragma once

#include "kit/menu.h"
#include "team/gridhost.h"

#include <QObject>
#include <QStringList>

namespace quill::test {

// Records what the tiles and the work card ask of their window.
class FakeGridHost final : public QObject, public TeamGridHost {
public:
    QStringList calls;
    QString login = QStringLiteral("me");
    Opt<QString> scope;

    QObject* hostObject() override { return this; }
    SheetHost* sheetHost() override { return nullptr; }
    void flash(const QString& text) override { calls << QStringLiteral("flash ") + text; }
    void render(bool keepScroll) override {
        calls << (keepScroll ? QStringLiteral("render keep") : QStringLiteral("render top"));
    }
    void collect(Collector kind) override {
        calls << QStringLiteral("collect ") + collectorName(kind);
    }
    // Reads are not logged, so calls holds requests alone.
    QString me() const override { return login; }
    Opt<QString> project() const override { return scope; }
    void showProfile(const QString& l) override { calls << QStringLiteral("showProfile ") + l; }
    // A dash marks a missing login or repository.
    void inviteForm(const Opt<QString>& l, const Opt<QString>& repo) override {
        calls << QStringLiteral("inviteForm %1 %2")
                     .arg(l.value_or(QStringLiteral("-")), repo.value_or(QStringLiteral("-")));
    }
    void showAgent(const AgentInfo& agent) override {
        calls << QStringLiteral("showAgent ") + agent.id + u' ' + agent.name;
    }
    // The one entry names the login, so a test can tell whose menu it received.
    Menu memberMenu(const QString& l) override {
        calls << QStringLiteral("memberMenu ") + l;
        return {menuItem(QStringLiteral("member ") + l)};
    }
};

} // namespace quill::test
