// Translation with the bundled dictionary: any text, the cascade with its
// templates, pieces, prefixes and numbers, and the cache.
#include "foundation/i18n.h"
#include "fuzz.h"

using namespace quill;
using namespace quill::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    I18n::reset(true, std::nullopt);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString s = fuzz::text(data, size);
    const QString out = I18n::t(s);
    if (!I18n::hasHangul(s)) check(out == s, "a text without Hangul changed", out);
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
