#pragma once

// Reads a desktop entry back as the desktop-entry rules define it, to check
// what the program writes: the keys of its [Desktop Entry] group with the
// string escapes undone, and an Exec value split into its arguments.
// Anything the rules do not allow gives none.
#include "foundation/records.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quill::test {

// \s \n \t \r \\ undone; any other escape, or a control character, is none.
inline Opt<QString> desktopString(QStringView raw) {
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i == raw.size()) return std::nullopt;
        switch (raw[i].unicode()) {
        case u's':
            out += u' ';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// The [Desktop Entry] group's keys and their unescaped values; none for a
// line that is neither empty, a comment, a group header nor KEY=VALUE, for a
// key given twice, or for text that is not UTF-8.
inline Opt<QMap<QString, QString>> desktopEntryKeys(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) return std::nullopt;
    QMap<QString, QString> keys;
    bool inEntry = false, seenEntry = false;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) return std::nullopt;
            inEntry = line == u"[Desktop Entry]";
            if (inEntry && seenEntry) return std::nullopt;
            seenEntry = seenEntry || inEntry;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) return std::nullopt;
        const QString key = line.first(eq).trimmed().toString();
        for (const QChar c : key)
            if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'-') return std::nullopt;
        const QStringView rawValue = line.sliced(eq + 1).trimmed();
        const Opt<QString> value = desktopString(rawValue);
        if (!value) return std::nullopt;
        if (!inEntry) continue;
        if (keys.contains(key)) return std::nullopt;
        keys.insert(key, *value);
    }
    if (!seenEntry) return std::nullopt;
    return keys;
}

// An Exec value (string escapes already undone) as its arguments: quoted
// ones with \" \` \$ \\ undone, unquoted ones free of reserved characters;
// "%%" is a literal "%" and no other field code is taken.
inline Opt<QStringList> desktopExecArgs(QStringView exec) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    auto fieldCodes = [](const QString& arg) -> Opt<QString> {
        QString out;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] != u'%') {
                out += arg[i];
                continue;
            }
            if (i + 1 == arg.size() || arg[i + 1] != u'%') return std::nullopt;
            out += u'%';
            ++i;
        }
        return out;
    };
    QStringList args;
    qsizetype i = 0;
    while (i < exec.size()) {
        if (exec[i] == u' ') {
            ++i;
            continue;
        }
        QString arg;
        if (exec[i] == u'"') {
            for (++i;; ++i) {
                if (i == exec.size()) return std::nullopt;
                const QChar c = exec[i];
                if (c == u'"') break;
                if (c == u'\\') {
                    if (++i == exec.size()) return std::nullopt;
                    if (!QStringView(u"\"`$\\").contains(exec[i])) return std::nullopt;
                }
                arg += exec[i];
            }
            ++i;
            if (i < exec.size() && exec[i] != u' ') return std::nullopt;
        } else {
            for (; i < exec.size() && exec[i] != u' '; ++i) {
                if (reserved.contains(exec[i])) return std::nullopt;
                arg += exec[i];
            }
        }
        const Opt<QString> expanded = fieldCodes(arg);
        if (!expanded) return std::nullopt;
        args.append(*expanded);
    }
    return args;
}

} // namespace quill::test
