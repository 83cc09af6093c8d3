#pragma once

// Shared by the libFuzzer targets: a broken invariant aborts with its story,
// so libFuzzer keeps the input as a finding.
#include "foundation/records.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quill::fuzz {

using namespace Qt::StringLiterals;

[[noreturn]] inline void broken(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "\n== invariant broken: %s\n%s\n", what, qUtf8Printable(detail));
    std::abort();
}

inline void check(bool ok, const char* what, const QString& detail = {}) {
    if (!ok) broken(what, detail);
}

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Lossy on purpose: ill-formed UTF-8 becomes U+FFFD, as a file read would.
inline QString text(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input cut at a byte that rarely occurs in text, for helpers that take
// several arguments.
inline QList<QByteArray> parts(const uint8_t* data, size_t size, char sep = '\x1f') {
    return bytes(data, size).split(sep);
}

// Lone surrogates, which UTF-8 cannot carry, as U+FFFD: our reader's keys are
// UTF-8, Qt's keep the code unit.
inline QString scalarsOnly(const QString& s) {
    QString out = s;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

// Qt's parser drops a byte-order mark that opens a string without escapes;
// our reader keeps U+FEFF as the character it is. Compared without any.
inline QString bomless(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QChar(0xFEFF))
        ++i;
    return s.mid(i);
}
inline Opt<QString> bomless(const Opt<QString>& s) {
    return s ? Opt<QString>(bomless(*s)) : std::nullopt;
}
inline QList<QString> bomless(const QList<QString>& list) {
    QList<QString> out;
    for (const QString& s : list)
        out.append(bomless(s));
    return out;
}

// Where Qt's parser refuses what our reader takes, on purpose: a number
// beyond double range, which we read as infinity or zero.
inline bool numberOutOfRange(const QByteArray& json, const QJsonParseError& err) {
    if (err.error != QJsonParseError::IllegalNumber) return false;
    qsizetype end = std::min<qsizetype>(err.offset, json.size()), begin = end;
    while (begin > 0 && std::strchr("0123456789+-.eE", json.at(begin - 1)) && json.at(begin - 1))
        --begin;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(json.constData() + begin, json.constData() + end, v);
    return ec == std::errc::result_out_of_range;
}

struct QtParse {
    QJsonDocument doc;
    QJsonParseError err{};
    bool ok() const { return err.error == QJsonParseError::NoError; }
};

inline QtParse qtParse(const QByteArray& json) {
    QtParse p;
    p.doc = QJsonDocument::fromJson(json, &p.err);
    return p;
}

// What our decoders accept, Qt's parser must accept too (our reader is the
// stricter one); numbers out of range are the documented exception.
inline QtParse qtMustAccept(const QByteArray& json) {
    QtParse p = qtParse(json);
    if (!p.ok() && !numberOutOfRange(json, p.err))
        broken("our reader accepted what Qt refuses",
               p.err.errorString() + u" at "_s + QString::number(p.err.offset));
    return p;
}

inline Opt<QString> optText(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    return v.isString() ? Opt<QString>(v.toString()) : std::nullopt;
}
inline Opt<bool> optFlag(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    return v.isBool() ? Opt<bool>(v.toBool()) : std::nullopt;
}
inline QList<QString> texts(const QJsonArray& a) {
    QList<QString> out;
    for (const QJsonValue& v : a)
        out.append(v.toString());
    return out;
}

// Items as Qt's tree holds them, for an accepted document: types were
// checked by our decoder, so only presence matters here.
inline Item itemFromQt(const QJsonObject& o) {
    Item i;
    i.key = o.value(u"key"_s).toString();
    i.kind = o.value(u"kind"_s).toString();
    i.repo = o.value(u"repo"_s).toString();
    i.who = optText(o, u"who"_s);
    i.title = optText(o, u"title"_s);
    i.body = optText(o, u"body"_s);
    i.url = o.value(u"url"_s).toString();
    i.thread = optText(o, u"thread"_s);
    i.new_ = optFlag(o, u"new"_s);
    i.quiet = optFlag(o, u"quiet"_s);
    i.team = optFlag(o, u"team"_s);
    i.dir = optText(o, u"dir"_s);
    i.avatar = optText(o, u"avatar"_s);
    i.time = optText(o, u"time"_s);
    if (o.value(u"status"_s).isArray()) {
        QList<QList<QString>> cells;
        for (const QJsonValue& cell : o.value(u"status"_s).toArray())
            cells.append(texts(cell.toArray()));
        i.status = cells;
    }
    if (o.value(u"flags"_s).isArray()) i.flags = texts(o.value(u"flags"_s).toArray());
    i.session = optText(o, u"session"_s);
    return i;
}

inline QList<Item> itemsFromQt(const QJsonValue& v) {
    QList<Item> out;
    for (const QJsonValue& e : v.toArray())
        out.append(itemFromQt(e.toObject()));
    return out;
}

inline QString show(const Item& i) {
    return QString::fromUtf8(QJsonDocument(encodeItem(i)).toJson(QJsonDocument::Compact));
}

inline Item bomless(Item i) {
    for (QString* s : {&i.key, &i.kind, &i.repo, &i.url})
        *s = bomless(*s);
    for (Opt<QString>* s :
         {&i.who, &i.title, &i.body, &i.thread, &i.dir, &i.avatar, &i.time, &i.session})
        *s = bomless(*s);
    if (i.status)
        for (QList<QString>& cell : *i.status)
            cell = bomless(cell);
    if (i.flags) i.flags = bomless(*i.flags);
    return i;
}

// Item by item; with `exact` false, as Qt's tree would have them.
inline void sameItems(const QList<Item>& ours, const QList<Item>& other, const char* what,
                      bool exact = false) {
    check(ours.size() == other.size(), what,
          QString::number(ours.size()) + u" vs "_s + QString::number(other.size()));
    for (qsizetype i = 0; i < ours.size(); ++i) {
        const bool same = exact ? ours[i] == other[i] : bomless(ours[i]) == bomless(other[i]);
        check(same, what, show(ours[i]) + u"\nvs\n"_s + show(other[i]));
    }
}

// A failed decode always says why.
template <class T> void explained(const Decoded<T>& d) {
    check(d.value.has_value() || !d.error.isEmpty(), "a refusal without an error text");
}

} // namespace quill::fuzz
