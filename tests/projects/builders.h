/*
 * Builds feed items, sessions, commits and agents for tests, with defaults for much of what a test
 * leaves out. Relative times come from one fixed moment, noon UTC on 2024-05-15, so day counts do
 * not depend on when the tests run. A test has to hand that same moment to the code it checks as
 * its clock.
 */
#pragma once

#include "foundation/records.h"
#include "foundation/snapshots.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Small records for the projects tests, dated relative to one fixed moment.
namespace quill::test {

inline const QDateTime& now() {
    static const QDateTime t =
        QDateTime::fromString(QStringLiteral("2024-05-15T12:00:00Z"), Qt::ISODate);
    return t;
}

// The ISO-8601 text of the moment `secs` seconds before now.
inline QString ago(qint64 secs) {
    // ago(60) is 2024-05-15T11:59:00Z; a negative count gives a moment after now.
    return now().addSecs(-secs).toUTC().toString(Qt::ISODate);
}
inline double agoEpoch(qint64 secs) {
    return double(now().addSecs(-secs).toSecsSinceEpoch());
}

// Callers may fill this by position, so a field moved or inserted in the middle shifts the values
// of their calls.
struct ItemFields {
    QString repo;
    QString kind = QStringLiteral("PR");
    QStringList flags = {};
    Opt<QString> time = {};
    Opt<bool> quiet = {};
    Opt<bool> isNew = {};
    Opt<QString> who = {};
    Opt<QString> dir = {};
};

inline Item item(const ItemFields& s) {
    Item i;
    // Two items of one repository and kind share a key.
    i.key = s.repo + QStringLiteral("#") + s.kind;
    i.kind = s.kind;
    i.repo = s.repo;
    i.who = s.who;
    i.new_ = s.isNew;
    i.quiet = s.quiet;
    i.dir = s.dir;
    i.time = s.time;
    // With no flags given, the item keeps the flags it was constructed with.
    if (!s.flags.isEmpty()) i.flags = s.flags;
    return i;
}

struct SessionFields {
    Opt<QString> repo;
    QString cwd = QStringLiteral("/home/u/src/x");
    QString status = QStringLiteral("idle");
    Opt<double> updated = {};
    Opt<qint64> dirty = {};
    Opt<qint64> ahead = {};
};

inline Session session(const SessionFields& s) {
    Session x;
    x.cwd = s.cwd;
    x.status = s.status;
    x.updated = s.updated;
    x.repo = s.repo;
    x.dirty = s.dirty;
    x.ahead = s.ahead;
    return x;
}

inline Commit commit(const Opt<QString>& repo, const QString& state, const QString& time,
                     const QString& dir = QStringLiteral("/home/u/src/c")) {
    Commit c;
    // The sha is the same for each commit made here, so it cannot tell two of them apart.
    c.sha = QStringLiteral("abc");
    c.repo = repo;
    c.state = state;
    c.time = time;
    c.dir = dir;
    return c;
}

inline AgentInfo agent(const Opt<QString>& repo, const QString& status, Opt<double> week = {},
                       Opt<double> today = {}, Opt<double> last = {}) {
    AgentInfo a;
    a.id = QStringLiteral("a1");
    a.harness = QStringLiteral("claude");
    a.repo = repo;
    a.status = status;
    a.week = week;
    a.today = today;
    a.last = last;
    return a;
}

} // namespace quill::test
