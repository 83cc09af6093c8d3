// I18n::fill against a plain form made of a regular expression and a split:
// one pass, inserted text never read again, placeholders without a capture
// left as they are.
#include "foundation/i18n.h"
#include "fuzz.h"

#include <QRegularExpression>

using namespace quill;
using namespace quill::fuzz;

namespace {

// Splits the input into a template and its captures, fills it with I18n::fill, and expects the
// same text from plainFill, a slower second implementation. A template containing {1} is filled by
// number, any other by the order of its {} marks.
QString plainFill(const QString& en, const QStringList& caps) {
    QString out;
    if (en.contains(u"{1}"_s)) {
        static const QRegularExpression re(u"\\{([1-9][0-9]*)\\}"_s);
        qsizetype from = 0;
        for (auto it = re.globalMatch(en); it.hasNext();) {
            const auto m = it.next();
            bool ok = false;
            const qint64 n = m.captured(1).toLongLong(&ok);
            // Skipping leaves from where it was, so the placeholder is copied with the text after
            // it: "{1} {9}" with the one capture "a" gives "a {9}". A number too long for qint64
            // clears ok and is kept likewise.
            if (!ok || n > caps.size()) continue;
            out += en.mid(from, m.capturedStart() - from) + caps[n - 1];
            from = m.capturedEnd();
        }
        return out + en.mid(from);
    }
    const QStringList parts = en.split(u"{}"_s);
    out = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i)
        out += (i - 1 < caps.size() ? caps[i - 1] : u"{}"_s) + parts[i];
    // Plural forms are settled only on this path, after the captures are in; the numbered path
    // returns without them.
    return I18n::plural(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> in = parts(data, size);
    const QString en = QString::fromUtf8(in.first());
    QStringList caps;
    qsizetype longest = 0;
    for (qsizetype i = 1; i < in.size() && i <= 24; ++i) {
        caps.append(QString::fromUtf8(in[i]));
        longest = std::max(longest, caps.last().size());
    }
    const QString out = I18n::fill(en, caps);
    // Each placeholder has one opening brace, so the braces bound how many captures go in.
    check(out.size() <= en.size() + en.count(u'{') * longest, "fill grew beyond its captures",
          QString::number(out.size()));
    check(out == plainFill(en, caps), "fill differs from the plain form", out);
    return 0;
}
