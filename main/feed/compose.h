#pragma once

#include "feed/threadref.h"
#include "foundation/records.h"

#include <QMap>
#include <QString>
#include <QStringList>

// What the reply and review forms show and send, without the forms.
namespace quill {

// The body on one line, markup gone, in quotation marks, with its author.
QString quoteOf(const QString& body, const Opt<QString>& who);
// The item's quote when it has a body.
Opt<QString> itemQuote(const Item& item);

// The form's context box: the title and the quote that are present, or
// none when neither says anything.
Opt<QString> replyContext(const Opt<QString>& title, const Opt<QString>& quote);
QString replySubtitle(const ThreadRef& ref, const QString& me);
QString reviewSubtitle(const ThreadRef& ref, const QString& me);

// The review form's segments: label, then the event sent.
QList<std::pair<QString, QString>> reviewChoices();

// A command for gh, or the reason it is not sent. Fields always go with
// -f, so a text beginning with "@" stays text and never names a file.
struct GhSend {
    QStringList args{};
    QString refusal{};
    bool ok() const { return refusal.isEmpty(); }
};
// From the form's values: "body" (trimmed) and, for a review, "choice".
GhSend replySend(const ThreadRef& ref, const QMap<QString, QString>& values);
GhSend reviewSend(const ThreadRef& ref, const QMap<QString, QString>& values);

QString replySentText(const ThreadRef& ref, const QString& me);
QString reviewSentText(const ThreadRef& ref, const QString& me);

} // namespace quill
