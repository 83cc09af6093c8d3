#pragma once

#include "feed/document.h"
#include "feed/host.h"
#include "kit/view.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QScrollArea;

// The feed document as views: everything but the cards, which are created
// only near the visible part of the scroll view.
namespace quill {

class CardView;

// A top panel as the render collects it; its view is built only while the
// panel is open, at the width it is given.
struct PanelSource {
    QString title{};
    QString note{};
    std::function<QWidget*(double width)> make{};
};

// Card heights from the card layout, no view created.
CardHeight cardLayoutHeight();

struct Document {
    // Parentless until the scroll view takes it.
    Flipped* view = nullptr;
    // plan.cards are the pending cards.
    DocPlan plan{};
};

// Plans the document at in.width (panels taken from `panels`, not from
// in.panels) and builds every piece but the cards.
Document buildDocument(DocInput in, const QList<PanelSource>& panels, double viewportH,
                       FeedHost* host);

// The feed document's width in the scroll view now: the scroll bar's gutter
// is always kept, so it does not depend on the document's height.
double documentWidth(QScrollArea* scroll);

// Makes the document the scroll view's and scrolls as a render does. The
// previous one, with its cards, is hidden and deleted once the running event
// has returned.
void showDocument(QScrollArea* scroll, const Document& doc, bool keepScroll);

// The cards of the shown document: each card's rectangle and row, with a
// view only near the visible part. Cards that scroll far away are released
// and made again from their rectangle and row when they come back, so the
// number of views stays bounded however long the feed is, during a burst
// of input too: a released card is deleted at once unless
// CardView::inEvent() says its own event may still be running. A card that
// CardView::held() says is in use stays, and a card shown as read comes
// back read.
class CardShelf final {
public:
    // The document's cards, none made yet; the previous document's are
    // dropped with it.
    void reset(QWidget* doc, const QList<PendingCard>& cards);
    // Makes the cards in the band around the visible area and releases the
    // ones outside the kept stretch. Returns how many were made.
    qsizetype fill(double visibleTop, double viewportH);

    QWidget* document() const { return doc_; }
    const QList<PendingCard>& cards() const { return cards_; }
    // The views that exist now, in document order.
    QList<CardView*> live() const;
    // The cards without a view now, in document order.
    QList<PendingCard> pending() const;

private:
    struct Made {
        QPointer<CardView> view;
        bool shownAsRead = false;
    };
    QPointer<QWidget> doc_;
    QList<PendingCard> cards_;
    QList<Made> made_;
    // Indices into cards_ of the views that exist.
    QList<qsizetype> live_;
};

// Pops a menu up 3 points under the anchor's lower left corner, nothing
// preselected; the menu deletes itself when it closes.
void popUpBelow(const Menu& menu, QWidget* anchor);
// A clicked card looks read at once: faded, its unread dot gone; it stays
// so when it is released and made again.
void showCardAsRead(CardView* card);

} // namespace quill
