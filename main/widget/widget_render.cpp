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

    const int offset = scroll_->verticalScrollBar()->value();
    const double viewH = scroll_->viewport()->height();
    const double width = std::max(200.0, double(scroll_->width()));
    auto* doc = new Flipped(QRectF(0, 0, width, 100));
    double y = 4;
    y += 8;
    contentHeight_ = y;
    doc->resize(int(width), int(std::max(y, viewH)));
    scroll_->setWidget(doc);
    // The panel's fill shows through the document.
    doc->setAutoFillBackground(false);
    const int maxOffset = std::max(0, int(doc->height() - viewH));
    scroll_->verticalScrollBar()->setValue(keepScroll ? std::min(offset, maxOffset) : 0);
    pendingCards_.clear();
    cardDoc_ = doc;
    fillVisibleCards();

    // Header and footer.
    static const char16_t* titles[] = {u"GitHub",  u"GitHub",  u"GitHub",
                                       u"AI 작업", u"AI 작업", u"프로젝트"};
    const QString symbol =
        tab <= 2 ? u"bell.badge.fill"_s : (tab <= 4 ? u"cpu.fill"_s : u"square.grid.2x2.fill"_s);
    Opt<QString> project = fixedProject;
    if (!project) project = defaults().string(u"project"_s);
    icon_->setImage(symbolImage(symbol, 15, Weight::Semibold));
    icon_->setTint(project ? Tint(projectColor(*project)) : accentColor());
    titleLabel_->setText(project ? shortRepo(*project)
                                 : QString::fromUtf16(titles[std::clamp(tab, 0, 5)]));
    summary_->setText(summaryText(tab));
    readAllBtn_->setVisible(tab == 0);
    envBtn_->setVisible(tab == 3);
    resetBtn_->setVisible(isFiltered(tab));
    updatePickers(tab);
    if (QDateTime::currentDateTimeUtc() >= flashUntil_) {
        const Opt<double> at = tab <= 2 ? (snap_.feed ? snap_.feed->at : std::nullopt)
                                        : (snap_.ops ? snap_.ops->at : std::nullopt);
        const QString age = at ? relTime(dateFromEpoch(*at)) : u"-"_s;
        footer_->setColor(Tint(SysColor::TertiaryLabel));
        footer_->setText(u"0 / 0건  ·  갱신 "_s + age);
    }
    layout();
}

void Widget::fillVisibleCards() {
    if (!scrollWatch_) {
        scrollWatch_ =
            connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
                if (!pendingCards_.isEmpty()) fillVisibleCards();
            });
    }
    if (!cardDoc_ || pendingCards_.isEmpty()) return;
    const double viewH = scroll_->viewport()->height();
    const double top = scroll_->verticalScrollBar()->value();
    const double grow = std::max(400.0, viewH);
    const double bandTop = top - grow, bandBottom = top + viewH + grow;
    QList<QPair<QRectF, RowRef>> keep;
    for (const auto& [r, row] : pendingCards_) {
        if (r.bottom() >= bandTop && r.top() <= bandBottom) {
            auto* card = new CardView(r, row, cardDoc_);
            card->show();
        } else {
            keep.append({r, row});
        }
    }
    pendingCards_ = keep;
}

} // namespace quill
