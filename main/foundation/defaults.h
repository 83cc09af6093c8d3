#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace quill {

// The typed preference store: one JSON object, rewritten atomically on every
// set, so neither a kill nor a full disk loses a setting. JSON keeps false, absent and text
// apart and takes keys with "/" as they are.
class Defaults final {
public:
    static Defaults& instance();

    // Points the store at a file and loads it; an empty path keeps it in memory.
    void open(const QString& file);
    QString file() const { return file_; }
    // $XDG_CONFIG_HOME (or ~/.config) / team.trondel.quillmere / defaults.json
    static QString standardFile();

    bool has(const QString& key) const { return values_.contains(key); }
    QJsonValue object(const QString& key) const { return values_.value(key); }
    // An undefined value removes the key.
    void set(const QString& key, const QJsonValue& value);
    void remove(const QString& key);

    // The store's own conversions of whatever object it holds.
    std::optional<double> number(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    void setData(const QString& key, const QByteArray& bytes);

    QStringList keys() const { return values_.keys(); }
    // Counts the changes: what was made from the values may be kept while it
    // stays the same.
    quint64 changes() const { return changes_; }

    // The conversions the getters apply to whatever value is stored.
    static double toNumber(const QJsonValue& v);
    static qint64 toInteger(const QJsonValue& v);
    static bool toBool(const QJsonValue& v);
    static std::optional<QString> toText(const QJsonValue& v);
    // Writes the store now (every set already does; kept for the relaunch).
    // False when the file could not be written: the old one is kept whole,
    // the values stay in memory, the write is owed (retryWrites) and the
    // first failure is told on stderr. A link is written through only when
    // it leads to a regular file. While writes are held the write is owed.
    bool flush() const;

private:
    Defaults() = default;
    QString file_;
    QJsonObject values_;
    quint64 changes_ = 0;
    mutable bool warned_ = false;
};

inline Defaults& defaults() {
    return Defaults::instance();
}

} // namespace quill
