// The JSON reader against Qt's parser. Ours is the stricter one (RFC 8259
// only, strict UTF-8, 512 levels), so where it accepts, Qt must accept and
// read the same values. Known, intended differences: numbers beyond double
// range (ours infinity or zero, Qt refuses), a top-level scalar (Qt wants an
// object or array: compared inside brackets), and keys with a lone surrogate
// escape (ours U+FFFD, as keys are UTF-8), and a byte-order mark opening a
// string (Qt drops it, ours keeps the character).
#include "foundation/jsonreader.h"
#include "fuzz.h"

#include <QMap>
#include <QSet>
#include <cmath>

using namespace quill;
using namespace quill::fuzz;

namespace {

bool readAny(JsonReader& r, QJsonValue& out) {
    switch (r.peek()) {
    case '{': {
        QJsonObject o;
        if (!r.object([&](std::string_view k) {
                const QString key = JsonReader::keyText(k);
                QJsonValue v;
                if (!readAny(r, v)) return false;
                o.insert(key, v);
                return true;
            }))
            return false;
        out = o;
        return true;
    }
    case '[': {
        QJsonArray a;
        if (!r.array([&](qsizetype) {
                QJsonValue v;
                if (!readAny(r, v)) return false;
                a.append(v);
                return true;
            }))
            return false;
        out = a;
        return true;
    }
    case '"': {
        QString s;
        if (!r.text(s)) return false;
        out = s;
        return true;
    }
    case 't':
    case 'f': {
        bool b = false;
        if (!r.flag(b)) return false;
        out = b;
        return true;
    }
    case 'n':
        if (!r.null()) return r.skip(); // fails, with the error text
        out = QJsonValue(QJsonValue::Null);
        return true;
    default: {
        double d = 0;
        if (!r.number(d)) return false;
        out = d;
        return true;
    }
    }
}

QString path;

void same(const QJsonValue& ours, const QJsonValue& qt) {
    const auto differ = [&](const char* what) {
        broken(
            what,
            path + u": "_s +
                QString::fromUtf8(QJsonDocument(QJsonArray{ours}).toJson(QJsonDocument::Compact)) +
                u" vs "_s +
                QString::fromUtf8(QJsonDocument(QJsonArray{qt}).toJson(QJsonDocument::Compact)));
    };
    if (ours.type() != qt.type()) differ("types differ");
    switch (ours.type()) {
    case QJsonValue::Double:
        if (ours.toDouble() != qt.toDouble()) differ("numbers differ");
        return;
    case QJsonValue::String:
        if (bomless(ours.toString()) != bomless(qt.toString())) differ("strings differ");
        return;
    case QJsonValue::Bool:
        if (ours.toBool() != qt.toBool()) differ("flags differ");
        return;
    case QJsonValue::Array: {
        const QJsonArray a = ours.toArray(), b = qt.toArray();
        if (a.size() != b.size()) differ("array sizes differ");
        for (qsizetype i = 0; i < a.size(); ++i) {
            const qsizetype keep = path.size();
            path += u'[' + QString::number(i) + u']';
            same(a[i], b[i]);
            path.truncate(keep);
        }
        return;
    }
    case QJsonValue::Object: {
        const QJsonObject a = ours.toObject(), b = qt.toObject();
        // Qt's keys as ours read them. Two that differ only in a lone
        // surrogate become one key; which value it keeps then follows a
        // different order on each side, so only its presence is compared.
        QMap<QString, QJsonValue> normal;
        QSet<QString> merged;
        for (auto it = b.begin(); it != b.end(); ++it) {
            const QString key = bomless(scalarsOnly(it.key()));
            if (normal.contains(key)) merged.insert(key);
            normal.insert(key, it.value());
        }
        if (a.size() != normal.size()) differ("object sizes differ");
        for (auto it = a.begin(); it != a.end(); ++it) {
            const QString key = bomless(it.key());
            if (!normal.contains(key)) differ("a key only we have");
            if (merged.contains(key)) continue;
            const qsizetype keep = path.size();
            path += u'.' + key;
            same(it.value(), normal.value(key));
            path.truncate(keep);
        }
        return;
    }
    default:
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json = bytes(data, size);
    JsonReader r(json);
    QJsonValue ours;
    const bool accepted = r.begin() && readAny(r, ours) && r.finish();
    if (!accepted) {
        check(!r.error().isEmpty(), "a refusal without an error text");
        return 0;
    }
    // skip() accepts exactly what the typed reads accept.
    JsonReader s(json);
    check(s.begin() && s.skip() && s.finish(), "skip refuses what the typed reads accept",
          s.error());

    QByteArray body = json;
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    const bool scalar = !ours.isObject() && !ours.isArray();
    const QtParse qt = qtParse(scalar ? '[' + body + ']' : json);
    if (!qt.ok()) {
        if (numberOutOfRange(scalar ? '[' + body + ']' : json, qt.err)) return 0;
        broken("Qt refuses what our reader accepts",
               qt.err.errorString() + u" at "_s + QString::number(qt.err.offset));
    }
    path.clear();
    same(ours, scalar
                   ? qt.doc.array().at(0)
                   : (ours.isObject() ? QJsonValue(qt.doc.object()) : QJsonValue(qt.doc.array())));

    // An integer read of a number agrees with the real read when it succeeds.
    if (ours.isDouble()) {
        JsonReader i(json);
        qint64 n = 0;
        if (i.begin() && i.integer(n) && i.finish())
            check(double(n) == ours.toDouble(), "integer and number reads differ",
                  QString::number(n));
    }
    return 0;
}
