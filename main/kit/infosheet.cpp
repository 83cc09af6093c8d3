/*
 * Stacks the sections of a dialog in one column 460 wide and shows that column in a scroll view of
 * limited height. The constructor visits the parts in order with a single Builder, whose overload
 * for the part's type places views at the running offset `d` and moves it down. After the last
 * part `d` is therefore the height of the whole column, and it decides both the size of the scroll
 * area and whether a line is drawn under it. The header comes before this and the footer after it,
 * because each starts where the previous one ended.
 */
#include "infosheet.h"

#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/message.h"

#include <QFontMetricsF>
#include <QScrollArea>
#include <QTextEdit>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// A message body the reader can select and copy (see fillMessage).
class MessageText final : public QTextEdit {
public:
    MessageText(const QString& text, const QFont& body, const QFont& code, Tint color, double width,
                QWidget* parent)
        : QTextEdit(parent), color_(color) {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(int(width));
        setAutoFillBackground(false);
        // The viewport is a widget of its own inside the text edit, so both must leave their
        // background unfilled for the box behind to show through.
        viewport()->setAutoFillBackground(false);
        fillMessage(document(), T(text), body, code);
        // The height depends on where lines wrap, so the width has to be set before anyone asks
        // for contentHeight(). The widget itself has no useful size yet at this point.
        document()->setTextWidth(width);
    }
    // Rounded up so that a fraction of a pixel does not cut the last line.
    double contentHeight() const { return std::ceil(document()->size().height()); }

protected:
    void paintEvent(QPaintEvent* e) override {
        // Colours follow the appearance; the palette changes only when they do.
        QPalette pal = palette();
        const QColor text = color_.resolve();
        const QColor mark = accentColor().alpha(0.35).resolve();
        // Setting a palette asks for another repaint, so doing it on each paint without this check
        // would keep the widget repainting.
        if (pal.color(QPalette::Text) != text || pal.color(QPalette::Highlight) != mark) {
            pal.setColor(QPalette::WindowText, text);
            pal.setColor(QPalette::Text, text);
            pal.setColor(QPalette::Highlight, mark);
            // Selected text keeps its normal colour; only the translucent mark behind it shows the
            // selection.
            pal.setColor(QPalette::HighlightedText, text);
            pal.setColor(QPalette::Base, Qt::transparent);
            setPalette(pal);
        }
        QTextEdit::paintEvent(e);
    }

private:
    Tint color_;
};

// A view moved into a new parent shows with it unless it was hidden on purpose.
void adopt(QWidget* v, QWidget* parent) {
    // A widget without a parent counts as hidden until it is first shown, so isHidden() alone
    // proves nothing. The second test tells an explicit hide() from a view that was just never
    // shown. Both are read before setParent(), which itself hides the widget.
    const bool hidden = v->isHidden() && v->testAttribute(Qt::WA_WState_ExplicitShowHide);
    v->setParent(parent);
    v->setVisible(!hidden);
}

// Visitor over InfoPart: each alternative of the variant needs an overload here, or std::visit
// does not compile. An overload starts at `d` and must leave it below what it placed, gap
// included, or the next section overlaps.
class Builder {
public:
    Flipped* doc = new Flipped(QRectF(0, 0, 460, 10));
    double d = 2;

    void title(const QString& text) {
        Label* l = makeLabel(text, 11, Weight::Semibold, Tint(SysColor::SecondaryLabel), 1, doc);
        l->sizeToFit();
        const double h = l->height();
        setFrame(l, QRectF(22, d, 420, h));
        d += h + 6;
    }

    // The height of 10 is provisional and `d` does not move yet. The caller fills the box using
    // coordinates relative to it, then sets the real height, through endBox() or by hand as for
    // messages.
    Flipped* box() {
        auto* b = new Flipped(QRectF(20, d, 420, 10), doc);
        b->setCornerRadius(9);
        b->setBackground(Tint(SysColor::Label, 0.05));
        return b;
    }

    void endBox(Flipped* b, double height) {
        const QRectF f = frameOf(b);
        setFrame(b, QRectF(f.x(), f.y(), f.width(), height));
        // Counted from the top of the box: one at 40 that ends up 50 high leaves `d` at 106.
        d = f.y() + height + 16;
    }

    void operator()(const InfoPairs& p) {
        // Returning before title() keeps an empty section from leaving a lone heading.
        if (p.rows.isEmpty()) return;
        title(p.title);
        Flipped* b = box();
        const QFont f = font(12);
        const QFontMetricsF fm(f);
        double widest = 0;
        for (const auto& row : p.rows)
            widest = std::max(widest, std::ceil(fm.horizontalAdvance(T(row.key))));
        // The key column fits the widest key within limits. With a widest key of 60, keyCol is 84,
        // L is 98, V is 110 and W is 298. With 200, L stops at 170, V is 182 and W is 226, and the
        // key wraps within 162.
        const double keyCol = std::max(84.0, widest);
        const double L = std::min(170.0, keyCol + 14);
        const double V = L + 12;
        const double W = 420 - V - 12;
        double r = 9;
        for (const auto& row : p.rows) {
            // A dot takes 14 from the value: 7 for itself and 7 as a gap. `start` moves by the
            // same amount below, so the right edge stays put.
            const double tw = row.color ? W - 14 : W;
            // A key too long for its column (a budget's name) wraps, whole.
            const double kh = std::max(16.0, textHeight(T(row.key), L - 8, f, 48));
            // The value's height is held between 16 and 64, then raised to the key's if that is
            // taller. A value needing 90 beside a key of 16 gives 64; a value of 16 beside a key
            // of 32 gives 32.
            const double R =
                std::max(kh, std::max(16.0, std::min(64.0, textHeight(T(row.value), tw, f))));
            Label* key = makeLabel(row.key, 12, Weight::Regular, Tint(SysColor::SecondaryLabel), 3);
            setFrame(key, QRectF(12, r, L - 8, kh));
            double start = V;
            if (row.color) {
                auto* dot = new Flipped(QRectF(V, r + 4.5, 7, 7), b);
                dot->setCornerRadius(3.5);
                dot->setBackground(*row.color);
                start = V + 14;
            }
            Label* value = makeLabel(row.value, 12, Weight::Regular, Tint(SysColor::Label), 4);
            setFrame(value, QRectF(start, r, tw, R + 1));
            // The whole value stays readable where the row cuts it.
            value->setTip(row.value);
            key->setParent(b);
            value->setParent(b);
            r += R + 8;
        }
        // `r` already includes the gap of 8 after the last row, so one more makes the space below
        // equal to the 9 above the first.
        endBox(b, r + 1);
    }

    void operator()(const InfoChips& p) {
        if (p.chips.isEmpty()) return;
        title(p.title);
        Flipped* b = box();
        double x = 10, y = 10;
        for (const auto& c : p.chips) {
            Flipped* chip = chipView(c.text, c.color, false, 400);
            const QRectF f = frameOf(chip);
            // 410 leaves a margin of 10 on the right. At x = 300 a chip 120 wide would end at 420,
            // so it starts a new line; one 400 wide at x = 10 ends exactly at 410 and stays.
            if (x + f.width() > 410) {
                y += f.height() + 5;
                x = 10;
            }
            chip->setParent(b);
            setFrame(chip, QRectF(x, y, f.width(), f.height()));
            chip->setTip(c.tip);
            x += f.width() + 5;
        }
        // `y` is still the top of the last line of chips, so the height of a line is added before
        // the bottom margin of 10.
        endBox(b, y + std::ceil(18 * M.fs) + 10);
    }

    // The view may be null and the note empty; the title is placed in either case.
    void operator()(const InfoControl& p) {
        title(p.title);
        if (p.view) {
            const QRectF f = frameOf(p.view);
            // A FilledButton keeps its own width, while other controls are stretched to the width
            // of the boxes.
            const double w = qobject_cast<FilledButton*>(p.view) ? f.width() : 420;
            adopt(p.view, doc);
            setFrame(p.view, QRectF(20, d, w, f.height()));
            // A view that was hidden on purpose still takes its height here, so the note keeps
            // clear of it if it is shown later.
            d += f.height() + 5;
        }
        if (!p.note.isEmpty()) {
            const double n = textHeight(T(p.note), 416, font(11));
            Label* l =
                makeLabel(p.note, 11, Weight::Regular, Tint(SysColor::TertiaryLabel), 3, doc);
            setFrame(l, QRectF(22, d, 416, n + 2));
            d += n + 14;
        } else {
            d += 12;
        }
    }

    void operator()(const InfoNote& p) {
        const double n = textHeight(T(p.text), 416, font(11));
        Label* l = makeLabel(p.text, 11, Weight::Regular, Tint(SysColor::TertiaryLabel), 4, doc);
        setFrame(l, QRectF(22, d, 416, n + 2));
        d += n + 10;
    }

    void operator()(const InfoLinks& p) {
        if (p.rows.isEmpty()) return;
        title(p.title);
        Flipped* b = box();
        double r = 4;
        for (const auto& row : p.rows) {
            // Rows are 412 wide, which leaves 4 on both sides of the box. The height has to be
            // known first, as it sets where the next row starts.
            const double h = LinkRow::heightFor(row.title, 412);
            auto* link =
                new LinkRow(QRectF(4, r, 412, h), row.title, row.detail, row.color, row.url, b);
            link->setWindow(p.window);
            r += h;
        }
        endBox(b, r + 4);
    }

    void operator()(const InfoActions& p) {
        if (p.rows.isEmpty()) return;
        title(p.title);
        Flipped* b = box();
        double r = 4;
        for (const auto& row : p.rows) {
            const double h = LinkRow::heightFor(row.title, 412);
            auto* link =
                new LinkRow(QRectF(4, r, 412, h), row.title, row.detail, row.color, QString(), b);
            // The closure is copied into the row, so it does not depend on the caller's list;
            // whatever it captures by reference must still outlive the row.
            link->action = row.action;
            link->setTip(row.title);
            r += h;
        }
        endBox(b, r + 4);
    }

    // Each message gets a box of its own. endBox() is not used because these boxes stand 8 apart
    // instead of 16; the 8 added after the loop restores the usual gap before the next section.
    void operator()(const InfoMessages& p) {
        if (p.messages.isEmpty()) return;
        title(p.title);
        for (const Msg& m : p.messages) {
            Flipped* b = box();
            Label* who = makeLabel(m.who, 12, Weight::Semibold, Tint(SysColor::Label), 1);
            who->sizeToFit();
            const QSizeF ws = who->size();
            // A long name is held to 220 wide, and the time is placed from the resulting right
            // edge, so this frame must be set first.
            setFrame(who, QRectF(12, 9, std::min(220.0, ws.width()), ws.height()));
            Label* when = makeLabel(m.when, 11, Weight::Regular, Tint(SysColor::SecondaryLabel), 1);
            when->sizeToFit();
            setFrame(when, QRectF(QPointF(frameOf(who).right() + 6, 10), QSizeF(when->size())));
            who->setParent(b);
            when->setParent(b);
            if (m.badge) {
                Flipped* chip = chipView(*m.badge, m.color, false, 150);
                const QRectF f = frameOf(chip);
                chip->setParent(b);
                // Aligned to the right: the badge ends at 410, 10 short of the edge of the box.
                setFrame(chip, QRectF(410 - f.width(), 7, f.width(), f.height()));
            }
            // `c` is the bottom of what has been placed so far, inside the box. With a name 16
            // high it is 28, a sub line makes it 44, and a body 50 high then starts at 46 and
            // brings it to 100, for a box 108 high.
            double c = std::max(16.0, ws.height()) + 12;
            if (m.sub && !m.sub->isEmpty()) {
                Label* sub =
                    makeLabel(*m.sub, 10.5, Weight::Regular, Tint(SysColor::TertiaryLabel), 1, b);
                setFrame(sub, QRectF(12, c, 396, 14));
                c += 16;
            }
            if (!m.text.isEmpty()) {
                auto* body = new MessageText(m.text, font(12.5), monoFont(12),
                                             Tint(SysColor::Label), 396, b);
                // One message adds at most 300 of text height to the column.
                const double t = std::min(300.0, body->contentHeight());
                setFrame(body, QRectF(12, c + 2, 396, t + 2));
                c += t + 6;
            }
            const QRectF f = frameOf(b);
            setFrame(b, QRectF(f.x(), f.y(), f.width(), c + 8));
            d = f.y() + c + 8 + 8;
        }
        d += 8;
    }
};

} // namespace

double InfoSheet::areaCap(Opt<double> visibleHeight, bool tall) {
    // Without a visible height 670 is assumed, which gives 670 when tall and 620 otherwise. A
    // height of 800 gives 570; one of 400 gives 170, which is raised to 220.
    const double a = visibleHeight ? *visibleHeight - 230 : 670;
    return std::max(220.0, std::min(a, tall ? 720.0 : 620.0));
}

InfoSheet::InfoSheet(SheetHost* widget, const QString& symbol, Tint color, const QString& title,
                     const QString& sub, const QList<InfoPart>& parts,
                     const QList<FilledButton*>& actions, bool tall)
    : Sheet(widget, 460) {
    // `y` runs through the whole constructor: the scroll area starts at its value after
    // headerRow(), and the footer and finish() continue from there.
    double y = 20;
    headerRow(symbol, color, title, sub, y, 460);

    Builder b;
    // `b` is passed as an lvalue, so all parts move the same `d`.
    for (const InfoPart& part : parts)
        std::visit(b, part);
    setFrame(b.doc, QRectF(0, 0, 460, b.d));

    Opt<double> visible;
    // The parameter `widget` hides the member function of that name, hence `this->`.
    if (const Opt<QRectF> v = visibleFrame(this->widget(), false)) visible = v->height();
    const double cap = areaCap(visible, tall);
    // Short content shrinks the scroll area, and the dialog with it, instead of leaving blank
    // space.
    const double s = std::min(cap, b.d);
    const double top = y;
    makeScrollView(QRectF(0, top, 460, s), b.doc, body());
    // Only content that is cut off gets the line. `s` equals `cap` in that case, so it lies on the
    // bottom edge of the area.
    if (b.d > cap) {
        auto* line = new Flipped(QRectF(0, top + cap, 460, 1), body());
        line->setBackground(Tint(SysColor::Separator).alpha(0.5));
    }

    y = top + s + 14;
    buttons(actions, y, 460);
    finish(y + 18);
}

} // namespace quill
