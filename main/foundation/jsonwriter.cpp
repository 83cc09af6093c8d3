#include "jsonwriter.h"

#include <QJsonDocument>

namespace quill {

namespace {

QByteArray escaped(QByteArray json) {
    // Outside strings the writer emits ASCII only, so every encoded U+FEFF
    // sits inside a string, where the escape means the same character.
    return json.replace("\xEF\xBB\xBF", "\\ufeff");
}

} // namespace

QByteArray jsonText(const QJsonObject& object) {
    return escaped(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QByteArray jsonText(const QJsonArray& array) {
    return escaped(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace quill
