// The command file: lines and words, the number arguments, the typing of
// `set` values, and the thread addresses the commands look items up by.
#include "feed/threadref.h"
#include "fuzz.h"
#include "widget/commands.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

using namespace quill;
using namespace quill::fuzz;

namespace {

void word(const QString& w) {
    check(!w.isEmpty() && !w.contains(u' ') && !w.contains(u'\n'), "a word with a separator", w);
    const auto i = intArg(w);
    const auto r = realArg(w);
    if (r) {
        check(std::isfinite(*r), "a real that is not finite", w);
        for (QChar c : w)
            check(!c.isSpace(), "a real with a blank", w);
    }
    // Every integer is also a real, of the same value.
    if (i) check(r && *r == double(*i), "integer and real reads differ", w);
    // Stored as JSON, where 1e3 and 1000 are one number.
    const QJsonValue v = typedValue(w);
    if (i)
        check(v.isDouble() && v.toInteger() == *i, "not typed as integer", w);
    else if (r)
        check(v.isDouble() && v.toDouble() == *r, "not typed as real", w);
    else if (w == u"true"_s || w == u"false"_s)
        check(v.isBool() && v.toBool() == (w == u"true"_s), "not typed as a flag", w);
    else
        check(v.isString() && v.toString() == w, "not kept as text", w);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the file is read: strict UTF-8 or nothing.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes(data, size));
    if (!decode.hasError()) {
        const QList<Command> commands = parseCommands(text);
        check(commands.size() <= text.count(u'\n') + 1, "more commands than lines");
        for (const Command& c : commands) {
            word(c.word);
            for (const QString& a : c.args)
                word(a);
        }
    }

    const QString address = fuzz::text(data, size);
    if (const Opt<ThreadRef> ref = threadRef(address)) {
        static const QRegularExpression repo(u"\\A[A-Za-z0-9_.-]+/[A-Za-z0-9_.-]+\\z"_s);
        check(repo.match(ref->repo).hasMatch() && !ref->repo.contains(u".."_s),
              "a thread reference with a bad repository", ref->repo);
        check(ref->number >= 0, "a negative thread number");
    }
    return 0;
}
