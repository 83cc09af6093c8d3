/*
 * Forwards the widget's feed actions to the free functions of the same names, adding the widget as
 * host and, for most, the user's login. The quill:: prefix is needed throughout: inside a member,
 * the bare name would find the member itself.
 */
#include "feed/forms.h"
#include "feed/itemmenus.h"
#include "feed/prform.h"
#include "feed/threadview.h"
#include "foundation/app.h"
#include "widget/widget.h"

namespace quill {

void Widget::composeComment(const Item& item) {
    ensureShown();
    quill::composeComment(this, item, meLogin());
}

void Widget::composeComment(const QString& url, const QString& repo, const Opt<QString>& title,
                            const Opt<QString>& quote, const Opt<Item>& item) {
    ensureShown();
    quill::composeComment(this, url, repo, title, quote, item, meLogin());
}

void Widget::composeReview(const QString& url, const QString& repo, const Opt<QString>& title,
                           const Opt<Item>& item) {
    ensureShown();
    quill::composeReview(this, url, repo, title, item, meLogin());
}

// Unlike the comment, review and thread calls, this one does not bring the panel up first.
void Widget::composePR(const QString& dir, const QString& repo, const Opt<QString>& branch,
                       const QString& name) {
    quill::composePR(dir, repo, branch, name, this);
}

void Widget::showThread(const QString& url, const Opt<Item>& item) {
    ensureShown();
    quill::showThread(this, url, item, meLogin());
}

void Widget::showOpenThreads(const QString& repo) {
    ensureShown();
    quill::showOpenThreads(this, repo, meLogin());
}

// Built from the feed view at the time of the call, so a menu opened later needs a new call.
Menu Widget::notifMenu(const Item& item) {
    return quill::notifMenu(item, feedView(), this);
}

} // namespace quill
