#pragma once

#include "feed/document.h"
#include "feed/host.h"
#include "kit/view.h"

#include <QList>
#include <QString>
#include <functional>

class QScrollArea;

// The feed document as views: everything but the cards, which are created
// only near the visible part of the scroll view.
namespace quill {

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

// Makes the document the scroll view's (dropping the previous one with its
// cards) and scrolls as a render does.
void showDocument(QScrollArea* scroll, const Document& doc, bool keepScroll);

// Creates the pending cards in the band around the visible area, in the
// document; the others stay pending. Returns how many were created.
qsizetype fillCards(QWidget* doc, QList<PendingCard>& pending, double visibleTop, double viewportH);

// Pops a menu up 3 points under the anchor's lower left corner, nothing
// preselected; the menu deletes itself when it closes.
void popUpBelow(const Menu& menu, QWidget* anchor);
// A clicked card looks read at once: faded, its unread dot gone.
void showCardAsRead(CardView* card);

} // namespace quill
