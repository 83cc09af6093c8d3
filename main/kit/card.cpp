/*
 * Draws a whole card from a flat list of parts inside one widget, with real child widgets only for
 * the pills shown on hover. The first paint or part lookup lays the parts out, once and in paint
 * order; later changes such as hovering, marking as read or a late avatar alter those parts in
 * place and ask for a repaint. Rects and clips are kept in card coordinates, though a nested part
 * is given relative to its container. Two pointers shared by all cards record which was last
 * pressed and which last got input, and decide whether a card counts as held or in an event.
 */
#include "card.h"

#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/avatars.h"
#include "kit/buttons.h"
#include "kit/menuview.h"
#include "kit/sheet.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

using Role = CardPart::Role;
using Look = CardPart::Look;

// The card a press, a right click or a pill last went to: what an open
// dialog was opened from.
QPointer<CardView>& lastPressed() {
    // A QPointer becomes null when its card is destroyed, so a new card at the same address is not
    // mistaken for the old one.
    static QPointer<CardView> card;
    return card;
}

// The card the latest input event went to, or passed through from a pill on
// its way up: a wheel scrolls the view from inside the card's delivery.
QPointer<CardView>& lastInput() {
    static QPointer<CardView> card;
    return card;
}

// The height a one-line label of the font takes when sized to fit.
double lineHeightOf(const QFont& f) {
    return std::ceil(QFontMetricsF(f).height());
}

} // namespace

// Sets only what belongs to the card as a whole and leaves the parts to layOut(), so a card that
// is never painted or asked costs little. A frame without width gets no look and no hover
// handlers.
CardView::CardView(const QRectF& frame, RowRef r, QWidget* parent)
    : Flipped(frame, parent), row(std::move(r)), size_(frame.size()) {
    if (size_.width() <= 0) return;

    setCornerRadius(10);
    setPointingHand(true);
    if (row->selected) {
        setBackground(accentColor().alpha(0.1));
        setBorder(1, accentColor().alpha(0.35));
    }
    if (row->dim) setAlpha(0.45);

    onEnter = [this] { hover(true); };
    onExit = [this] { hover(false); };
}

void CardView::layOut() {
    if (laidOut_) return;
    // Set before the work, so a lookup made during layout cannot start it again and a card without
    // width is not tried twice.
    laidOut_ = true;
    const double W = size_.width();
    const double H = size_.height();
    if (W <= 0) return;

    const Layout L = layout(*row, W);
    const double lineH = cardLineHeight();
    const double textX = M.textX();

    // The order of these calls is the order of painting: a part added later covers an earlier one.
    addLeading(M.avatar, M.padV, M.showAvatar);

    if (row->unread && !row->dim) {
        // The dot is 7 high, so its top is 3.5 above the centre c. With a padding of 10 and an
        // avatar of 32, c is 26 and the dot starts at 22.5, level with the avatar's middle.
        const double c = M.padV + (M.showAvatar ? M.avatar / 2 : 11);
        CardPart& dot = add(Role::Dot, Look::Layer, QRectF(4, c - 3.5, 7, 7));
        dot.layer = {Tint(SysColor::Blue), 3.5};
        dot.hidden = shownAsRead_;
    }

    const QString time = T(stampTime(row->date));
    line_ = cardMetaLine(*row, W, time);

    // Without room for the chip no part is made for it, and setChipWidth() then finds nothing to
    // change on hover.
    if (line_.chipW > 0)
        addChip(Role::ProjectChip, verbatim(shortRepo(row->project)),
                Tint(projectColor(row->project)), true, line_.chipW,
                QPointF(std::lround(textX), std::lround(L.metaY)));

    const QFont metaFont = quill::metaFont();
    // Resolving against the widget's font fills in what the font leaves open. addText() does the
    // same, so the height measured here belongs to the font that is drawn.
    const double metaH = lineHeightOf(metaFont.resolve(this->font()));
    CardPart& meta =
        addText(Role::Meta, row->meta, metaFont, Tint(SysColor::SecondaryLabel), 1,
                QRectF(line_.metaX, L.metaY + (lineH - metaH) / 2, line_.metaW, metaH));
    // Replaces the plain cut that addText() made with one that knows which piece of the text to
    // keep; hover() repeats this at its own width.
    meta.shown = {metaShown(meta.text, T(row->metaKeep), meta.font, meta.rect.width())};

    const QFont timeFont = quill::font(10.5);
    const double timeH = lineHeightOf(timeFont.resolve(this->font()));
    addText(Role::Time, time, timeFont, Tint(SysColor::TertiaryLabel), 1,
            QRectF(line_.timeX, L.metaY + (lineH - timeH) / 2, line_.timeW, timeH))
        .align = Qt::AlignRight | Qt::AlignTop;

    addText(Role::Title, verbatim(row->title), quill::font(13, Weight::Semibold),
            Tint(SysColor::Label), 1, QRectF(textX, L.titleY, W - textX - 12, lineH));

    if (L.bodyH > 0 && row->body)
        addText(Role::Body, *row->body, quill::font(12), Tint(SysColor::SecondaryLabel),
                M.bodyLines, QRectF(textX, L.bodyY, W - textX - 14, L.bodyH + 1));

    // Chips that do not fit one row go on to the next: none is left out.
    const QList<double> chipW = chipWidths(*row);
    // Both lists run parallel to row->chips, index by index. They are worked out with the same row
    // width, W - 10 - textX, that caps each chip below, so placing and drawing agree.
    const QList<ChipPlace> chipAt = flowChips(chipW, W - 10 - textX);
    for (qsizetype i = 0; i < row->chips.size(); ++i) {
        const RowChip& c = row->chips[i];
        const double w = std::min(chipW[i], W - 10 - textX);
        const double y = L.chipsY + chipAt[i].line * (lineH + chipGap);
        addChip(Role::Chip, c.text, c.color, false, w,
                QPointF(std::lround(textX + chipAt[i].x), std::lround(y)));
    }

    if (!row->progress.isEmpty()) {
        const double pH = std::ceil(13 * M.fs);
        double barX = textX;
        double room = W - textX;
        if (row->progressText) {
            const QFont f = quill::font(10.5, Weight::Medium);
            const QString text = T(*row->progressText);
            const double w = fittedWidth(text, f.resolve(this->font()));
            const double h = lineHeightOf(f.resolve(this->font()));
            const CardPart& label =
                addText(Role::ProgressText, *row->progressText, f, Tint(SysColor::SecondaryLabel),
                        1, QRectF(textX, L.progY + (pH - h) / 2, w, h));
            barX = textX + label.rect.width() + 8;
            room = W - barX;
        }
        // The bar ends 14 before the card's right edge, but keeps at least 40 even when the
        // progress text leaves less.
        const double bw = std::max(40.0, room - 14);
        const QRect track = frameRect(QRectF(0, 0, bw, 6));
        CardPart& t = add(Role::Track, Look::Layer,
                          QRectF(barX, L.progY + (pH - 6) / 2, track.width(), track.height()));
        t.layer = {Tint(SysColor::Label, 0.08), 3};
        // A copy, because adding the segments can move the list's storage and leave the reference
        // t dangling.
        const CardPart trackPart = t;
        double sx = 0;
        for (const RowSegment& s : row->progress) {
            // Written as a negation so that a fraction that is not a number is skipped along with
            // zero and negative ones.
            if (!(s.fraction > 0)) continue;
            // Each segment gets at most what is left of the bar. On a bar of 100, fractions 0.7
            // and 0.5 become 70 and 30; a further one gets width 0, which paintEvent() passes
            // over.
            const double sw = std::min(bw - sx, std::round(std::min(1.0, s.fraction) * bw));
            CardPart& seg = add(Role::Segment, Look::Segment, QRectF(sx, 0, sw, 6), &trackPart);
            seg.color = s.color;
            seg.layer.radius = 3;
            // The whole track seen from the segment's own corner: for a segment starting 70 into
            // the bar it begins at x = -70. Clipping to it rounds only the ends of the bar, not
            // the joints between segments.
            seg.track = QRectF(QPointF(0, 0), QSizeF(trackPart.rect.size()))
                            .translated(-QPointF(seg.rect.topLeft() - trackPart.rect.topLeft()));
            sx += sw;
        }
    }

    add(Role::Separator, Look::Layer, QRectF(textX, H - 1, W - textX - 10, 1)).layer = {
        Tint(SysColor::Separator, 0.4)};
}

const CardView& CardView::laidOut() const {
    // The parts are what the card is drawn from; laying them out changes
    // nothing the card shows.
    const_cast<CardView*>(this)->layOut();
    return *this;
}

const QList<CardPart>& CardView::parts() const {
    return laidOut().parts_;
}

const CardMetaLine& CardView::line() const {
    return laidOut().line_;
}

double CardView::metaFullW() const {
    return line().metaW;
}

double CardView::pillsMinX() const {
    return line().pillsMinX;
}

QString CardView::timeTip() const {
    return row->date ? T(fullTime(row->date)) : QString();
}

// Appends a part and turns its frame into card coordinates. Inside a container at (14, 10), a
// frame at (8, 8) ends up at (22, 18), and its clip is cut to the container's clip. The returned
// reference holds only until the next add, so finish with it first, and pass a copy of the
// container as `in` rather than an element of the list.
CardPart& CardView::add(Role role, Look look, const QRectF& frame, const CardPart* in) {
    CardPart p;
    p.role = role;
    p.look = look;
    p.rect = frameRect(frame);
    p.clip = p.rect;
    if (in) {
        p.rect.translate(in->rect.topLeft());
        p.clip = p.rect & in->clip;
    }
    parts_.append(std::move(p));
    return parts_.last();
}

CardPart& CardView::addText(Role role, const QString& text, const QFont& f, Tint color, int lines,
                            const QRectF& frame, const CardPart* in) {
    CardPart& p = add(role, Look::Text, frame, in);
    // Texts that take no input translate themselves in English mode.
    p.text = T(text);
    p.font = f.resolve(font());
    p.color = color;
    p.lines = lines;
    p.shown = labelLines(p.text, p.font, lines, p.rect.width());
    return p;
}

void CardView::addChip(Role role, const QString& text, Tint color, bool dot, double w, QPointF at) {
    const double h = std::ceil(18 * M.fs);
    CardPart& chip = add(role, Look::Layer, QRectF(at, QSizeF(w, h)));
    chip.layer = {color.alpha(0.13), 5};
    const CardPart box = chip;
    if (dot)
        add(Role::ProjectChipDot, Look::Layer, QRectF(7, (h - 6) / 2, 6, 6), &box).layer = {
            color.alpha(1), 3};
    const QFont f = quill::font(10.5, Weight::Semibold);
    // The same insets as in chipView(). setChipWidth() repeats the 17 and the 5, so these have to
    // change together.
    const double l = dot ? 17 : 7;
    const double lh = lineHeightOf(f.resolve(font()));
    addText(role == Role::ProjectChip ? Role::ProjectChipText : Role::ChipText, text, f, color, 1,
            QRectF(l, (h - lh) / 2, std::max(0.0, w - l - 5), lh), &box);
}

void CardView::addLeading(double a, double padV, bool showAvatar) {
    const Leading& lead = row->leading;
    // Without avatars each kind of leading shrinks to one small symbol: an avatar is reduced to
    // its badge, and a letter becomes a folder in the letter's colour.
    if (!showAvatar) {
        QString symbol;
        Tint color;
        if (const auto* av = std::get_if<Leading::Avatar>(&lead.value)) {
            symbol = av->badge;
            color = av->badgeColor;
        } else if (const auto* sy = std::get_if<Leading::Symbol>(&lead.value)) {
            symbol = sy->name;
            color = sy->color;
        } else if (const auto* le = std::get_if<Leading::Letter>(&lead.value)) {
            symbol = u"folder.fill"_s;
            color = le->color;
        }
        CardPart& iv = add(Role::SmallSymbol, Look::Image, QRectF(14, padV + 1, 16, 16));
        iv.image = symbolImage(symbol, 12, Weight::Semibold);
        iv.tint = color;
        return;
    }

    const QRectF square(14, padV, a, a);
    if (const auto* av = std::get_if<Leading::Avatar>(&lead.value)) {
        CardPart& iv = add(Role::Avatar, Look::Image, square);
        iv.layer.radius = a / 2;
        iv.clips = true;
        iv.scaleUp = true;
        // The placeholder until the picture is read, then the picture.
        auto show = [this](const QImage& image) {
            if (CardPart* part = find(Role::Avatar)) {
                part->image = image;
                part->tint.reset();
                update(part->clip);
            }
        };
        // The card is passed as the waiter, so the loader drops the callback if the card is gone
        // by the time the read ends. The callback finds its part by role, since the reference iv
        // does not outlive the next add. An image returned at once may still be followed by a
        // newer one through the same callback.
        const Opt<QImage> img =
            avatarImage(av->login ? avatarFile(*av->login) : std::nullopt, this, show);
        if (img) {
            iv.image = *img;
        } else {
            iv.image = symbolImage(u"person.crop.circle.fill"_s, a * 0.8, Weight::Regular);
            iv.tint = Tint(SysColor::TertiaryLabel);
        }
        // The badge is half the avatar's size and sticks out 3 beyond its lower right corner. For
        // a = 32, b is 16 and the badge covers x from 33 to 49, while the avatar ends at 46.
        const double b = std::round(a / 2);
        CardPart& badge =
            add(Role::Badge, Look::Layer, QRectF(14 + a - b + 3, padV + a - b + 3, b, b));
        badge.layer = {av->badgeColor, b / 2, 2, Tint(SysColor::WindowBackground)};
        const CardPart box = badge;
        const double in = 0.24 * b;
        CardPart& sym =
            add(Role::BadgeSymbol, Look::Image, QRectF(in, in, b - 2 * in, b - 2 * in), &box);
        sym.image = symbolImage(av->badge, b * 0.45, Weight::Bold);
        sym.tint = Tint(QColor(Qt::white));
    } else if (const auto* sy = std::get_if<Leading::Symbol>(&lead.value)) {
        CardPart& bg = add(Role::SymbolBack, Look::Layer, square);
        bg.layer = {sy->color.alpha(0.15), a / 2};
        const CardPart box = bg;
        // A quarter on each side leaves the symbol half the circle's size: 16 in the middle of 32.
        const double in = 0.25 * a;
        CardPart& iv = add(Role::Symbol, Look::Image, QRectF(in, in, a - 2 * in, a - 2 * in), &box);
        iv.image = symbolImage(sy->name, a * 0.4, Weight::Semibold);
        iv.tint = sy->color;
    } else if (const auto* le = std::get_if<Leading::Letter>(&lead.value)) {
        CardPart& bg = add(Role::LetterBack, Look::Layer, square);
        bg.layer = {le->color, a * 0.28};
        const CardPart box = bg;
        const QFont f = quill::font(a * 0.42, Weight::Bold);
        const double h = lineHeightOf(f.resolve(font()));
        addText(Role::Letter, le->text, f, Tint(QColor(Qt::white)), 1, QRectF(0, (a - h) / 2, a, h),
                &box)
            .align = Qt::AlignHCenter | Qt::AlignTop;
    }
}

// Returns the first part of the role. Roles that repeat, such as chips and segments, need a walk
// through parts() to reach the others.
const CardPart* CardView::part(Role role) const {
    for (const CardPart& p : parts())
        if (p.role == role) return &p;
    return nullptr;
}

// The writable twin of part(). The pointer is good only while nothing is added to the list, which
// holds once layOut() is done.
CardPart* CardView::find(Role role) {
    layOut();
    for (CardPart& p : parts_)
        if (p.role == role) return &p;
    return nullptr;
}

bool CardView::hasDot() const {
    const CardPart* dot = part(Role::Dot);
    return dot && !dot->hidden;
}

bool CardView::held() const {
    if (hovering) return true;
    // Its menus belong to the window; the card or a pill of it was pressed
    // to open the one that is up.
    if (lastPressed() != this) return false;
    // Any open popup or sheet counts, whoever opened it; the test above ties it to this card by
    // the last press.
    return QApplication::activePopupWidget() || Sheet::current();
}

// Neither pointer is cleared when an event ends, so this stays true until both name another card
// or none.
bool CardView::inEvent() const {
    return lastInput() == this || lastPressed() == this;
}

// Changes only this card's look, not the row behind it. A card not laid out yet is not laid out
// just for this: the flag makes layOut() create the dot hidden.
void CardView::showAsRead() {
    shownAsRead_ = true;
    setAlpha(0.45);
    // Parts laid out later leave the dot hidden themselves.
    if (laidOut_)
        if (CardPart* dot = find(Role::Dot)) dot->hidden = true;
    update();
}

// Reads line_ directly, so layOut() must have run, as hover() sees to. The actions are walked
// backwards because entry 0 of line_.pills belongs to the last action. New pills stay hidden until
// hover() shows them.
void CardView::makePills() {
    const double lineH = cardLineHeight();
    const double metaY = layout(*row, width()).metaY;
    qsizetype i = 0;
    for (auto it = row->actions.crbegin(); it != row->actions.crend(); ++it, ++i) {
        auto run = it->run;
        // Squeezed, a pill shows its symbol and tells its title on hover.
        const bool bare = line_.pillSymbolsOnly && !it->title.isEmpty();
        auto* pill = new PillButton(bare ? QString() : it->title, Opt<QString>(it->symbol),
                                    accentColor(), [run, self = QPointer(this)](QWidget* p) {
                                        // The pill accepts its own press, so the card's
                                        // mousePressEvent() does not see it. Noting the card
                                        // before the action runs lets held() recognise a menu or
                                        // sheet that the action opens.
                                        lastPressed() = self;
                                        if (run) run(p);
                                    });
        if (bare) {
            pill->setTip(it->title);
        } else if (it->title.isEmpty()) {
            if (it->symbol == u"pin.slash"_s)
                pill->setTip(u"고정 해제"_s);
            else if (it->symbol == u"pin"_s)
                pill->setTip(u"맨 위에 고정 (읽어도 남음)"_s);
        }
        const auto [x, w] = line_.pills.value(i);
        const double ph = pill->height();
        setFrame(pill, QRectF(x, metaY + (lineH - ph) / 2, w, ph));
        pill->setParent(this);
        actionBtns.append(pill);
    }
}

// Resizes the project chip in place. For w = 80 the text gets 80 - 17 - 5 = 58 and is cut anew;
// for w = 0 box, dot and text are hidden together. The box's clip is set before the loop, because
// the dot and text clips are cut to it.
void CardView::setChipWidth(double w) {
    CardPart* chip = find(Role::ProjectChip);
    if (!chip) return;
    chip->rect.setWidth(int(std::lround(w)));
    chip->clip = chip->rect;
    for (CardPart& p : parts_) {
        if (p.role == Role::ProjectChip || p.role == Role::ProjectChipDot ||
            p.role == Role::ProjectChipText)
            p.hidden = w <= 0;
        if (p.role == Role::ProjectChipDot) p.clip = p.rect & chip->clip;
        if (p.role == Role::ProjectChipText) {
            p.rect.setWidth(int(std::max(0.0, w - 17 - 5)));
            p.clip = p.rect & chip->clip;
            p.shown = labelLines(p.text, p.font, 1, p.rect.width());
        }
    }
}

void CardView::hover(bool on) {
    hovering = on;
    // A selected card keeps its selection colours.
    if (!row->selected)
        setBackground(on ? std::optional(Tint(SysColor::Label, 0.055)) : std::nullopt);
    // Without actions there are no pills to make room for, so the time, meta text and chip stay as
    // they are.
    if (row->actions.isEmpty() || width() <= 0) return;
    layOut();
    // Pills are made on the first enter, then only hidden and shown again, so a card never hovered
    // creates none.
    if (on && actionBtns.isEmpty()) makePills();
    for (QWidget* pill : actionBtns)
        pill->setVisible(on);
    // The time gives way to the pills, and event() shows no tip for it while it is hidden.
    if (CardPart* time = find(Role::Time)) time->hidden = on;
    if (CardPart* meta = find(Role::Meta)) {
        const double x = on ? line_.hoverMetaX : line_.metaX;
        const double w = on ? line_.hoverMetaW : line_.metaW;
        meta->rect = frameRect(QRectF(x, meta->rect.y(), w, meta->rect.height()));
        meta->clip = meta->rect;
        meta->shown = {metaShown(meta->text, T(row->metaKeep), meta->font, meta->rect.width())};
    }
    setChipWidth(on ? line_.hoverChipW : line_.chipW);
    update();
}

bool CardView::event(QEvent* e) {
    // Noted before the event is handled, so code run from its handlers already gets the right
    // answer from inEvent(). Input that a pill ignores passes through here too.
    if (e->isInputEvent() && lastInput() != this) lastInput() = this;
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const CardPart* time = part(Role::Time);
        const QString tip =
            time && !time->hidden && time->rect.contains(help->pos()) ? timeTip() : QString();
        if (!tip.isEmpty()) {
            // Given the time's rect, Qt takes the tip down as soon as the pointer leaves that
            // area.
            QToolTip::showText(help->globalPos(), tip, this, time->rect);
        } else {
            QToolTip::hideText();
            // An ignored tooltip event goes on to the parent widget, which can then show a tip of
            // its own.
            e->ignore();
        }
        return true;
    }
    return Flipped::event(e);
}

void CardView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QPainter::RenderHints fresh = p.renderHints();
    const QRect dirty = e->rect();
    p.save();
    paintLayer(p, dirty);
    p.restore();
    // Calling parts() here lays the card out on its first paint if nothing has asked for it
    // sooner.
    for (const CardPart& part : parts()) {
        if (part.hidden || part.rect.isEmpty() || !part.clip.intersects(dirty)) continue;
        p.save();
        // Each part starts as a view of its own would: fresh hints, held to its frame.
        p.setRenderHints(p.renderHints(), false);
        p.setRenderHints(fresh, true);
        p.setClipRect(part.clip);
        p.translate(part.rect.topLeft());
        switch (part.look) {
        case Look::Layer:
            paintLayerLook(p, QSizeF(part.rect.size()), part.layer);
            break;
        case Look::Text:
            paintLabelLines(p, part.rect.size(), part.shown, part.font, part.color.resolve(),
                            part.align);
            break;
        case Look::Image:
            paintImageLook(p, part.rect.size(), part.image, part.tint, part.scaleUp, part.clips,
                           part.layer);
            break;
        case Look::Segment: {
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            clip.addRoundedRect(part.track, part.layer.radius, part.layer.radius);
            // Intersecting keeps the part's own clip in force; replacing it would let the segment
            // paint outside its frame.
            p.setClipPath(clip, Qt::IntersectClip);
            p.fillRect(QRect(QPoint(0, 0), part.rect.size()), part.color.resolve());
            break;
        }
        }
        p.restore();
    }
}

void CardView::mousePressEvent(QMouseEvent* e) {
    lastPressed() = this;
    // Taken so the release comes here; the window need not be active.
    e->accept();
}

void CardView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Half-open bounds, tested on the exact position.
    const QPointF p = e->position();
    // Having accepted the press, the card gets the release even when the pointer has been dragged
    // off it, and such a release must not open the row.
    if (p.x() < 0 || p.y() < 0 || p.x() >= width() || p.y() >= height()) return;
    if (row->open) row->open(this, e);
}

void CardView::contextMenuEvent(QContextMenuEvent* e) {
    // Set before the menu opens, so held() is already true for this card while the menu is up.
    lastPressed() = this;
    if (!row->menu) return;
    popUpMenu(row->menu(), this, e->globalPos());
}

} // namespace quill
