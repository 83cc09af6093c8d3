#pragma once

#include "records.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Answers from outside (gh, GitHub) read loosely: a field counts only with
// its own JSON type, null included among the missing.
namespace quill {

Opt<QString> optText(const QJsonObject& o, const QString& key);
QString textOr(const QJsonObject& o, const QString& key, const QString& fallback = QString());
// A whole number within range, else none: 4000.0 counts, 4000.5 and 1e300 do not.
Opt<qint64> wholeNumber(const QJsonValue& v);

} // namespace quill
