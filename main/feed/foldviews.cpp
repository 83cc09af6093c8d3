/*
 * Builds the folding controls of a feed document and its empty view, and lays click areas over
 * panels, bars and headers. A click changes no view here: it hands the fold key to
 * FeedHost::toggleFold through a HostRef. Bars, headers and the empty view are made at the origin
 * for the caller to move, while a thread strip takes its final frame at once.
 */
#include "foldviews.h"

#include "feed/folds.h"
#include "foundation/prefs.h"
#include "foundation/text.h"
#include "kit/controls.h"

#include <QMouseEvent>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

ImageView* chevron(const QRectF& frame, bool down, QWidget* parent) {
    auto* v = new ImageView(frame, parent);
    v->setImage(symbolImage(down ? u"chevron.down"_s : u"chevron.right"_s, 8.5, Weight::Bold));
    v->setTint(Tint(SysColor::TertiaryLabel));
    return v;
}

// A click that toggles one fold key, once the window still exists.
std::function<void(QMouseEvent*)> toggleOne(const QString& key, FeedHost* host) {
    return [key, h = HostRef(host)](QMouseEvent*) {
        if (FeedHost* x = h.get()) x->toggleFold(key, std::nullopt);
    };
}

} // namespace

// The height follows from the scale alone: 30 at 1.0, 38 at 1.25. The click area is made last
// because Qt stacks later siblings on top, so it covers the labels.
Flipped* foldBar(const QString& title, const QString& note, const QString& key, double B,
                 FeedHost* host, QWidget* parent) {
    const double h = std::ceil(30 * M.fs);
    auto* bar = new Flipped(QRectF(0, 0, B, h), parent);
    bar->setCornerRadius(9);
    bar->setBackground(Tint(SysColor::Label, 0.035));
    chevron(QRectF(12, h / 2 - 5, 10, 10), false, bar);

    Label* t = makeLabel(title, 11.5, Weight::Semibold, Tint(SysColor::SecondaryLabel), 1, bar);
    t->sizeToFit();
    const double th = t->height();
    setFrame(t, QRectF(28, (h - th) / 2, 0.6 * B, th));

    Label* n = makeLabel(note, 11, Weight::Medium, Tint(SysColor::TertiaryLabel), 1, bar);
    n->setAlignment(Qt::AlignRight | Qt::AlignTop);
    n->sizeToFit();
    // The note takes at most 35% of the bar and ends 14 before its right edge: with B = 600 it is
    // up to 210 wide and ends at 586.
    const double w = std::min(0.35 * B, double(n->width())), nh = n->height();
    setFrame(n, QRectF(B - 14 - w, (h - nh) / 2, w, nh));

    auto* hit = new FoldHit(QRectF(0, 0, B, h), bar);
    hit->onClick = toggleOne(key, host);
    hit->setTip(u"펼치기"_s);
    return bar;
}

// Needs the panel at its final size, as the frames are computed once. The click area covers just
// the top, 28 high at scale 1 or the whole of a lower panel, and leaves the rest to the panel's
// content.
void addFoldHit(QWidget* panel, const QString& key, FeedHost* host) {
    const double V = panel->width(), P = panel->height();
    const double h = std::min(P, std::ceil(28 * M.fs));
    // Qt keeps a child added to a visible parent hidden until show(), hence the explicit calls
    // here and below.
    chevron(QRectF(V - 20, 11, 10, 10), true, panel)->show();
    auto* hit = new FoldHit(QRectF(0, 0, V, h), panel);
    hit->onClick = toggleOne(key, host);
    hit->setTip(u"접기"_s);
    hit->show();
}

Flipped* sectionHeader(const QString& title, const Opt<QString>& subtitle, qsizetype count,
                       double B, bool folded, QWidget* parent) {
    const double h = std::ceil(30 * M.fs);
    auto* header = new Flipped(QRectF(0, 0, B, h), parent);
    chevron(QRectF(5, h / 2 - 3, 10, 10), !folded, header);
    double x = 18;
    if (subtitle) {
        // The project key shows only as its colour.
        auto* dot = new Flipped(QRectF(18, h / 2 - 1, 8, 8), header);
        dot->setCornerRadius(4);
        dot->setBackground(Tint(projectColor(*subtitle)));
        x = 32;
    }
    Label* t = makeLabel(title, 11.5, Weight::Semibold, Tint(SysColor::SecondaryLabel), 1, header);
    t->sizeToFit();
    // The 3 matches the dot, whose centre is also 3 below the middle. With or without the dot, the
    // title ends at B - 60, where the count begins.
    const double th = t->height(), top = h / 2 - th / 2 + 3;
    setFrame(t, QRectF(x, top, B - x - 60, th));

    Label* c = makeLabel(QString::number(count), 11, Weight::Medium, Tint(SysColor::TertiaryLabel),
                         1, header);
    c->setAlignment(Qt::AlignRight | Qt::AlignTop);
    c->sizeToFit();
    setFrame(c, QRectF(B - 60, top, 42, c->height()));
    return header;
}

FoldHit* addSectionHit(QWidget* header, const QString& key, const QStringList& allKeys, bool folded,
                       FeedHost* host) {
    auto* hit = new FoldHit(QRectF(0, 0, header->width(), header->height()), header);
    // The key and the list are copied in, since the handler may outlive the plan they came from. A
    // null event counts as a plain click.
    hit->onClick = [key, allKeys, h = HostRef(host)](QMouseEvent* e) {
        FeedHost* x = h.get();
        if (!x) return;
        const bool all = e && foldsAll(e->modifiers());
        x->toggleFold(key, all ? Opt<QStringList>(allKeys) : std::nullopt);
    };
    hit->setTip(folded ? u"펼치기 (Alt 누르고 누르면 모두)"_s : u"접기 (Alt 누르고 누르면 모두)"_s);
    return hit;
}

// The strip is its own click area, so the label is placed in the strip's coordinates, not the
// document's.
FoldHit* threadStrip(const QRectF& frame, const QString& text, bool expanded, const QString& key,
                     FeedHost* host, QWidget* parent) {
    auto* strip = new FoldHit(frame, parent);
    const Tint color = expanded ? Tint(SysColor::SecondaryLabel) : accentColor();
    Label* l = makeLabel(text, 11, Weight::Medium, color, 1, strip);
    l->sizeToFit();
    setFrame(l, QRectF(10, (frame.height() - l->height()) / 2, l->width(), l->height()));
    strip->onClick = toggleOne(key, host);
    return strip;
}

// These sizes ignore the font scale. The icon is centred in the circle (13 + 26 + 13 = 52), and
// the text starts 10 below it.
Flipped* emptyView(const QString& text, const QString& symbol, double B, QWidget* parent) {
    auto* view = new Flipped(QRectF(0, 0, B, 110), parent);
    auto* circle = new Flipped(QRectF(B / 2 - 26, 0, 52, 52), view);
    circle->setCornerRadius(26);
    circle->setBackground(Tint(SysColor::Label, 0.05));
    auto* icon = new ImageView(QRectF(13, 13, 26, 26), circle);
    icon->setImage(symbolImage(symbol, 22, Weight::Regular));
    icon->setTint(Tint(SysColor::TertiaryLabel));
    Label* l = makeLabel(text, 12.5, Weight::Medium, Tint(SysColor::SecondaryLabel), 1, view);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFrame(l, QRectF(0, 62, B, 18));
    return view;
}

} // namespace quill
