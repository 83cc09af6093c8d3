#pragma once

#include <QString>
#include <QStringList>

// Command lines and texts of the refresh loop.
namespace quill {

// The line logged, once, for a collector script that is not there.
QString missingScriptText(const QString& script);
// Seconds between GitHub polls for the stored index (clamped to 0..3).
int pollPeriod(qint64 pollIdx);
// gh's arguments that mark every notification read.
QStringList readAllArgs();
// gh's arguments that mark one notification thread read.
QStringList markReadArgs(const QString& thread);
// Only a numeric thread id names a thread.
bool threadIdOK(const QString& id);
// The title, with the first line of the output cut to 80 characters.
QString failureText(const QString& title, const QString& output);

} // namespace quill
