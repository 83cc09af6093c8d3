#pragma once

#include "foundation/records.h"
#include "foundation/snapshots.h"
#include "foundation/tab.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The tab bar's counts and alert dots, the tray's unread count and the
// header's summary line, over the window's project scope.
namespace quill {

struct TabCounts {
    QList<qint64> counts = QList<qint64>(6, 0);
    QList<bool> alerts = QList<bool>(6, false);
    // Unread items that are not quiet, over every project.
    qint64 unreadAll = 0;
    // The text beside the tray bell: a space and the count, or nothing.
    QString trayTitle{};

    bool operator==(const TabCounts&) const = default;
};

// `project` is the window's scope (its own project, else the selection).
TabCounts tabCounts(const Snapshots& snap, const Opt<QString>& project);

// The header line of a tab, in Korean; the label translates it for display.
// Tab 3 counts agents once an agents file is held, else sessions. While the
// feed is still being read (`feedComing`) its counts are not known yet and
// show as a dash, not as 0.
QString summaryText(Tab tab, const Snapshots& snap, const Opt<QString>& project,
                    const QDateTime& now, bool feedComing = false);

} // namespace quill
