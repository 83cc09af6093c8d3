// Translation with the bundled dictionary: any text, the cascade with its
// templates, pieces, prefixes and numbers, and the cache.
#include "foundation/i18n.h"
#include "fuzz.h"

using namespace quill;
using namespace Qt::StringLiterals;
using namespace quill::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    I18n::reset(true, std::nullopt);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString s = fuzz::text(data, size);
    const QString out = I18n::t(s);
    // The marks around outside text go, in any language.
    QString plain = s;
    plain.remove(QChar(0x2068)).remove(QChar(0x2069));
    if (!I18n::hasHangul(s)) check(out == plain, "a text without Hangul changed", out);
    // Outside text comes back whole and as it came, whatever it holds.
    check(I18n::t(I18n::verbatim(s)) == plain, "an outside text changed",
          I18n::t(I18n::verbatim(s)));
    check(I18n::t(u"「"_s + I18n::verbatim(s) + u"」 세션을 터미널에서 이어서 열었음"_s) ==
              u"Resumed session “"_s + plain + u"” in a terminal"_s,
          "an outside text in a message changed");
    // English is at most a few times longer than the Korean it replaces.
    check(out.size() <= 16 * (s.size() + 64), "a translation out of proportion",
          QString::number(out.size()));
    check(I18n::t(s) == out, "a cached translation differs");
    check(I18n::cacheSize() <= 8001 && I18n::cacheBytes() <= 4 << 20, "the cache outgrew its caps");
    for (const QString& line : s.split(u'\n'))
        I18n::look(line, 0);
    I18n::plural(s);
    return 0;
}
