#include "docview.h"

#include "feed/folds.h"
#include "feed/foldviews.h"
#include "kit/card.h"
#include "kit/controls.h"
#include "kit/menuview.h"

#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <utility>

namespace quill {

CardHeight cardLayoutHeight() {
    return [](const Row& row, double width) { return cardHeight(row, width); };
}

Document buildDocument(DocInput in, const QList<PanelSource>& panels, double viewportH,
                       FeedHost* host) {
    const double W = std::max(200.0, in.width);
    // A folded panel never builds its view.
    QList<QWidget*> views;
    in.panels.clear();
    for (const PanelSource& p : panels) {
        const bool folded = in.folds.contains(panelFoldKey(in.tab, p.title));
        QWidget* v = folded || !p.make ? nullptr : p.make(W - 16);
        views.append(v);
        in.panels.append({p.title, p.note, v ? double(v->height()) : 0.0});
    }
    Document doc;
    doc.plan = planDocument(in);
    auto* view = new Flipped(QRectF(0, 0, W, documentHeight(doc.plan, viewportH)));
    // The panel's fill shows through the document.
    view->setAutoFillBackground(false);
    doc.view = view;

    using Kind = DocPiece::Kind;
    for (const DocPiece& p : doc.plan.pieces) {
        const QPointF at = p.rect.topLeft();
        switch (p.kind) {
        case Kind::Panel:
            if (QWidget* v = views.value(p.index)) {
                v->setParent(view);
                v->move(at.toPoint());
                v->show();
                addFoldHit(v, p.key, host);
            }
            break;
        case Kind::FoldBar: {
            const PanelSource& src = panels[p.index];
            Flipped* bar = foldBar(src.title, src.note, p.key, p.rect.width(), host, view);
            bar->move(at.toPoint());
            break;
        }
        case Kind::SectionHeader: {
            const Section& s = in.sections[p.index];
            Flipped* header =
                sectionHeader(s.title, s.subtitle, p.count, p.rect.width(), p.folded, view);
            header->move(at.toPoint());
            addSectionHit(header, p.key, doc.plan.sectionKeys, p.folded, host);
            break;
        }
        case Kind::ThreadStrip:
            threadStrip(p.rect, p.text, p.expanded, p.key, host, view);
            break;
        case Kind::ThreadLine: {
            auto* line = new Flipped(p.rect, view);
            line->setCornerRadius(1);
            line->setBackground(Tint(SysColor::Separator));
            break;
        }
        case Kind::EmptyView: {
            Flipped* empty = emptyView(p.text, p.symbol, p.rect.width(), view);
            empty->move(at.toPoint());
            break;
        }
        }
    }
    // Views made but not placed (none, unless a plan drops a panel) go with the document.
    for (QWidget* v : views)
        if (v && !v->parent()) v->setParent(view);
    return doc;
}

double documentWidth(QScrollArea* scroll) {
    return std::max(200.0, double(scroll->maximumViewportSize().width() -
                                  scroll->verticalScrollBar()->sizeHint().width()));
}

void showDocument(QScrollArea* scroll, const Document& doc, bool keepScroll) {
    QScrollBar* bar = scroll->verticalScrollBar();
    const double old = bar->value();
    // The old document goes once the event that asked for this render has
    // returned: that event may be a click or a menu of one of its cards.
    if (QWidget* was = scroll->takeWidget()) {
        was->hide();
        was->deleteLater();
    }
    scroll->setWidget(doc.view);
    // The scroll view turns the fill on; the panel's fill shows through.
    doc.view->setAutoFillBackground(false);
    const double H = scroll->viewport()->height();
    bar->setValue(
        int(std::lround(scrollTarget(keepScroll, old, doc.view->height(), H, doc.plan.selectedY))));
}

void CardShelf::reset(QWidget* doc, const QList<PendingCard>& cards) {
    doc_ = doc;
    cards_ = cards;
    made_ = QList<Made>(cards.size());
    live_.clear();
}

qsizetype CardShelf::fill(double visibleTop, double viewportH) {
    if (!doc_) return 0;
    // Released first, so the document never holds more than it keeps.
    const Band keep = keepBand(visibleTop, viewportH);
    live_.removeIf([&](qsizetype i) {
        Made& m = made_[i];
        if (!m.view) return true;
        if (inBand(cards_.at(i).first, keep) || m.view->held()) return false;
        m.shownAsRead = m.view->shownAsRead();
        CardView* gone = std::exchange(m.view, nullptr);
        // At once: a burst of input is delivered without a return to the
        // event loop, and cards left to deleteLater would pile up until it
        // ends. Only a card whose own event may still be running waits.
        if (gone->inEvent()) {
            gone->hide();
            gone->deleteLater();
        } else {
            delete gone;
        }
        return true;
    });
    const auto [first, last] = bandRange(cards_, cardBand(visibleTop, viewportH));
    qsizetype made = 0;
    for (qsizetype i = first; i < last; ++i) {
        Made& m = made_[i];
        if (m.view) continue;
        // at(): the list is shared with the plan, and a write access would copy it.
        auto* card = new CardView(cards_.at(i).first, cards_.at(i).second, doc_);
        if (m.shownAsRead) card->showAsRead();
        card->show();
        m.view = card;
        live_.append(i);
        ++made;
    }
    return made;
}

QList<CardView*> CardShelf::live() const {
    QList<CardView*> out;
    for (const Made& m : made_)
        if (m.view) out.append(m.view);
    return out;
}

QList<PendingCard> CardShelf::pending() const {
    QList<PendingCard> out;
    for (qsizetype i = 0; i < cards_.size(); ++i)
        if (!made_[i].view) out.append(cards_[i]);
    return out;
}

void popUpBelow(const Menu& menu, QWidget* anchor) {
    if (!anchor || menu.isEmpty()) return;
    popUpMenu(menu, anchor, anchor->mapToGlobal(QPoint(0, anchor->height() + 3)));
}

void showCardAsRead(CardView* card) {
    if (card) card->showAsRead();
}

} // namespace quill
