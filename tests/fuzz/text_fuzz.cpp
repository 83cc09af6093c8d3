// The preview and detail texts of cards: cleanBody against its plain form,
// cleanMD, the grapheme helpers and the style lookups.
#include "foundation/process.h"
#include "foundation/text.h"
#include "fuzz.h"
#include "reference.h"

using namespace quill;
using namespace quill::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString s = fuzz::text(data, size);

    const QString body = cleanBody(s);
    // The plain form is quadratic; inputs stay short enough here.
    if (s.size() <= 16384)
        check(body == test::cleanBodyByReplace(s), "cleanBody differs from the repeated replace",
              s);
    check(!body.contains(u'\n') && !body.contains(u"  "_s), "cleanBody left a break or a pair",
          body);

    const qsizetype limit = size ? data[0] : 0;
    const QString md = cleanMD(s, limit);
    check(!md.contains(u'\r'), "cleanMD left a carriage return", md);
    check(graphemeCount(md) <= limit + 2, "cleanMD over its limit", md);
    check(cleanMD(s, -1).isEmpty() || cleanMD(s, -1) == u" …"_s, "a negative limit kept text");

    const QString left = graphemeLeft(s, limit);
    check(s.startsWith(left), "graphemeLeft is not a prefix");
    check(left.isEmpty() || left.size() == s.size() || !left.back().isHighSurrogate() ||
              !s.at(left.size()).isLowSurrogate(),
          "graphemeLeft cut a surrogate pair", s);
    if (limit >= graphemeCount(s)) check(left == s, "graphemeLeft shortened a short text", s);
    check(graphemeCount(s) <= s.size(), "more clusters than code units");

    projectColor(s);
    kindStyle(s, s, s);
    permName(s);
    permColor(s);
    shortRepo(s, u"me"_s);
    if (validLogin(s)) check(!s.contains(u'\n') && s.size() <= 39, "a login with a line feed", s);
    if (validBranch(s)) {
        check(!s.contains(u'\n') && !s.contains(u".."_s), "a bad branch", s);
        // git's rules: no option, no empty part, no part hidden or locked.
        check(!s.startsWith(u'-') && !s.endsWith(u'.') && s != u"HEAD"_s, "a bad branch", s);
        for (const QString& part : s.split(u'/'))
            check(!part.isEmpty() && !part.startsWith(u'.') && !part.endsWith(u".lock"_s),
                  "a bad branch part", s);
    }
    return 0;
}
