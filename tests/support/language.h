#pragma once

#include "foundation/i18n.h"
#include "foundation/records.h"

#include <QByteArray>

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

// English for the life of the object.
class English final : public Language {
public:
    explicit English(const Opt<QByteArray>& dict = std::nullopt) : Language(true, dict) {}
};

} // namespace quill::test
