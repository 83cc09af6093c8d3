#include "foundation/app.h"
#include "foundation/defaults.h"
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
#include "widget/chrome.h"
#include "widget/widget.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace quill {

void Widget::render(bool keepScroll) {
    renderNow(keepScroll);
}

void Widget::renderNow(bool keepScroll) {
    const int tab = currentTab();
    defaults().set(k(u"tab"_s), tab);
    updateCounts();
    layout();

    const int offset = scroll->verticalScrollBar()->value();
    const double viewH = scroll->viewport()->height();
    const double width = std::max(200.0, double(scroll->width()));
    auto* doc = new Flipped(QRectF(0, 0, width, 100));
    double y = 4;
    y += 8;
    contentHeight = y;
    doc->resize(int(width), int(std::max(y, viewH)));
    scroll->setWidget(doc);
    // The panel's fill shows through the document.
    doc->setAutoFillBackground(false);
    const int maxOffset = std::max(0, int(doc->height() - viewH));
    scroll->verticalScrollBar()->setValue(keepScroll ? std::min(offset, maxOffset) : 0);
    pendingCards.clear();
    cardDoc = doc;
    fillVisibleCards();

    // Header and footer.
    static const char16_t* titles[] = {u"GitHub",  u"GitHub",  u"GitHub",
                                       u"AI 작업", u"AI 작업", u"프로젝트"};
    const QString symbol =
        tab <= 2 ? u"bell.badge.fill"_s : (tab <= 4 ? u"cpu.fill"_s : u"square.grid.2x2.fill"_s);
    Opt<QString> project = fixedProject;
    if (!project) project = defaults().string(u"project"_s);
    icon->setImage(symbolImage(symbol, 15, Weight::Semibold));
    icon->setTint(project ? Tint(projectColor(*project)) : accentColor());
    titleLabel->setText(project ? shortRepo(*project)
                                : QString::fromUtf16(titles[std::clamp(tab, 0, 5)]));
    summary->setText(QString());
    readAllBtn->setVisible(tab == 0);
    envBtn->setVisible(tab == 3);
    resetBtn->setVisible(false);
    if (QDateTime::currentDateTimeUtc() >= flashUntil) {
        const Opt<double> at =
            tab <= 2 ? (feed ? feed->at : std::nullopt) : (ops ? ops->at : std::nullopt);
        const QString age = at ? relTime(dateFromEpoch(*at)) : u"-"_s;
        footer->setColor(Tint(SysColor::TertiaryLabel));
        footer->setText(u"0 / 0건  ·  갱신 "_s + age);
    }
    layout();
}

void Widget::fillVisibleCards() {
    if (!scrollWatch) {
        scrollWatch = connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            if (!pendingCards.isEmpty()) fillVisibleCards();
        });
    }
    if (!cardDoc || pendingCards.isEmpty()) return;
    const double viewH = scroll->viewport()->height();
    const double top = scroll->verticalScrollBar()->value();
    const double grow = std::max(400.0, viewH);
    const double bandTop = top - grow, bandBottom = top + viewH + grow;
    QList<QPair<QRectF, RowRef>> keep;
    for (const auto& [r, row] : pendingCards) {
        if (r.bottom() >= bandTop && r.top() <= bandBottom) {
            auto* card = new CardView(r, row, cardDoc);
            card->show();
        } else {
            keep.append({r, row});
        }
    }
    pendingCards = keep;
}

void Widget::updateCounts() {
    int unread = 0;
    if (feed)
        for (const Item& i : feed->unread)
            if (!i.quiet.value_or(false)) ++unread;
    unreadAll = unread;
    QList<qint64> counts(tabNames().size(), 0);
    counts[0] = unread;
    tabBar->counts = counts;
    tabBar->alerts = QList<bool>(tabNames().size(), false);
    tabBar->update();
    if (status) {
        const QString title = unread ? u" "_s + QString::number(unread) : QString();
        status->setIcon(bellImage(title.trimmed(), 44, false));
        status->setTitle(title);
    }
    updateBadge();
}

} // namespace quill
