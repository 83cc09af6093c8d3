#include "defaults.h"

#include "jsonwriter.h"
#include "numbers.h"
#include "process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace quill {

namespace {
const QString dataTag = u"$data"_s;
// Pins and tab states of a heavy user stay far below this; a larger file
// is not ours and is not read.
constexpr qsizetype maxBytes = 16 << 20;

// Where the store is written: the file itself, or, when it is a link (a
// dotfiles folder), the regular file the link leads to, so the link stays.
// None when the path or the link's end is anything else (a FIFO, a device,
// a folder, a dangling link): that is not ours to replace.
Opt<QString> writeTarget(const QString& file, QString& why) {
    const QByteArray name = QFile::encodeName(file);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT) return file;
        why = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    if (S_ISREG(st.st_mode)) return file;
    if (S_ISLNK(st.st_mode)) {
        const QString target = QFileInfo(file).canonicalFilePath();
        if (!target.isEmpty() && ::stat(QFile::encodeName(target).constData(), &st) == 0 &&
            S_ISREG(st.st_mode))
            return target;
        why = u"링크가 일반 파일을 가리키지 않음"_s;
        return std::nullopt;
    }
    why = u"일반 파일이 아님"_s;
    return std::nullopt;
}

std::optional<double> leadingNumber(const QString& s) {
    bool ok = false;
    double v = s.trimmed().toDouble(&ok);
    if (ok) return v;
    return 0.0;
}
} // namespace

Defaults& Defaults::instance() {
    static Defaults store;
    return store;
}

QString Defaults::standardFile() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + u"/.config"_s;
    return base + u"/team.trondel.quillmere/defaults.json"_s;
}

void Defaults::open(const QString& file) {
    // What the old file owed is not this one's to write.
    if (!file_.isEmpty()) forgetOwed(file_);
    file_ = file;
    values_ = {};
    ++changes_;
    warned_ = false;
    if (file.isEmpty()) return;
    const Opt<QByteArray> bytes = readRegularFile(file, maxBytes);
    if (!bytes) return;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    if (doc.isObject()) values_ = doc.object();
}

bool Defaults::flush() const {
    if (file_.isEmpty()) return true;
    if (writesHeld()) {
        oweWrite(file_, [] { return instance().flush(); });
        return true;
    }
    QDir().mkpath(QFileInfo(file_).absolutePath());
    // Written beside the file, synced and renamed over it: on a full disk
    // or any other failure the old file stays whole.
    QString why;
    Opt<QString> failed;
    if (const Opt<QString> target = writeTarget(file_, why))
        failed = writePrivateFile(*target, jsonText(values_));
    else
        failed = why;
    if (!failed) {
        forgetOwed(file_);
        return true;
    }
    // Written again at the next tick, and at every one after until there is
    // room: the file then agrees with what this run uses.
    oweWrite(file_, [] { return instance().flush(); });
    // A write fails again on every change and every retry, so it is said
    // once.
    if (!std::exchange(warned_, true)) {
        std::fprintf(stderr, "설정을 저장하지 못함, 이번 실행 동안만 유지함: %s: %s\n",
                     QFile::encodeName(file_).constData(), failed->toLocal8Bit().constData());
        std::fflush(stderr);
    }
    return false;
}

void Defaults::set(const QString& key, const QJsonValue& value) {
    if (value.isUndefined()) {
        remove(key);
        return;
    }
    values_.insert(key, value);
    ++changes_;
    flush();
}

void Defaults::remove(const QString& key) {
    if (!values_.contains(key)) return;
    values_.remove(key);
    ++changes_;
    flush();
}

double Defaults::toNumber(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Double:
        return v.toDouble();
    case QJsonValue::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QJsonValue::String:
        return *leadingNumber(v.toString());
    default:
        return 0.0;
    }
}

qint64 Defaults::toInteger(const QJsonValue& v) {
    return satInt(toNumber(v));
}

bool Defaults::toBool(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        return v.toDouble() != 0;
    case QJsonValue::String: {
        const QString s = v.toString().trimmed().toLower();
        return s == u"yes"_s || s == u"true"_s || *leadingNumber(s) != 0;
    }
    default:
        return false;
    }
}

std::optional<QString> Defaults::toText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble());
    return std::nullopt;
}

std::optional<double> Defaults::number(const QString& key) const {
    if (!has(key)) return std::nullopt;
    return toNumber(values_.value(key));
}

std::optional<qint64> Defaults::integer(const QString& key) const {
    if (!has(key)) return std::nullopt;
    return toInteger(values_.value(key));
}

std::optional<bool> Defaults::boolean(const QString& key) const {
    if (!has(key)) return std::nullopt;
    return toBool(values_.value(key));
}

std::optional<QString> Defaults::string(const QString& key) const {
    if (!has(key)) return std::nullopt;
    return toText(values_.value(key));
}

std::optional<QByteArray> Defaults::data(const QString& key) const {
    const QJsonValue v = values_.value(key);
    if (!v.isObject()) return std::nullopt;
    const QJsonValue d = v.toObject().value(dataTag);
    if (!d.isString()) return std::nullopt;
    return QByteArray::fromBase64(d.toString().toLatin1());
}

void Defaults::setData(const QString& key, const QByteArray& bytes) {
    set(key, QJsonObject{{dataTag, QString::fromLatin1(bytes.toBase64())}});
}

} // namespace quill
