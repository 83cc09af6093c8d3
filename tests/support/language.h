#pragma once

#include "foundation/i18n.h"
#include "foundation/records.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

// The display language a test reads its texts in.
namespace quill::test {

// The language for the life of the object, Korean again after it; English
// reads the program's own dictionary, or `dict` when one is given.
class Language {
public:
    explicit Language(bool english, const Opt<QByteArray>& dict = std::nullopt) {
        I18n::reset(english, dict);
    }
    ~Language() { I18n::reset(false, std::nullopt); }
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;
};

// A text as the window shows it: translated in English, in either language
// without the marks that keep outside text whole.
inline QString shown(const QString& text) {
    return T(text);
}
inline Opt<QString> shown(const Opt<QString>& text) {
    return text ? Opt<QString>(T(*text)) : std::nullopt;
}

// Outside texts (names, titles, paths, another program's words) that read
// like the interface's: its separators, a bracket, a line break, a
// placeholder, and words of its dictionary. None holds a slash, which
// names of repositories split at.
inline const QStringList& outsideTexts() {
    using namespace Qt::StringLiterals;
    static const QStringList texts{
        u"quill-notes · 검색 버그"_s, u"설정 — 알림"_s, u"「열림」 · 대기"_s,
        u"팀  ·  작업 중"_s,          u"검색\n설정"_s,  u"{} · {1}"_s,
    };
    return texts;
}

// The messages `build` makes around each outside text, as they show in
// English, that do not show the text whole and the rest in English; with
// what they show. `oneLine`: the message keeps only a text's first line.
inline QStringList misread(const std::function<QString(const QString&)>& build,
                           bool oneLine = false) {
    QStringList out;
    for (const QString& text : outsideTexts()) {
        if (oneLine && text.contains(u'\n')) continue;
        const QString shown = T(build(text));
        if (!shown.contains(text) || I18n::hasHangul(QString(shown).remove(text)))
            out << text + QStringLiteral(" -> ") + shown;
    }
    return out;
}

// English for the life of the object.
class English final : public Language {
public:
    explicit English(const Opt<QByteArray>& dict = std::nullopt) : Language(true, dict) {}
};

} // namespace quill::test
