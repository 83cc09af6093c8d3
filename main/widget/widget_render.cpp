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

// Renders again once the scroll view's width settled after a render made
// while its window was hidden (sizes reach child views only when shown).
class FeedWidthWatch final : public QObject {
public:
    FeedWidthWatch(QScrollArea* scroll, std::function<void()> changed)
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

double feedWidth(QScrollArea* scroll) {
    return std::max(200.0, double(scroll->maximumViewportSize().width() -
                                  scroll->verticalScrollBar()->sizeHint().width()));
}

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

double Widget::documentWidth() const {
    return feedWidth(scroll_);
}

void Widget::render(bool keepScroll) {
    renderNow(keepScroll);
}

void Widget::renderNow(bool keepScroll) {
    const Tab tab = currentTab();
    // Every preference write rewrites the file; the tab rarely changes.
    if (defaults().integer(windowKey(u"tab"_s)) != tabIndex(tab))
        defaults().set(windowKey(u"tab"_s), tabIndex(tab));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const TabState st = state(tab);
    const Opt<QString> stored = storedProject();
    const Opt<QString> scope = quill::project(fixedProject, stored);

    OtherRows others;
    fillLocalRows(others);
    fillProjectRows(others);
    const FeedView view = feedView();
    const QList<RowRef> all = rowCache_.rows(tab, view, this, others);
    // A new width or text size over a large feed: its cards are measured
    // again with fresh rows off this thread, and the document shown stays
    // until they are there.
    if (isFeedTab(tab) && cards_.document() &&
        staleCards(all, feedWidth(scroll_), M, I18n::en()) >= measureOffThreadFrom) {
        prepareRows(AfterRows::Render);
        return;
    }
    const QString rawSearch = search_->stringValue();
    const Search search = prepareSearch(rawSearch);
    QList<RowRef> shown;
    shown.reserve(all.size());
    for (const RowRef& r : all)
        if (matches(*r, st, search, tab, scope)) shown.append(r);

    SectionContext ctx;
    ctx.now = now;
    for (const Item& p : view.pins)
        ctx.pinKeys.append(p.key);
    ctx.me = view.me;
    ctx.locale = collationLocale(I18n::en());

    updateCounts();
    layout();

    // The viewport's own size lags behind a layout done while hidden; the
    // scroll view's is current. The scroll bar's gutter is always kept so
    // the width does not depend on the document's height.
    const QSize area = scroll_->maximumViewportSize();
    const double viewH = area.height();
    DocInput in;
    in.tab = tab;
    in.sections = sections(shown, tab, st.sort, ctx);
    in.folds = readFolds();
    in.width = feedWidth(scroll_);
    in.fs = M.fs;
    in.shown = shown.size();
    in.total = all.size();
    in.cardHeight = cardLayoutHeight();
    const Document doc = buildDocument(in, topPanels(tab), viewH, this);
    contentHeight_ = doc.plan.contentHeight;
    showDocument(scroll_, doc, keepScroll);
    cards_.reset(doc.view, doc.plan.cards);
    fillVisibleCards();
    // The other feed tabs' rows are ready before a switch asks for them.
    if (isFeedTab(tab) && !preparingRows_) prepareRows(AfterRows::Keep);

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
        footer_->setColor(Tint(SysColor::TertiaryLabel));
        footer_->setText(footerText(shown.size(), footerTotal(all, fixedProject),
                                    ageText(tab, snapshots(), now)));
    }
    layout();
}

void Widget::fillVisibleCards() {
    if (!scrollWatch_) {
        new FeedWidthWatch(scroll_, [w = QPointer(this)] {
            // Queued: the scroll view is still inside its resize.
            if (!w) return;
            QTimer::singleShot(0, w.data(), [w] {
                QWidget* doc = w ? w->cards_.document() : nullptr;
                if (doc && doc->width() != feedWidth(w->scroll_)) w->render(true);
            });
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
        connect(trimTimer_, &QTimer::timeout, this, [] { platform::releaseFreeMemory(); });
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
