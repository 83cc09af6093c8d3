#pragma once

#include "foundation/records.h"

#include <QList>
#include <QString>

// The team's work completion: one line per person with assigned work, the
// most work first, and the overall share done.
namespace quill {

struct WorkLine {
    QString login;
    qint64 done = 0;
    qint64 total = 0;
    bool operator==(const WorkLine&) const = default;
};

struct WorkSummary {
    QList<WorkLine> lines;
    // Empty while nothing is assigned.
    QString note;
    bool operator==(const WorkSummary&) const = default;
};

// The user first, then the members; each as `workOf` sees them from the
// window's project. `me` is empty until a feed named the user.
WorkSummary workSummary(const Opt<Feed>& feed, const QString& me, const Opt<QString>& project);

// "D/T 완료 · P%", P rounded half away from zero; empty when T is 0.
QString workNote(qint64 done, qint64 total);

} // namespace quill
