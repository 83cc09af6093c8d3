#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The developer command file: one command per line, words separated by
// spaces. Parsing is kept apart from the widget so it is tested as text.
namespace quill {

struct Command {
    QString word;
    QStringList args;

    bool operator==(const Command&) const = default;
};

// Lines split at line feeds, a carriage return before one ending the line
// too; words at single spaces; empty words and lines without words are
// dropped. A tab is part of a word.
QList<Command> parseCommands(const QString& text);

// A whole decimal integer with an optional sign and nothing else.
std::optional<qint64> intArg(const QString& word);
// What the C library's strtod reads in the C locale, consuming the whole
// word. Infinities and NaN (which strtod also reads) count as not parsing,
// and so does a word with a blank anywhere.
std::optional<double> realArg(const QString& word);
// The value of `set`: an integer, else a real, else a Bool for exactly
// "true" or "false", else the text itself.
QJsonValue typedValue(const QString& word);

} // namespace quill
