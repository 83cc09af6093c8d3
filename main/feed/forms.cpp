/*
 * Opens the sheets for replying to a thread and for reviewing a pull request. The overloads that
 * take an item unpack it and pass on to those that take an address, which parse it, show the
 * window, build the sheet and set its draft key. On sending, the form's values become a gh command
 * through replySend or reviewSend, and send() runs it and reports to the form and the window. Both
 * are held weakly during that run, since either can vanish before gh finishes.
 */
#include "forms.h"

#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "kit/formsheet.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Refused sends stay in the form; a failed command shows its output there
// and may be sent again. A success closes the form, says so in the footer,
// marks the item read and has the collector pick the change up.
void send(FormSheet* form, const GhSend& cmd, const HostRef<FeedHost>& host, const Opt<Item>& item,
          const QString& doneText) {
    // A refusal is settled before the form turns busy, so gh never starts for it.
    if (!cmd.ok()) {
        form->fail(cmd.refusal);
        return;
    }
    form->busy(true);
    runOut(ghPath, cmd.args, std::nullopt,
           [f = QPointer<FormSheet>(form), host, item, doneText](bool ok, const QString& out) {
               if (!ok) {
                   if (f) f->fail(verbatim(out));
                   return;
               }
               if (f) f->close(CloseReason::Done);
               // GitHub has accepted the text by now, so the item is marked read and the collector
               // runs even if the form was closed meanwhile.
               FeedHost* h = host.get();
               if (!h) return;
               h->flash(doneText);
               if (item) h->markRead(*item);
               h->collect(Collector::Gh);
           });
}

} // namespace

FormSheet* composeComment(FeedHost* host, const Item& item, const QString& me) {
    return composeComment(host, item.url, item.repo, item.title, itemQuote(item), item, me);
}

FormSheet* composeComment(FeedHost* host, const QString& url, const QString& repo,
                          const Opt<QString>& title, const Opt<QString>& quote,
                          const Opt<Item>& item, const QString& me) {
    const Opt<ThreadRef> ref = threadRef(url);
    // An address that parses to no thread stops here, before the window is brought up for nothing.
    if (!ref || !host) return nullptr;
    host->ensureShown();
    const HostRef h(host);
    auto* form = new FormSheet(
        host->sheetHost(), u"arrowshape.turn.up.left.fill"_s, Tint(SysColor::Blue), u"답글 달기"_s,
        replySubtitle(*ref, me), repo, replyContext(title, quote), {}, {}, u"답글"_s, QString(),
        u"마크다운 사용 가능"_s, u"보내면 내 계정으로 GitHub에 댓글이 올라감"_s, u"답글 보내기"_s,
        [ref = *ref, h, item, me](FormSheet* form, const FormSheet::Values& values) {
            send(form, replySend(ref, values), h, item, replySentText(ref, me));
        });
    // The prefix keeps this draft apart from the review draft of the same address.
    form->keepDraft(u"reply "_s + url);
    return form;
}

FormSheet* composeReview(FeedHost* host, const Item& item, const QString& me) {
    return composeReview(host, item.url, item.repo, item.title, item, me);
}

FormSheet* composeReview(FeedHost* host, const QString& url, const QString& repo,
                         const Opt<QString>& title, const Opt<Item>& item, const QString& me) {
    const Opt<ThreadRef> ref = threadRef(url);
    // isPR is read only after ref is known to hold a value; the order of these tests matters.
    if (!ref || !ref->isPR || !host) return nullptr;
    host->ensureShown();
    const HostRef h(host);
    auto* form =
        new FormSheet(host->sheetHost(), u"checkmark.bubble.fill"_s, Tint(SysColor::Green),
                      u"리뷰 남기기"_s, reviewSubtitle(*ref, me), repo, title, reviewChoices(), {},
                      u"리뷰 내용"_s, QString(), u"승인은 비워도 됨 · 의견·수정 요청은 내용 필요"_s,
                      u"내 PR 에는 승인·수정 요청을 할 수 없음 (GitHub 규칙)"_s, u"리뷰 보내기"_s,
                      [ref = *ref, h, item, me](FormSheet* form, const FormSheet::Values& values) {
                          send(form, reviewSend(ref, values), h, item, reviewSentText(ref, me));
                      });
    form->keepDraft(u"review "_s + url);
    return form;
}

} // namespace quill
