#include "feed/document.h"
#include "feed/docview.h"
#include "feed/folds.h"
#include "feed/rows.h"
#include "feed/sections.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/buttons.h"
#include "kit/card.h"
#include "kit/controls.h"
#include "kit/sheet.h"
#include "kit/style.h"
#include "kit/tabbar.h"
#include "platform/desktop.h"
#include "projects/counts.h"
#include "projects/matching.h"
#include "projects/tabstate.h"
#include "widget/chrome.h"
#include "widget/widget.h"

#include <QEvent>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Tells of each new size of the scroll view, including the one a render
// made while its window was hidden sees once it is shown (sizes reach child
// views only then).
class FeedSizeWatch final : public QObject {
public:
    FeedSizeWatch(QScrollArea* scroll, std::function<void()> changed)
        : QObject(scroll), changed_(std::move(changed)) {
        scroll->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

} // namespace

FeedView Widget::feedView() const {
    FeedView v;
    v.snap = &snapshots();
    v.me = meLogin();
    v.read = store().read();
    v.pins = PinStore::items();
    v.selected = selectedKey_;
    return v;
}

void Widget::render(bool keepScroll) {
    const Tab tab = currentTab();
    // Every preference write rewrites the file; the tab rarely changes.
    if (defaults().integer(windowKey(u"tab"_s)) != tabIndex(tab))
        defaults().set(windowKey(u"tab"_s), tabIndex(tab));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const TabState st = state(tab);
    const Opt<QString> stored = storedProject();
    const Opt<QString> scope = quill::project(fixedProject, stored);
    const FeedView view = feedView();
    const MeasuredAt at{documentWidth(scroll_), M, I18n::en()};

    // A feed tab's rows come from the cache; a large feed's are built and
    // measured off this thread, and until they are there the tab shows the
    // rows it kept, or says it is preparing them; never another tab's.
    QList<RowRef> all;
    quint64 serial = 0;
    bool preparing = false;
    // Measured off this thread for the width now: the plan reads the heights.
    bool measured = false;
    if (isFeedTab(tab)) {
        const RowCache::Entry* held = rowCache_.find(tab);
        const bool reading = store().feedComing();
        switch (rowsNow(reading || rowsOffThread(snapshots()), held,
                        held && held->key == RowCache::keyOf(view, this),
                        held && (!held->measured || *held->measured == at), shown_.tab == tab)) {
        case RowsNow::Here:
            all = rowCache_.rows(tab, view, this, {});
            serial = rowCache_.find(tab)->serial;
            break;
        case RowsNow::KeptForNow:
            prepareRows({.render = true});
            [[fallthrough]];
        case RowsNow::Kept:
            all = held->rows;
            serial = held->serial;
            measured = held->measured.has_value();
            break;
        case RowsNow::Wait:
            prepareRows({.render = true});
            return;
        case RowsNow::Prepare:
            // The store's first read asks for the rows once it is taken.
            if (!reading) prepareRows({.render = true});
            preparing = true;
            break;
        }
    } else {
        OtherRows others;
        fillLocalRows(others);
        fillProjectRows(others);
        all = rowCache_.rows(tab, view, this, others);
    }

    updateCounts();
    layout();

    // The viewport's own size lags behind a layout done while hidden; the
    // scroll view's is current. The scroll bar's gutter is always kept so
    // the width does not depend on the document's height.
    const double viewH = scroll_->maximumViewportSize().height();
    const QString rawSearch = search_->stringValue();
    const QList<PanelSource> panels = preparing ? QList<PanelSource>() : topPanels(tab);
    DocKey key{tab,
               serial,
               st,
               rawSearch,
               scope,
               readFolds(),
               at,
               viewH,
               now.toSecsSinceEpoch() / 60,
               defaults().changes()};
    if (cards_.document() && shown_.key == key) {
        // Nothing the document is made from changed: it stays, scrolled as
        // a render scrolls.
        contentHeight_ = shown_.contentHeight;
        QScrollBar* bar = scroll_->verticalScrollBar();
        bar->setValue(int(std::lround(scrollTarget(
            keepScroll, bar->value(), cards_.document()->height(), viewH, shown_.selectedY))));
    } else {
        // Filtered and ordered with the rows when nothing is searched for and
        // nothing changed since; else here.
        const TabOrder order = tabOrder(tab, st, scope, view, I18n::en(), now);
        const RowCache::Entry* e = isFeedTab(tab) ? rowCache_.find(tab) : nullptr;
        const OrderedRows* ready = rawSearch.isEmpty() && e && e->serial == serial && e->ordered &&
                                           e->ordered->order == order
                                       ? &*e->ordered
                                       : nullptr;
        QList<RowRef> shown;
        if (!ready) {
            const Search search = prepareSearch(rawSearch);
            shown.reserve(all.size());
            for (const RowRef& r : all)
                if (matches(*r, st, search, tab, scope)) shown.append(r);
        }

        DocInput in;
        in.tab = tab;
        in.sections =
            ready ? ready->sections : sections(shown, tab, st.sort, sectionContext(order));
        // A switch back to the tab finds them ordered.
        if (!ready && e && e->serial == serial && rawSearch.isEmpty())
            rowCache_.keepOrder(tab, serial, {order, in.sections, shown.size()});
        in.folds = key.folds;
        in.width = at.width;
        in.fs = M.fs;
        in.shown = ready ? ready->shown : shown.size();
        in.total = all.size();
        in.cardHeight = measured ? CardHeight([](const Row& r, double) { return double(r.height); })
                                 : cardLayoutHeight();
        in.preparing = preparing;
        const Document doc = buildDocument(in, panels, viewH, this);
        contentHeight_ = doc.plan.contentHeight;
        showDocument(scroll_, doc, keepScroll);
        cards_.reset(doc.view, doc.plan.cards);
        // Rows built anew each time, or panels above them, make a new
        // document every time.
        const bool keepable = serial && panels.isEmpty() && !preparing;
        shown_ = {tab,
                  keepable ? Opt<DocKey>(key) : std::nullopt,
                  doc.plan.selectedY,
                  contentHeight_,
                  in.shown,
                  footerTotal(all, fixedProject)};
    }
    fillVisibleCards();
    // The other feed tabs' rows are ready before a switch asks for them.
    if (isFeedTab(tab) && !preparing && !preparingRows()) prepareRows({});

    // Header and footer.
    const Opt<QString> shownProject = windowProject(fixedProject, stored);
    icon_->setImage(symbolImage(headerSymbol(tab), 15, Weight::Semibold));
    icon_->setTint(headerTint(shownProject));
    titleLabel_->setText(headerTitle(tab, shownProject, view.me));
    summary_->setText(summaryText(tab));
    const HeaderButtons buttons = headerButtons(tab, isFiltered(tab));
    readAllBtn_->setVisible(buttons.readAll);
    envBtn_->setVisible(buttons.env);
    resetBtn_->setVisible(buttons.reset);
    updatePickers(tab);
    if (footerFree(now, flashUntil_)) {
        const QString age = ageText(tab, snapshots(), now);
        footer_->setColor(Tint(SysColor::TertiaryLabel));
        footer_->setText(preparing ? preparingFooter(age)
                                   : footerText(shown_.shown, shown_.total, age));
    }
    layout();
}

void Widget::fillVisibleCards() {
    if (!scrollWatch_) {
        new FeedSizeWatch(scroll_, [w = QPointer(this)] {
            QWidget* doc = w ? w->cards_.document() : nullptr;
            if (!doc) return;
            // A new width needs a new document; queued, as the scroll view
            // is still inside its resize.
            if (doc->width() != documentWidth(w->scroll_)) {
                QTimer::singleShot(0, w.data(), [w] {
                    QWidget* doc = w ? w->cards_.document() : nullptr;
                    if (doc && doc->width() != documentWidth(w->scroll_)) w->render(true);
                });
                return;
            }
            // A taller view shows cards no fill made yet (the automatic
            // height comes after the first render, and no scroll follows):
            // made now, before the view is painted.
            w->fillVisibleCards();
        });
        scrollWatch_ = connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                               [this] { fillVisibleCards(); });
    }
    if (cards_.fill(scroll_->verticalScrollBar()->value(),
                    scroll_->maximumViewportSize().height()) == 0)
        return;
    // The allocator keeps what released cards freed, in pieces between live
    // ones; without a trim each long scroll leaves the process a little larger.
    if (!trimTimer_) {
        trimTimer_ = new QTimer(this);
        trimTimer_->setSingleShot(true);
        trimTimer_->setInterval(1000);
        // On the builder's thread: a trim walks every heap of the process.
        connect(trimTimer_, &QTimer::timeout, this, [this] {
            if (builder_)
                builder_->disposeShared(nullptr, platform::releaseFreeMemory);
            else
                platform::releaseFreeMemory();
        });
    }
    trimTimer_->start();
}

void Widget::toggleFold(const QString& key, const Opt<QStringList>& all) {
    storeFoldToggle(key, all);
    render(true);
}

void Widget::popUp(const Menu& menu, QObject* pill) {
    popUpBelow(menu, qobject_cast<QWidget*>(pill));
}

void Widget::showAsRead(QObject* card) {
    showCardAsRead(qobject_cast<CardView*>(card));
}

} // namespace quill
