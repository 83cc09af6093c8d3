#include "feed/document.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "handoff/target.h"
#include "kit/buttons.h"
#include "kit/controls.h"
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

void Widget::prepareRows(AfterRows after) {
    if (!builder_)
        builder_ = new RowBuilder(
            [this](const RowRequest& request, QList<BuiltRows> built, AfterRows a) {
                auto old = std::make_shared<QList<RowCache::Entry>>(
                    built.isEmpty() ? QList<RowCache::Entry>()
                                    : rowCache_.keep(request.key, built));
                if (a.show)
                    showSnapshots();
                else if (a.render && panelVisible())
                    render(true);
                // The rows replaced, and the old feed they were keyed by, are
                // freed on the builder's thread once the render's deletions
                // (the old document's cards) are done; what they held, and
                // what reading new snapshots left, goes back to the system
                // from there too.
                if (!old->isEmpty() || a.show)
                    QMetaObject::invokeMethod(
                        this,
                        [this, old] {
                            builder_->dispose(std::exchange(*old, {}), platform::releaseFreeMemory);
                        },
                        Qt::QueuedConnection);
            },
            this);
    // The tab shown is ordered with its rows, unless something is searched for.
    const FeedView view = feedView();
    const Tab tab = currentTab();
    Opt<TabOrder> order;
    if (isFeedTab(tab) && search_->stringValue().isEmpty())
        order = tabOrder(tab, state(tab), quill::project(fixedProject, storedProject()), view,
                         I18n::en(), QDateTime::currentDateTimeUtc());
    builder_->request(rowRequest(snapshots(), view, this, rowCache_,
                                 {documentWidth(scroll_), M, I18n::en()}, order),
                      after);
}

void Widget::showSnapshots() {
    if (banners_) banners_->check(snapshots().feed);
    updateCounts();
    if (!panelVisible()) return;
    // The header follows at once; the list stays as it is under an open
    // dialog, and is shown anew once that goes.
    summary_->setText(summaryText(currentTab()));
    layout();
    Sheet::whenNoneOpen(this, [this] {
        if (!panelVisible()) return;
        render(true);
        if (!pinned()) fitToTarget();
    });
}

void Widget::tick() {
    // Each window hears of what changed from the store once it is read.
    store().reload();
    retryWrites();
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
                         if (!w) return;
                         runOut(ghPath, readAllArgs(), std::nullopt, [w](bool ok, QString text) {
                             if (!w) return;
                             if (!ok) w->refreshFailure_ = failureText(u"모두 읽음 실패"_s, text);
                             w->refresh();
                         });
                     });
}

void Widget::markRead(const Item& item) {
    store().markRead(item.key);
    // Only a numeric thread id names a thread; anything else stays local.
    if (item.thread && threadIdOK(*item.thread)) run(ghPath, markReadArgs(*item.thread));
}

} // namespace quill
