// Dates and numbers from the snapshots: parseDate, the age and clock texts,
// dateFromEpoch and fmtTok.
#include "foundation/harness.h"
#include "foundation/text.h"
#include "fuzz.h"

#include <QRegularExpression>
#include <cstring>

using namespace quill;
using namespace quill::fuzz;

namespace {

// The input is used twice: whole, as text for parseDate, and by its leading bytes, as a double for
// dateFromEpoch and fmtTok. Dates from both go through texts(), which drops what the formatters
// return, so it only shows that they survive the date in either language.
void texts(const QDateTime& d, const QDateTime& now, qint64 style) {
    for (bool en : {false, true}) {
        relTime(d, now, en);
        clockTime(d, now, en);
        stampTime(d, now, en, style);
        fullTime(d, now, en);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString s = fuzz::text(data, size);
    // Fixed rather than read from the clock, so a kept input replays the same way.
    const QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    if (const Opt<QDateTime> d = parseDate(s)) {
        static const QRegularExpression shape(u"\\A[0-9T:.Z+-]+\\z"_s);
        check(shape.match(s).hasMatch(), "a date with other characters", s);
        check(d->isValid(), "an invalid date accepted", s);
        // Written back in UTC with milliseconds, it reads as the same instant.
        const QString back = d->toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzzZ"_s);
        const Opt<QDateTime> again = parseDate(back);
        check(again && again->toMSecsSinceEpoch() == d->toMSecsSinceEpoch(),
              "a date does not read back", s + u" → "_s + back);
        // The size picks style 0, 1 or 2. The next two calls move now instead: 59 seconds after
        // the date, then 400 days before it, which puts the date in the future.
        texts(*d, now, size % 3);
        texts(*d, d->addSecs(59), 0);
        texts(*d, d->addDays(-400), 2);
    }

    if (size >= sizeof(double)) {
        double v = 0;
        // Copied because data need not be aligned for a double. Any bit pattern can come out, NaN
        // and the infinities included.
        std::memcpy(&v, data, sizeof v);
        const QDateTime d = dateFromEpoch(v);
        check(d.isValid(), "dateFromEpoch gave an invalid date", QString::number(v));
        texts(d, now, 0);
        const QString tok = fmtTok(v);
        static const QRegularExpression shape(u"\\A[0-9]{1,4}(\\.[0-9])?[KMB]?\\z"_s);
        check(shape.match(tok).hasMatch(), "fmtTok out of shape", tok);
        // The longest text the shape allows, such as 1234.5K, has 7 characters.
        check(tok.size() <= 7, "fmtTok too long", tok);
    }
    return 0;
}
