#include "feed/document.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "foundation/workers.h"
#include "handoff/target.h"
#include "kit/buttons.h"
#include "kit/sheet.h"
#include "kit/style.h"
#include "platform/desktop.h"
#include "widget/banners.h"
#include "widget/chrome.h"
#include "widget/collectors.h"
#include "widget/widget.h"

#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace quill {

QList<Session> Widget::liveSessions() const {
    return quill::liveSessions(&snapshots());
}

void Widget::collect(Collector kind) {
    store().collect(kind);
}

void Widget::snapshotsChanged() {
    const FeedView view = feedView();
    if (rowCache_.holds(Tab::Inbox, view, this)) {
        // The feed is the same: nothing to build.
        showSnapshots();
        return;
    }
    prepareRows(AfterRows::ShowSnapshots);
}

void Widget::prepareRows(AfterRows after) {
    if (!rowPool_) {
        rowPool_ = new QThreadPool(this);
        rowPool_->setMaxThreadCount(1);
        // Fonts are kept per thread: a thread that measured cards ends
        // soon after, and what its fonts hold goes with it.
        rowPool_->setExpiryTimeout(1000);
        workers::add(rowPool_, [closing = closing_] { closing->store(true); });
    }
    // The job's own copies: the snapshots share their lists with the
    // store's, and the window is reached through a reference made here.
    auto snap = std::make_shared<const Snapshots>(snapshots());
    FeedView view = feedView();
    view.snap = snap.get();
    QList<Tab> tabs;
    for (const Tab tab : {Tab::Inbox, Tab::Sent, Tab::Team})
        if (after != AfterRows::Keep || !rowCache_.holds(tab, view, this)) tabs.append(tab);
    if (tabs.isEmpty()) return;
    view.hostRef = feedHostRef(view, this);
    const quint64 run = ++rowsRun_;
    preparingRows_ = true;
    // A large feed's cards are measured there too, at the document's width
    // now: a plan of 40,000 rows is otherwise mostly text shaping on this
    // thread. A small one is measured here in a few milliseconds, and the
    // other thread never loads fonts of its own for it.
    const double width = documentWidth();
    rowPool_->start([snap, view, tabs, after, run, width, m = M, en = I18n::en(),
                     closing = closing_, w = QPointer(this)] {
        auto built = std::make_shared<QList<QPair<Tab, QList<RowRef>>>>();
        for (const Tab tab : tabs) {
            if (closing->load()) return;
            QList<RowRef> rows = quill::rows(tab, view, nullptr);
            if (cardCount(rows) >= measureOffThreadFrom)
                measureCards(rows, width, m, en, closing.get());
            built->append({tab, std::move(rows)});
        }
        // Queued to the window's thread; never made once the window is gone.
        QMetaObject::invokeMethod(
            w.data(),
            [w, snap, view, after, run, built] {
                if (!w) return;
                if (run != w->rowsRun_) {
                    // A later build replaces this one; its rows go on the pool too.
                    w->rowPool_->start([built] { built->clear(); });
                    return;
                }
                w->preparingRows_ = false;
                // Kept for what they were built from: a render after an item
                // was read or pinned meanwhile builds its own.
                QList<QList<RowRef>> old =
                    w->rowCache_.keep(view, w.data(), std::exchange(*built, {}));
                if (after == AfterRows::ShowSnapshots)
                    w->showSnapshots();
                else if (after == AfterRows::Render && w->panelVisible())
                    w->render(true);
                // The rows replaced, and the old document's cards, are freed
                // on the pool's thread once the render's deletions are done.
                QMetaObject::invokeMethod(
                    w.data(),
                    [w, old = std::make_shared<decltype(old)>(std::move(old))]() mutable {
                        if (w)
                            w->rowPool_->start([old = std::move(old)]() mutable { old.reset(); });
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
}

void Widget::showSnapshots() {
    if (banners_) banners_->check(snapshots().feed);
    updateCounts();
    if (panelVisible() && !Sheet::current()) {
        render(true);
        if (!pinned()) fitToTarget();
    }
}

void Widget::tick() {
    // Each window hears of what changed from the store once it is read.
    store().reload();
    const Opt<QDateTime> sig = mtime(signalPath);
    if (sig != signalTime_) {
        signalTime_ = sig;
        if (Prefs::sound() && (!banners_ || !banners_->authorized())) platform::playAlertSound();
        show();
    }
    // A link counts even when it dangles, so that it is removed too.
    if (fileExists(cmdPath) || QFileInfo(cmdPath).isSymLink()) handleCommands();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (Widget* w : windows().list()) {
        if (!w->panelVisible() || w->flashUntil_ == distantPast() || now <= w->flashUntil_)
            continue;
        w->flashUntil_ = distantPast();
        w->render(true);
    }
}

void Widget::refresh() {
    refreshBtn_->hide();
    spinner_->start();
    // A failed read-all run before this refresh is what the footer reports.
    const Opt<QString> before = std::exchange(refreshFailure_, std::nullopt);
    store().refresh([w = QPointer(this), before](const Opt<QString>& failed) {
        if (!w) return;
        w->spinner_->stop();
        w->refreshBtn_->show();
        w->tick();
        if (before)
            w->flash(*before);
        else if (failed)
            w->flash(failureText(u"새로 고침 실패"_s, *failed));
        else
            w->flash(u"새로 고침 완료"_s);
    });
}

void Widget::readAll() {
    new ConfirmSheet(this, u"checkmark.circle.fill"_s, accentColor(),
                     u"알림을 모두 읽음으로 할까?"_s,
                     u"GitHub 쪽 읽음 상태도 함께 바뀌고 되돌릴 수 없음"_s, u"모두 읽음"_s, false,
                     [w = QPointer(this)] {
                         if (w) w->readAllNow();
                     });
}

void Widget::readAllNow() {
    runOut(ghPath, readAllArgs(), std::nullopt, [w = QPointer(this)](bool ok, QString text) {
        if (!w) return;
        if (!ok) w->refreshFailure_ = failureText(u"모두 읽음 실패"_s, text);
        w->refresh();
    });
}

void Widget::markRead(const Item& item) {
    store().markRead(item.key);
    // Only a numeric thread id names a thread; anything else stays local.
    if (item.thread && threadIdOK(*item.thread)) run(ghPath, markReadArgs(*item.thread));
}

} // namespace quill
