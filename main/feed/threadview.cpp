/*
 * Loads GitHub threads in the background and shows them as dialogs over the feed. showThread
 * parses an address, has readThread collect the answers, and opens threadDialog once the sheet can
 * be built; showOpenThreads does the same with a single read, and its rows lead back to showThread
 * through the host. The host may be gone by the time an answer or a click arrives, so callbacks
 * hold a HostRef and test it before calling the host. Each dialog's buttons share one pointer to
 * it, which is filled in after the dialog is built.
 */
#include "threadview.h"

#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/buttons.h"
#include "kit/infosheet.h"

#include <QPointer>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Called when the answers are in, not when the reads start, so the ages are right for the moment
// the dialog opens.
ThreadInput inputFor(const QString& me) {
    return {me, QDateTime::currentDateTime(), I18n::en()};
}

// Translates part by part in the same order, turning each SysColor into the Tint the dialog takes.
// A pair without a colour stays without one.
QList<InfoPart> partsOf(const QList<ThreadPart>& parts) {
    QList<InfoPart> out;
    for (const ThreadPart& p : parts) {
        switch (p.kind) {
        case ThreadPart::Kind::Pairs: {
            InfoPairs pairs{p.title, {}};
            for (const ThreadPair& r : p.pairs)
                pairs.rows.append(
                    {r.key, r.value, r.color ? Opt<Tint>(Tint(*r.color)) : std::nullopt});
            out.append(pairs);
            break;
        }
        case ThreadPart::Kind::Messages: {
            InfoMessages m{p.title, {}};
            for (const ThreadMsg& msg : p.messages)
                m.messages.append(
                    {msg.who, msg.when, msg.badge, Tint(msg.color), msg.sub, msg.text});
            out.append(m);
            break;
        }
        case ThreadPart::Kind::Note:
            out.append(InfoNote{p.note});
            break;
        }
    }
    return out;
}

// The dialog a button closes, set once it exists.
using SelfRef = std::shared_ptr<QPointer<Sheet>>;

// The QPointer turns null when the dialog is destroyed, so a late or second call does nothing.
void closeSelf(const SelfRef& self) {
    if (*self) (*self)->close(CloseReason::Done);
}

} // namespace

// Starts all reads at once and calls `done` after the last answer, whichever that is. Failed reads
// count down too, so one failure does not hold the others back. The callbacks share the Join,
// which keeps the partial answers alive after this function has returned.
void readThread(const ThreadRef& ref, std::function<void(const ThreadReads&)> done) {
    struct Join {
        ThreadReads reads;
        qsizetype pending = 0;
        std::function<void(const ThreadReads&)> done;
    };
    const QList<ThreadRead> list = threadReads(ref);
    auto join = std::make_shared<Join>();
    // Set to the full number, 2 for an issue or 5 for a pull request, before the first read
    // starts. Counting up inside the loop could reach zero early if an answer came before the next
    // read was added.
    join->pending = list.size();
    join->done = std::move(done);
    // Every answer arrives on the main thread, so the slots need no lock.
    for (const ThreadRead& r : list)
        ghJSON({r.path}, [join, slot = r.slot](Opt<QJsonDocument> value, QString output) {
            // Stored before the countdown, so that `done` also sees the last answer.
            storeRead(join->reads, slot, value, output);
            if (--join->pending == 0) join->done(join->reads);
        });
}

void showThread(FeedHost* host, const QString& url, const Opt<Item>& item, const QString& me) {
    const Opt<ThreadRef> ref = threadRef(url);
    // An address that names no thread goes to the browser instead. This comes before the host
    // test, so it happens without a host too.
    if (!ref) {
        openWebFrom(host, url);
        return;
    }
    if (!host) return;
    host->ensureShown();
    host->flash(threadLoadingText(*ref, me));
    readThread(*ref, [h = HostRef(host), url, ref = *ref, item, me](const ThreadReads& reads) {
        FeedHost* host = h.get();
        // The feed may have been closed while the reads ran; the result is then dropped.
        if (!host) return;
        const Opt<ThreadSheet> sheet = threadSheet(ref, reads, inputFor(me));
        if (!sheet) {
            host->flash(loadFailedText(reads.error));
            return;
        }
        // Only after the sheet could be built, so an item whose thread failed to load stays
        // unread. There is no item when the thread was opened from the list of open threads.
        if (item) host->markRead(*item);
        threadDialog(host, url, ref, *sheet, item);
    });
}

InfoSheet* threadDialog(FeedHost* host, const QString& url, const ThreadRef& ref,
                        const ThreadSheet& sheet, const Opt<Item>& item) {
    // The buttons are made before the dialog they close, so they capture this still empty holder,
    // which is filled once the dialog exists. The QPointer inside does not own the dialog, so the
    // buttons never keep it alive.
    const SelfRef self = std::make_shared<QPointer<Sheet>>();
    const HostRef h(host);
    // The plain title for the reply and review forms, without the "#number" that sheet.title puts
    // in front.
    const QString title = sheet.threadTitle;
    QList<FilledButton*> buttons;
    buttons << new FilledButton(u"답글"_s, false, [self, h, url, ref, title, item] {
        // The dialog closes before the form opens. Everything needed afterwards was captured by
        // value, so it does not depend on the dialog or on this function's arguments.
        closeSelf(self);
        if (h) h->composeComment(url, ref.repo, title, std::nullopt, item);
    });
    if (sheet.reviewable)
        buttons << new FilledButton(u"리뷰"_s, false, [self, h, url, ref, title, item] {
            closeSelf(self);
            if (h) h->composeReview(url, ref.repo, title, item);
        });
    buttons << new FilledButton(u"GitHub에서 열기"_s, false,
                                [self, h, url] { openWebIn(*self, h.get(), url); });
    buttons << new FilledButton(u"닫기"_s, true, [self] { closeSelf(self); });
    auto* s = new InfoSheet(host ? host->sheetHost() : nullptr, sheet.symbol, Tint(sheet.color),
                            sheet.title, sheet.sub, partsOf(sheet.parts), buttons, true);
    *self = s;
    return s;
}

void showOpenThreads(FeedHost* host, const QString& repo, const QString& me) {
    // A name that could lead gh to another endpoint is never read.
    const Opt<QString> path = openThreadsPath(repo);
    // A refused name ends here without any message, before the feed is brought up.
    if (!host || !path) return;
    host->ensureShown();
    host->flash(openThreadsLoadingText(repo, me));
    ghJSON({*path}, [h = HostRef(host), repo, me](Opt<QJsonDocument> value, QString output) {
        FeedHost* host = h.get();
        if (!host) return;
        const Opt<QList<QJsonObject>> list = objectList(value);
        // Only a failed read or an answer of the wrong shape stops here. An empty array is a valid
        // answer and opens the dialog with both counts at 0.
        if (!list) {
            host->flash(loadFailedText(output));
            return;
        }
        openThreadsDialog(host, repo, me, openThreads(*list, inputFor(me)));
    });
}

InfoSheet* openThreadsDialog(FeedHost* host, const QString& repo, const QString& me,
                             const OpenThreads& list) {
    const SelfRef self = std::make_shared<QPointer<Sheet>>();
    const HostRef h(host);
    // The reference capture is fine because the helper runs only within this function. The row
    // callbacks live longer, so they copy the holder, the host reference and the address.
    auto actions = [&](const QString& title, const QList<OpenThreadRow>& rows) {
        InfoActions part{title + QString::number(rows.size()), {}};
        for (const OpenThreadRow& r : rows)
            part.rows.append({r.title, r.detail, Tint(r.color), [self, h, url = r.url] {
                                  // Closed first, so no dialog is open while the thread loads.
                                  closeSelf(self);
                                  // Goes through the host with no item, so opening a thread from
                                  // this list marks nothing in the feed as read.
                                  if (h) h->showThread(url, std::nullopt);
                              }});
        return part;
    };
    QList<InfoPart> parts{actions(u"열린 PR "_s, list.pulls),
                          actions(u"열린 이슈 "_s, list.issues)};
    // Both titled sections are there even when empty; the note is added only when neither has a
    // row.
    if (list.pulls.isEmpty() && list.issues.isEmpty())
        parts.append(InfoNote{u"열린 PR·이슈 없음"_s});
    QList<FilledButton*> buttons;
    buttons << new FilledButton(u"GitHub에서 열기"_s, false,
                                [self, h, repo] { openWebIn(*self, h.get(), pullsPage(repo)); });
    buttons << new FilledButton(u"닫기"_s, true, [self] { closeSelf(self); });
    auto* s = new InfoSheet(host ? host->sheetHost() : nullptr, u"text.bubble.fill"_s,
                            Tint(projectColor(repo)), shortRepo(repo, me),
                            u"열린 PR·이슈 · 누르면 본문·댓글·리뷰"_s, parts, buttons, true);
    *self = s;
    return s;
}

} // namespace quill
