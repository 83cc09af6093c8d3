#pragma once

#include "foundation/records.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

// Feeds for the tests of desktop banners.
namespace quill::test {

// A comment on team/app, new unless told.
inline Item item(const QString& key, Opt<bool> isNew = true, Opt<bool> quiet = std::nullopt) {
    Item i;
    i.key = key;
    i.kind = QStringLiteral("댓글");
    i.repo = QStringLiteral("team/app");
    i.url = QStringLiteral("https://github.com/team/app/issues/") + key;
    i.new_ = isNew;
    i.quiet = quiet;
    return i;
}

// prefix + from, prefix + (from + 1), ... n of them.
inline QStringList numbered(const QString& prefix, int n, int from = 0) {
    QStringList out;
    for (int i = from; i < from + n; ++i)
        out << prefix + QString::number(i);
    return out;
}

inline Feed feedOf(const QList<Item>& unread) {
    Feed f;
    f.unread = unread;
    return f;
}

// The stored form of "notifiedKeys".
inline QJsonValue stored(const QStringList& keys) {
    return QJsonArray::fromStringList(keys);
}

} // namespace quill::test
