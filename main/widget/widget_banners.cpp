#include "foundation/process.h"
#include "handoff/menu.h"
#include "kit/tabbar.h"
#include "widget/widget.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace quill {

void Widget::answerBanner(const QString& key, const QString& action) {
    Opt<Item> found;
    if (snapshots().feed) {
        for (const Item& i : snapshots().feed->unread) {
            if (i.key == key) {
                found = i;
                break;
            }
        }
    }
    if (!found) {
        show();
        return;
    }
    const Item item = *found;
    if (action == u"continue"_s) {
        handOffFirst(item, handoffContext(snapshots(), item.repo), this);
        return;
    }
    if (action == u"ai"_s) {
        show();
        writeTask(item, handoffContext(snapshots(), item.repo), this);
        return;
    }
    if (action == u"open"_s) {
        // Read once a browser took it. When none did, the window comes up
        // to say so: the banner that was clicked has gone.
        openWeb(item.url, [w = QPointer<Widget>(this), item](WebOpen how) {
            if (!w) return;
            if (how != WebOpen::Failed) {
                w->markRead(item);
                return;
            }
            w->ensureShown();
            w->flash(webOpenFailedText(item.url));
        });
        return;
    }
    // The banner itself: show the row selected on the inbox.
    selectedKey_ = key;
    if (currentTab() != Tab::Inbox) {
        tabBar_->setSelected(tabIndex(Tab::Inbox));
        tabBar_->update();
    }
    show();
    QTimer::singleShot(selectionHoldMs_, this, [this, key] {
        // A later click owns the selection now.
        if (selectedKey_ != key) return;
        selectedKey_.reset();
        render(true);
    });
}

} // namespace quill
