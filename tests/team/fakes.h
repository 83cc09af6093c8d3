/*
 * Stands in for the team window: questions are answered from public fields that a test sets
 * beforehand, and requests are written down in fields it reads afterwards. Form, state and render
 * requests share one log, calls, so their order can be compared as well. settle() belongs to the
 * checks that something did not happen, which mean little while children or deletions are still
 * pending.
 */
#pragma once

#include "fakegh.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/records.h"
#include "kit/menu.h"
#include "menus.h"
#include "support.h"
#include "team/host.h"

#include "printers.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace quill::test {

// Decodes the fixture anew each time, so a test may change its feed without affecting another.
inline Opt<Feed> teamFeed() {
    return decodeFeed(readFixture(QStringLiteral("team/unread.json"))).value;
}

// A window that records what the team code asks of it; without widgets, so
// dialogs have nothing to open over (FakeTeamWindow has).
class FakeTeamHost : public QObject, public TeamHost {
public:
    FakeTeamHost() { snap.feed = teamFeed(); }

    QObject* hostObject() override { return this; }
    SheetHost* sheetHost() override { return sheets; }
    void ensureShown() override { ++shown; }
    // As the footer shows it.
    void flash(const QString& message) override { flashes << T(message); }
    void collect(Collector kind) override { collects << collectorName(kind); }
    // Returns a reference to the field, so changes a test makes to snap are seen by the code at
    // its next look.
    const Snapshots& snapshots() const override { return snap; }
    QString me() const override { return login; }
    Opt<QString> project() const override { return current; }
    // A tab never set yields a default state, and asking does not add an entry.
    TabState state(Tab tab) const override { return states.value(tab); }
    void setState(const TabState& s, Tab tab) override {
        states[tab] = s;
        calls << QStringLiteral("setState %1").arg(tabIndex(tab));
    }
    void render(bool keepScroll) override {
        calls << (keepScroll ? QStringLiteral("render keep") : QStringLiteral("render top"));
    }
    QMap<QString, QJsonObject>& profiles() override { return cache; }

    void showProfile(const QString& l) override { calls << QStringLiteral("showProfile ") + l; }
    void assignForm(const Opt<QString>& l, const Opt<QString>& repo) override {
        // A missing value is written as a dash, so a call with neither reads "assignForm - -".
        // Both values go into one arg call, which keeps a percent sign in the first from being
        // taken for a placeholder.
        calls << QStringLiteral("assignForm %1 %2")
                     .arg(l.value_or(QStringLiteral("-")), repo.value_or(QStringLiteral("-")));
    }
    void inviteForm(const Opt<QString>& l, const Opt<QString>& repo) override {
        calls << QStringLiteral("inviteForm %1 %2")
                     .arg(l.value_or(QStringLiteral("-")), repo.value_or(QStringLiteral("-")));
    }
    void permForm(const QString& l) override { calls << QStringLiteral("permForm ") + l; }
    void branchForm(const QString& l) override { calls << QStringLiteral("branchForm ") + l; }
    void removeForm(const QString& l) override { calls << QStringLiteral("removeForm ") + l; }
    void cancelInviteForm(const QString& l) override {
        calls << QStringLiteral("cancelInviteForm ") + l;
    }

    // Not owned, and null unless a derived class or a test sets it.
    SheetHost* sheets = nullptr;
    Snapshots snap;
    // Messages built for this user leave the owner out of mina's own repositories.
    QString login = QStringLiteral("mina");
    Opt<QString> current;
    QMap<Tab, TabState> states;
    QMap<QString, QJsonObject> cache;
    int shown = 0;
    QStringList flashes;
    QStringList collects;
    QStringList calls;
};

// Lets the children that were started end, then their completions and the
// deletions those leave run.
inline void settle() {
    // The order matters: completions may post deletions, so the children come first. Qt holds back
    // deferred deletions while no event loop is running, hence the explicit send.
    waitChildrenEnded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace quill::test
