#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

// Korean-to-English translation of interface texts at run time.
namespace quill::I18n {

struct Tpl {
    QRegularExpression re;
    QString en;
    int lit = 0;
    bool sep = false;
};

bool en();
bool hangul(char32_t scalar);
bool hasHangul(const QString& s);

// Text from outside (a name, a title, a path, a login, a line another
// program wrote) set into an interface text: t() keeps it whole and as it
// came, so no separator, line or dictionary entry inside it is read as the
// interface's. It travels between Unicode's first-strong and pop
// directional isolates, which t() takes out in either language and which
// show nothing should the text reach the screen another way.
QString verbatim(const QString& text);

QString t(const QString& s, int depth = 0);
QString look(const QString& s, int depth);
QString fill(const QString& en, const QStringList& captures);
QString plural(const QString& s);

// Writes the lang file for the collectors; owed when that fails.
void install();

// Tests: replace the language and the dictionary, dropping every derived value.
void reset(std::optional<bool> english, std::optional<QByteArray> dictJson);
int cacheSize();
qsizetype cacheBytes();

} // namespace quill::I18n

namespace quill {
inline QString T(const QString& s) {
    return I18n::t(s);
}
inline QString verbatim(const QString& s) {
    return I18n::verbatim(s);
}
QStringList T(const QStringList& list);
} // namespace quill
