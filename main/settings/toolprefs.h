#pragma once

#include "foundation/records.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// The auto-delivery choice shared with the outside tools, and the moment
// format of the agent dialog.
namespace quill {

// {"autoDeliver":true} or false: the stored value when it is a Boolean,
// else true.
QByteArray toolPrefsBytes(const QJsonValue& stored);
// Replaces `path` whole with a private file, a link there included (never
// written through); a write that fails is owed (retryWrites).
void writeToolPrefs(const QString& path, const QJsonValue& stored);
// The stored "autoDeliver" into the state folder's prefs.json.
void writeToolPrefs();

// "-" for none, zero or negative; else the age, " · " and the short date
// and time in `locale` and `zone`.
QString when(const Opt<double>& moment, const QDateTime& now, bool english, const QLocale& locale,
             const QTimeZone& zone);
// The locale the dialogs show dates in: US English or Korean, by the
// interface language.
QLocale displayLocale(bool english);
// The program file's time as the Advanced tab shows it: the short date and
// time in the display language; empty when unknown.
QString buildDateText(const QDateTime& built, bool english);

} // namespace quill
