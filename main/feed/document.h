#pragma once

#include "feed/rows.h"
#include "feed/sections.h"
#include "foundation/prefs.h"
#include "foundation/snapshots.h"
#include "kit/row.h"
#include "projects/tabstate.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>

// The scrolling document of one tab as pieces and rectangles: top panels,
// section headers, cards, threads and the empty view, worked out before
// any view exists.
namespace quill {

// A card's height at a width; the views pass the card layout's.
using CardHeight = std::function<double(const Row& row, double width)>;
// A card not created yet: its rectangle in the document and its row.
using PendingCard = QPair<QRectF, RowRef>;

// A panel above the rows: the team's member grid or a chart card.
struct PanelInput {
    QString title{};
    QString note{};
    // The open view's height; not read while the panel is folded.
    double height = 0;
};

// The team tab's member panel: its title, and its note, the distinct
// members of the feed and the user ("1명" without a feed).
QString memberPanelTitle();
QString memberPanelNote(const Snapshots& snap);

struct DocInput {
    Tab tab = Tab::Inbox;
    QList<Section> sections{};
    QList<PanelInput> panels{};
    QSet<QString> folds{};
    // The scroll view's content width; the document is never under 200.
    double width = 200;
    // The font scale.
    double fs = 1.0;
    // Rows that passed the filters, and the tab's rows before them.
    qsizetype shown = 0;
    qsizetype total = 0;
    CardHeight cardHeight{};
    // The tab's rows are still being built: the document says so.
    bool preparing = false;
};

// The width of a row's card and of a thread reply's in a document
// `width` wide.
struct CardWidths {
    double row = 0;
    double reply = 0;
};
CardWidths cardWidths(double width);

// The cards of `rows` and of their replies.
qsizetype cardCount(const QList<RowRef>& rows);
// From how many cards measuring them off the window's thread pays for the
// fonts that thread then loads.
inline constexpr qsizetype measureOffThreadFrom = 1000;

// Measures the cards of `rows` and of their replies as a document `width`
// wide places them, with the metrics `m` and the language `en`, so a plan of
// these rows at that width measures no text. Made for a thread of its own
// (its fonts go with the call): a row it measures must not be read by
// another thread meanwhile; one already measured for this is only read.
// `stop`, asked between cards, ends it early.
void measureCards(const QList<RowRef>& rows, double width, const Metrics& m, bool en,
                  const std::function<bool()>& stop = {});

struct DocPiece {
    enum class Kind { Panel, FoldBar, SectionHeader, ThreadStrip, ThreadLine, EmptyView };
    Kind kind = Kind::Panel;
    QRectF rect{};
    // The panel's or the section's index in the input.
    qsizetype index = -1;
    // The fold key a click toggles; empty for lines and the empty view.
    QString key{};
    // A strip's label, or the empty view's text.
    QString text{};
    // The empty view's symbol.
    QString symbol{};
    // A section header's state.
    bool folded = false;
    // A thread strip that shows every reply.
    bool expanded = false;
    // A section header's row count.
    qsizetype count = 0;
};

struct DocPlan {
    double width = 200;
    QList<DocPiece> pieces{};
    // In document order.
    QList<PendingCard> cards{};
    // Top of the last selected card, when one is laid out.
    Opt<double> selectedY{};
    double contentHeight = 0;
    // Every section's fold key in order, for a click that folds them all.
    QStringList sectionKeys{};
};

DocPlan planDocument(const DocInput& in);

// Never shorter than the viewport, so a short document does not scroll.
double documentHeight(const DocPlan& plan, double viewportH);
// The offset after a render: the old one clamped to the new bottom, or the
// top; a selected card wins and shows 60 points below the top edge.
double scrollTarget(bool keepScroll, double oldOffset, double docH, double viewportH,
                    const Opt<double>& selectedY);

// The stretch of the document whose cards exist: the visible area grown by
// the viewport's height, at least 400, above and below.
struct Band {
    double top = 0;
    double bottom = 0;
};
Band cardBand(double visibleTop, double viewportH);
// Vertical overlap only; touching counts.
bool inBand(const QRectF& rect, const Band& band);
// The stretch whose cards are kept once made: the card band grown by its
// own height above and below. A card wholly outside it is released.
Band keepBand(double visibleTop, double viewportH);
// The cards that overlap the band, as the half-open index range
// [first, second) of `cards` (in document order, so tops never go up).
QPair<qsizetype, qsizetype> bandRange(const QList<PendingCard>& cards, const Band& band);

// What a feed tab's document is made from besides the contents of its rows:
// a render with all of it the same keeps the document shown.
struct DocKey {
    Tab tab = Tab::Inbox;
    // The kept rows' serial (RowCache).
    quint64 rows = 0;
    TabState state{};
    QString search{};
    Opt<QString> scope{};
    QSet<QString> folds{};
    MeasuredAt at{};
    double viewportH = 0;
    // Cards say how long ago, to the minute.
    qint64 minute = 0;
    // The preferences' change count: the look and the time style.
    quint64 prefs = 0;
    bool operator==(const DocKey&) const = default;
};

// The document a window shows, as a render made it.
struct ShownDoc {
    Opt<Tab> tab{};
    // None when the document may not be kept (panels above, rows built anew).
    Opt<DocKey> key{};
    Opt<double> selectedY{};
    double contentHeight = 0;
    qsizetype shown = 0;
    qsizetype total = 0;
};

// Header and footer.
QString headerSymbol(Tab tab);
// A project window's own project, else the one chosen in the primary window.
Opt<QString> windowProject(const Opt<QString>& fixedProject, const Opt<QString>& chosen);
QString headerTitle(Tab tab, const Opt<QString>& project, const QString& me);
// The project's colour, else the accent colour.
Tint headerTint(const Opt<QString>& project);
struct HeaderButtons {
    bool readAll = false;
    bool env = false;
    bool reset = false;
    bool operator==(const HeaderButtons&) const = default;
};
HeaderButtons headerButtons(Tab tab, bool filtered);
// How old the tab's snapshot is, or "-".
QString ageText(Tab tab, const Snapshots& snap, const QDateTime& now);
// A project window counts only its own rows and those of every project.
qsizetype footerTotal(const QList<RowRef>& rows, const Opt<QString>& fixedProject);
QString footerText(qsizetype shown, qsizetype total, const QString& age);
// The footer while the tab's rows are still being built.
QString preparingFooter(const QString& age);
// A flash message keeps the footer until it runs out.
bool footerFree(const QDateTime& now, const QDateTime& flashUntil);

} // namespace quill
