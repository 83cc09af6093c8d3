#pragma once

#include "foundation/app.h"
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
    void flash(const QString& message) override { flashes << message; }
    void collect(const QString& kind) override { collects << kind; }
    const Snapshots& snapshots() const override { return snap; }
    QString me() const override { return login; }
    Opt<QString> project() const override { return current; }
    TabState state(int tab) const override { return states.value(tab); }
    void setState(const TabState& s, int tab) override {
        states[tab] = s;
        calls << QStringLiteral("setState %1").arg(tab);
    }
    void render(bool keepScroll) override {
        calls << (keepScroll ? QStringLiteral("render keep") : QStringLiteral("render top"));
    }
    QMap<QString, QJsonObject>& profiles() override { return cache; }

    void showProfile(const QString& l) override { calls << QStringLiteral("showProfile ") + l; }
    void assignForm(const Opt<QString>& l, const Opt<QString>& repo) override {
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

    SheetHost* sheets = nullptr;
    Snapshots snap;
    QString login = QStringLiteral("mina");
    Opt<QString> current;
    QMap<int, TabState> states;
    QMap<QString, QJsonObject> cache;
    int shown = 0;
    QStringList flashes;
    QStringList collects;
    QStringList calls;
};

// A gh on a temporary folder: it records each argument list and answers by
// method and API path from the routes it was given; anything else fails as
// GitHub does for an unknown path.
class FakeGh {
public:
    FakeGh() : saved_(ghPath) {
        ghPath = dir_.path() + QStringLiteral("/gh");
        writeFile(ghPath, kScript, 0755);
        writeRoutes();
    }
    ~FakeGh() {
        // Let every started child end before its folder goes.
        waitChildrenEnded();
        ghPath = saved_;
    }
    FakeGh(const FakeGh&) = delete;
    FakeGh& operator=(const FakeGh&) = delete;

    // A GET unless the method says otherwise; a failure writes to standard error.
    void answer(const QString& method, const QString& path, const QByteArray& out, int code = 0) {
        routes_.append(QJsonObject{{QStringLiteral("method"), method},
                                   {QStringLiteral("path"), path},
                                   {QStringLiteral("out"), QString::fromUtf8(out)},
                                   {QStringLiteral("code"), code}});
        writeRoutes();
    }
    void answerFile(const QString& method, const QString& path, const QString& fixtureName) {
        answer(method, path, readFixture(fixtureName));
    }

    // Every argument list so far, oldest first, "api" included.
    QList<QStringList> calls() const {
        QList<QStringList> out;
        QFile f(dir_.path() + QStringLiteral("/gh.log"));
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            QStringList args;
            for (const QJsonValue& v : QJsonDocument::fromJson(line).array())
                args << v.toString();
            out << args;
        }
        return out;
    }
    bool waitCalls(qsizetype n) const {
        return waitFor([this, n] { return calls().size() >= n; });
    }

private:
    void writeRoutes() {
        writeFile(dir_.path() + QStringLiteral("/routes.json"), QJsonDocument(routes_).toJson());
    }

    static constexpr const char* kScript = R"(#!/usr/bin/python3
import json, os, sys
here = os.path.dirname(os.path.abspath(__file__))
args = sys.argv[1:]
with open(os.path.join(here, 'gh.log'), 'a') as f:
    f.write(json.dumps(args) + '\n')
method, path, i = 'GET', '', 1
while i < len(args):
    a = args[i]
    if a == '-X':
        method = args[i + 1]
        i += 2
        continue
    if a in ('-f', '-F'):
        if '-X' not in args:
            method = 'POST'
        i += 2
        continue
    if not path:
        path = a
    i += 1
for r in json.load(open(os.path.join(here, 'routes.json'))):
    if r['method'] == method and r['path'] == path:
        (sys.stdout if r['code'] == 0 else sys.stderr).write(r['out'])
        sys.exit(r['code'])
sys.stderr.write('gh: Not Found (HTTP 404)\n')
sys.exit(1)
)";

    QTemporaryDir dir_;
    QString saved_;
    QJsonArray routes_;
};

// Lets the children that were started end, then their completions and the
// deletions those leave run.
inline void settle() {
    waitChildrenEnded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace quill::test
