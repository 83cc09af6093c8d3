/*
 * Lays out a feed document as plain geometry, without creating a view. Planner places panels, then
 * sections with their cards and threads, while one cursor, y_, moves down past each piece, so the
 * order of calls in run() is the order on screen. The free functions after it pick the scroll
 * offset and the cards near the visible part, and word the header and footer. Folds are read from
 * the input and not changed here.
 */
#include "document.h"

#include "feed/folds.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/cardlayout.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

using PieceKind = DocPiece::Kind;

class Planner {
public:
    explicit Planner(const DocInput& in) : in_(in) {
        plan_.width = std::max(200.0, in.width);
        W_ = plan_.width;
        widths_ = cardWidths(W_);
        // Rounded up to a whole point: a scale of 1.25 gives 37.5, so bars are 38 high.
        bar_ = std::ceil(30 * in.fs);
    }

    // Good for one call per Planner, since the plan is moved out at the end and y_ is not reset.
    DocPlan run() {
        // An upper bound for the reservation: cards in folded sections and replies behind a strip
        // are counted but not placed.
        qsizetype cards = 0;
        for (const Section& s : in_.sections)
            for (const RowRef& r : s.rows)
                cards += 1 + r->children.size();
        plan_.cards.reserve(cards);
        panels();
        sections();
        if (in_.shown == 0) empty();
        y_ += 8;
        plan_.contentHeight = y_;
        return std::move(plan_);
    }

private:
    void piece(DocPiece p) { plan_.pieces.append(std::move(p)); }

    void panels() {
        for (qsizetype i = 0; i < in_.panels.size(); ++i) {
            const PanelInput& p = in_.panels[i];
            const QString key = panelFoldKey(in_.tab, p.title);
            DocPiece d;
            d.index = i;
            d.key = key;
            // For panels and sections a key in folds means folded; for threads it means expanded.
            if (in_.folds.contains(key)) {
                d.kind = PieceKind::FoldBar;
                d.rect = QRectF(8, y_ + 4, W_ - 16, bar_);
                y_ += bar_ + 8;
            } else {
                d.kind = PieceKind::Panel;
                d.rect = QRectF(8, y_ + 4, W_ - 16, p.height);
                y_ += p.height + 10;
            }
            piece(std::move(d));
        }
    }

    void sections() {
        const QList<Section>& all = in_.sections;
        // A single untitled section is drawn as a bare list: no header, no fold key, and so no way
        // to fold it.
        const bool flat = all.size() == 1 && all.first().title.isEmpty();
        if (!flat)
            for (const Section& s : all)
                plan_.sectionKeys.append(sectionFoldKey(in_.tab, s.title));
        for (qsizetype i = 0; i < all.size(); ++i) {
            const Section& s = all[i];
            if (!flat) {
                DocPiece d;
                d.kind = PieceKind::SectionHeader;
                d.rect = QRectF(0, y_, W_, bar_);
                d.index = i;
                d.key = plan_.sectionKeys[i];
                d.folded = in_.folds.contains(d.key);
                d.count = s.rows.size();
                // Copied out because d is moved into the plan before the flag is needed.
                const bool folded = d.folded;
                piece(std::move(d));
                y_ += bar_;
                if (folded) {
                    y_ += 2;
                    continue;
                }
            }
            for (const RowRef& row : s.rows) {
                card(row, 8, widths_.row);
                if (!row->children.isEmpty()) thread(*row);
            }
        }
    }

    void card(const RowRef& row, double x, double w) {
        const double h = in_.cardHeight ? in_.cardHeight(*row, w) : 0;
        // Recorded before the cursor moves, so it is the card's top edge in document coordinates,
        // which scrollTarget expects.
        if (row->selected) plan_.selectedY = y_;
        plan_.cards.append({QRectF(x, y_, w, h), row});
        // The cursor only moves down, which leaves plan_.cards sorted from top to bottom;
        // bandRange's binary searches depend on that.
        y_ += h + 2;
    }

    void thread(const Row& parent) {
        const qsizetype n = parent.children.size();
        // Starts 4 points above the parent's bottom edge, under the card.
        const double lineTop = y_ - 6;
        const QString key = threadFoldKey(in_.tab, parent.key);
        QList<RowRef> shown = parent.children;
        const bool expanded = in_.folds.contains(key);
        // A thread holding the selected reply opens without a strip.
        const bool open = !expanded && parent.flags.contains(u"openThread"_s);
        // With 4 replies the strip hides 1 and the last 3 stay; with 3 or fewer there is nothing
        // to fold. An expanded thread keeps its strip, so that it can be closed again.
        if (n >= 4 && !open) {
            DocPiece strip;
            strip.kind = PieceKind::ThreadStrip;
            strip.rect = QRectF(36, y_, W_ - 44, 22);
            strip.key = key;
            strip.expanded = expanded;
            if (expanded) {
                strip.text = u"답 접기"_s;
            } else {
                strip.text = u"이전 답 "_s + QString::number(n - 3) + u"개 더 보기"_s;
                shown = parent.children.mid(n - 3);
            }
            piece(std::move(strip));
            y_ += 24;
        }
        double lastTop = y_, lastH = 0;
        for (const RowRef& child : shown) {
            lastTop = y_;
            const double before = y_;
            card(child, 36, widths_.reply);
            // Takes off the 2-point gap that card() adds, leaving the height of the reply itself.
            lastH = y_ - before - 2;
        }
        DocPiece line;
        line.kind = PieceKind::ThreadLine;
        // The line ends halfway down the last reply, but at most 24 points into it: a reply 40
        // high gives 20, one 100 high gives 24.
        const double bottom = lastTop + std::min(24.0, lastH / 2);
        line.rect = QRectF(23, lineTop, 2, std::max(8.0, bottom - lineTop));
        piece(std::move(line));
        y_ += 6;
    }

    void empty() {
        // Rows exist but none is shown, so the filter hid them. Preparing takes precedence over
        // both other texts.
        const bool filtered = in_.total > 0;
        DocPiece d;
        d.kind = PieceKind::EmptyView;
        d.rect = QRectF(0, y_ + 32, W_, 110);
        d.text = in_.preparing ? preparingText()
                 : filtered    ? filteredEmptyText()
                               : emptyText(in_.tab);
        d.symbol = in_.preparing ? u"arrow.clockwise"_s : emptySymbol(filtered);
        piece(std::move(d));
        y_ += 170;
    }

    const DocInput& in_;
    DocPlan plan_;
    double W_ = 200;
    CardWidths widths_{};
    double bar_ = 30;
    double y_ = 4;
};

} // namespace

CardWidths cardWidths(double width) {
    const double W = std::max(200.0, width);
    // Rows start at x 8 and replies at 36, so both end 8 points from the right edge: at width 420
    // they are 404 and 376 wide.
    return {W - 16, W - 44};
}

qsizetype cardCount(const QList<RowRef>& rows) {
    qsizetype n = rows.size();
    for (const RowRef& row : rows)
        n += row->children.size();
    return n;
}

void measureCards(const QList<RowRef>& rows, double width, const Metrics& m, bool en,
                  const std::function<bool()>& stop) {
    const CardWidths w = cardWidths(width);
    CardMeasurer measure;
    for (const RowRef& row : rows) {
        // Asked once per top-level row, so a row's replies are still measured after a stop is
        // requested. An empty function means no stopping.
        if (stop && stop()) return;
        measure.height(*row, w.row, m, en);
        for (const RowRef& child : row->children)
            measure.height(*child, w.reply, m, en);
    }
}

DocPlan planDocument(const DocInput& in) {
    return Planner(in).run();
}

double documentHeight(const DocPlan& plan, double viewportH) {
    return std::max(plan.contentHeight, viewportH);
}

double scrollTarget(bool keepScroll, double oldOffset, double docH, double viewportH,
                    const Opt<double>& selectedY) {
    const double bottom = std::max(0.0, docH - viewportH);
    // A selected card wins over keepScroll and lands 60 points below the top where the document
    // allows. With a document of 1000 and a viewport of 600, a card at 300 gives 240, one at 900
    // gives 400 and one at 30 gives 0.
    if (selectedY) return std::max(0.0, std::min(docH - viewportH, *selectedY - 60));
    return keepScroll ? std::clamp(oldOffset, 0.0, bottom) : 0.0;
}

Band cardBand(double visibleTop, double viewportH) {
    // One viewport of margin on each side, but at least 400 points, so a low window still has
    // cards ready ahead of a scroll.
    const double grow = std::max(viewportH, 400.0);
    return {visibleTop - grow, visibleTop + viewportH + grow};
}

bool inBand(const QRectF& rect, const Band& band) {
    return rect.bottom() >= band.top && rect.top() <= band.bottom;
}

// Adds a whole band height at each end: a viewport of 600 at offset 0 has the band -600 to 1200
// and keeps -2400 to 3000. The slack stops small scrolls back and forth from releasing cards and
// making them again.
Band keepBand(double visibleTop, double viewportH) {
    const Band band = cardBand(visibleTop, viewportH);
    const double h = band.bottom - band.top;
    return {band.top - h, band.bottom + h};
}

// Returns a half-open index range, with both edges of the band inclusive as in inBand. The cards
// must be in top-to-bottom order. The second search starts at the first result, so the range may
// be empty but never reversed.
QPair<qsizetype, qsizetype> bandRange(const QList<PendingCard>& cards, const Band& band) {
    const auto first =
        std::partition_point(cards.cbegin(), cards.cend(),
                             [&](const PendingCard& c) { return c.first.bottom() < band.top; });
    const auto last = std::partition_point(
        first, cards.cend(), [&](const PendingCard& c) { return c.first.top() <= band.bottom; });
    return {first - cards.cbegin(), last - cards.cbegin()};
}

QString headerSymbol(Tab tab) {
    if (isFeedTab(tab)) return u"bell.badge.fill"_s;
    if (tab != Tab::Projects) return u"cpu.fill"_s;
    return u"square.grid.2x2.fill"_s;
}

Opt<QString> windowProject(const Opt<QString>& fixedProject, const Opt<QString>& chosen) {
    return fixedProject ? fixedProject : chosen;
}

QString headerTitle(Tab tab, const Opt<QString>& project, const QString& me) {
    if (project) return shortRepo(*project, me);
    if (isFeedTab(tab)) return u"GitHub"_s;
    if (tab != Tab::Projects) return u"AI 작업"_s;
    return u"프로젝트"_s;
}

QString memberPanelTitle() {
    return u"구성원"_s;
}

QString memberPanelNote(const Snapshots& snap) {
    // Starts at one person beyond the member list, and the set drops repeated logins: a, a, b
    // gives 3. Without a list the note says 1.
    qsizetype n = 1;
    if (snap.feed && snap.feed->members) {
        const QList<QString>& m = *snap.feed->members;
        n += QSet<QString>(m.begin(), m.end()).size();
    }
    return QString::number(n) + u"명"_s;
}

Tint headerTint(const Opt<QString>& project) {
    return project ? Tint(projectColor(*project)) : accentColor();
}

HeaderButtons headerButtons(Tab tab, bool filtered) {
    return {tab == Tab::Inbox, tab == Tab::Agents, filtered};
}

QString ageText(Tab tab, const Snapshots& snap, const QDateTime& now) {
    Opt<double> at;
    if (isFeedTab(tab)) {
        if (snap.feed) at = snap.feed->at;
    } else if (snap.ops) {
        at = snap.ops->at;
    }
    // The dash stands for a snapshot that has not been loaded.
    return at ? relTime(dateFromEpoch(*at), now) : u"-"_s;
}

qsizetype footerTotal(const QList<RowRef>& rows, const Opt<QString>& fixedProject) {
    if (!fixedProject) return rows.size();
    return std::count_if(rows.cbegin(), rows.cend(), [&](const RowRef& r) {
        // Rows flagged "anyproject" count under every fixed project, whatever their own project
        // is.
        return r->project == *fixedProject || r->flags.contains(u"anyproject"_s);
    });
}

QString footerText(qsizetype shown, qsizetype total, const QString& age) {
    return QString::number(shown) + u" / "_s + QString::number(total) + u"건  ·  갱신 "_s + age;
}

QString preparingFooter(const QString& age) {
    return preparingText() + u"  ·  갱신 "_s + age;
}

bool footerFree(const QDateTime& now, const QDateTime& flashUntil) {
    return now >= flashUntil;
}

} // namespace quill
