/*
 * Writes Qt values as readable text for GoogleTest's failure messages, one PrintTo overload for
 * each type. Strings and bytes are quoted so that empty ones and outer spaces show, geometry is
 * given as plain numbers and JSON in its compact form. A test must include this before its
 * assertions on these types, or GoogleTest falls back to its generic printing.
 */
#pragma once

#include "foundation/tab.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <ostream>

// Readable failures for the Qt value types the tests compare: GoogleTest
// finds these by argument-dependent lookup, so they sit in Qt's namespace.
QT_BEGIN_NAMESPACE

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    // The comma goes before each item but the first: {"a", "b"}, and {} for an empty list.
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *os << '}';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QPointF& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}

inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}

inline void PrintTo(const QSizeF& s, std::ostream* os) {
    *os << s.width() << " x " << s.height();
}

inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << " x " << s.height();
}

inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

// Position and size, not two corners: QRect(2, 3, 10, 5) gives (2, 3, 10, 5).
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

// QJsonDocument takes only an array or an object at its top, so a plain value is wrapped in an
// array and the brackets are cut off again: true becomes [true], 6 bytes, and mid(1, 4) gives
// true.
inline void PrintTo(const QJsonValue& v, std::ostream* os) {
    // Handled first because inside an array it would print as null and look like a real null.
    if (v.isUndefined()) {
        *os << "undefined";
        return;
    }
    // One element of an array, written compactly.
    const QByteArray json = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    *os << json.mid(1, json.size() - 2).toStdString();
}

inline void PrintTo(const QJsonObject& o, std::ostream* os) {
    *os << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonArray& a, std::ostream* os) {
    *os << QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}

// Milliseconds are kept so that times within the same second can be told apart; an invalid time
// prints as nothing.
inline void PrintTo(const QDateTime& t, std::ostream* os) {
    *os << t.toString(Qt::ISODateWithMs).toStdString();
}

// The decoded form, so %20 shows as a space.
inline void PrintTo(const QUrl& u, std::ostream* os) {
    *os << u.toString().toStdString();
}

// The type comes first because the number 1 and the text "1" read the same: int(1) against
// QString(1). A type with no conversion to text shows empty parentheses.
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}

QT_END_NAMESPACE

namespace quill {

// A tab in a failure message or after a check's `<<`, by its position.
inline std::ostream& operator<<(std::ostream& os, Tab tab) {
    return os << "tab " << tabIndex(tab);
}

} // namespace quill
