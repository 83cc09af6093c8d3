#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

namespace quill {

// Compact UTF-8 JSON, as every file and payload the program writes holds it:
// Qt's writer with U+FEFF escaped as \ufeff. Left raw, a reader (Qt's own
// among them) takes it for a byte-order mark and drops it from the string.
QByteArray jsonText(const QJsonObject& object);
QByteArray jsonText(const QJsonArray& array);

} // namespace quill
