/*
 * Turns a thread reference and a form's values into the texts the reply and review forms show and
 * into argument lists for gh. itemQuote builds on quoteOf, and the subtitles and sent messages
 * share numbered(). The two send functions return either arguments or a refusal with no arguments,
 * so ok() has to be tested before args is used. No state is kept and no process is started here.
 */
#include "compose.h"

#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/text.h"

using namespace Qt::StringLiterals;

namespace quill {

namespace {

QString numbered(const ThreadRef& ref, const QString& me) {
    return shortRepo(ref.repo, me) + u" #"_s + QString::number(ref.number);
}

} // namespace

QString quoteOf(const QString& body, const Opt<QString>& who) {
    QString q = u"\u201c"_s + cleanBody(body) + u"\u201d"_s;
    if (who) q += u" — "_s + *who;
    return q;
}

Opt<QString> itemQuote(const Item& item) {
    if (!item.body) return std::nullopt;
    return quoteOf(*item.body, item.who);
}

Opt<QString> replyContext(const Opt<QString>& title, const Opt<QString>& quote) {
    // An empty string counts as absent, so an empty title with a quote gives the quote alone,
    // without a leading line break.
    QStringList parts;
    // The item's own words, shown as they are.
    for (const Opt<QString>& part : {title, quote})
        if (part && !part->isEmpty()) parts.append(verbatim(*part));
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(u'\n');
}

QString replySubtitle(const ThreadRef& ref, const QString& me) {
    return numbered(ref, me) + u" · GitHub에 바로 올라감"_s;
}

QString reviewSubtitle(const ThreadRef& ref, const QString& me) {
    return numbered(ref, me);
}

QList<std::pair<QString, QString>> reviewChoices() {
    return {{u"의견"_s, u"COMMENT"_s},
            {u"승인"_s, u"APPROVE"_s},
            {u"수정 요청"_s, u"REQUEST_CHANGES"_s}};
}

GhSend replySend(const ThreadRef& ref, const QMap<QString, QString>& values) {
    const QString body = values.value(u"body"_s).trimmed();
    if (body.isEmpty()) return {{}, u"답글 내용을 적어 줘"_s};
    // The issues endpoint takes comments on pull requests too.
    return {{u"api"_s,
             u"repos/"_s + ref.repo + u"/issues/"_s + QString::number(ref.number) + u"/comments"_s,
             u"-f"_s, u"body="_s + body, u"-q"_s, u".html_url"_s}};
}

GhSend reviewSend(const ThreadRef& ref, const QMap<QString, QString>& values) {
    const QString event = values.value(u"choice"_s, u"COMMENT"_s);
    const QString body = values.value(u"body"_s).trimmed();
    // An approval may go without words; the other events may not. The body is trimmed first, so
    // one of blanks alone is refused too.
    if (event != u"APPROVE"_s && body.isEmpty()) return {{}, u"의견·수정 요청은 내용을 적어 줘"_s};
    QStringList args{u"api"_s,
                     u"repos/"_s + ref.repo + u"/pulls/"_s + QString::number(ref.number) +
                         u"/reviews"_s,
                     u"-f"_s, u"event="_s + event};
    // A wordless approval leaves the field out instead of sending an empty one.
    if (!body.isEmpty()) args << u"-f"_s << u"body="_s + body;
    args << u"-q"_s << u".html_url"_s;
    return {args};
}

QString replySentText(const ThreadRef& ref, const QString& me) {
    return u"답글을 올렸음 · "_s + numbered(ref, me);
}

QString reviewSentText(const ThreadRef& ref, const QString& me) {
    return u"리뷰를 올렸음 · "_s + numbered(ref, me);
}

} // namespace quill
