/*
 * Builds chips, wrapping rows and clickable buttons out of Flipped views, sizing chips and text
 * buttons from the measured width of their label. The chip and row functions hand back a finished
 * view, while the button classes set a resting look when constructed and then swap background or
 * alpha as the pointer enters, presses and leaves. A release first restores the look and then runs
 * the callback, provided the pointer is still inside. Press and release both pass the same
 * primary-button test first, so another button changes no look.
 */
#include "buttons.h"

#include "foundation/prefs.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Half-open like the bounds test of the platform: the right and bottom
// edges are outside.
bool inside(const QWidget* w, const QMouseEvent* e) {
    // The position is fractional and local to the widget: on a width of 26, x = 25.9 is still
    // inside and x = 26 is not.
    const QPointF p = e->position();
    return p.x() >= 0 && p.y() >= 0 && p.x() < w->width() && p.y() < w->height();
}

} // namespace

bool primaryButton(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) return true;
    e->ignore();
    return false;
}

// ---- Chip and row

Flipped* chipView(const QString& text, Tint color, bool dot, double maxWidth) {
    const double h = std::ceil(18 * M.fs);
    auto* chip = new Flipped();
    Label* label = makeLabel(text, 10.5, Weight::Semibold, color, 1, chip);
    label->sizeToFit();
    // With a dot the text starts at 17: a margin of 7, the dot's 6 and a gap of 4.
    const double l = dot ? 17 : 7;
    const double lw = label->fittingSize().width();
    const double lh = label->fittingSize().height();
    // A text 49.3 wide with a dot gives 50 + 17 + 7 = 74, unless maxWidth is smaller.
    const double w = std::min(maxWidth, std::ceil(lw) + l + 7);
    setFrame(chip, QRectF(0, 0, w, h));
    chip->setBackground(color.alpha(0.13));
    chip->setCornerRadius(5);
    if (dot) {
        auto* d = new Flipped(QRectF(7, (h - 6) / 2, 6, 6), chip);
        d->setCornerRadius(3);
        d->setBackground(color.alpha(1));
    }
    // Leaving 5 rather than 7 at the right gives the label 2 more than its rounded-up text, so an
    // uncapped chip does not cut it. A very small maxWidth would make the width negative, hence
    // the floor of 0.
    setFrame(label, QRectF(l, (h - lh) / 2, std::max(0.0, w - l - 5), lh));
    return chip;
}

// Places each view at its own size and 8 apart. In a width of 150, three views 60 wide land at x =
// 0 and 68, and the third, which would end at 196, goes to x = 0 on the line at y = 36. An empty
// list still gives a row 28 high.
Flipped* buttonRow(const QList<QWidget*>& views, double width) {
    auto* row = new Flipped(QRectF(0, 0, width, 28));
    double x = 0, y = 0, bottom = 28;
    for (QWidget* v : views) {
        const QRectF f = frameOf(v);
        if (x > 0 && x + f.width() > width) {
            y += 36;
            x = 0;
        }
        v->setParent(row);
        setFrame(v, QRectF(x, y, f.width(), f.height()));
        // Changing a widget's parent hides it in Qt, so each view has to be shown again.
        v->show();
        x += f.width() + 8;
        bottom = std::max(bottom, y + f.height());
    }
    // A filled button stands 30 points in its 28-point line: the row keeps
    // its bottom edge visible.
    setFrame(row, QRectF(0, 0, width, std::max(y + 28, bottom)));
    return row;
}

// ---- PillButton

PillButton::PillButton(const QString& title, const Opt<QString>& symbol,
                       std::function<void(QWidget*)> tap)
    : PillButton(title, symbol, accentColor(), std::move(tap)) {}

PillButton::PillButton(const QString& title, const Opt<QString>& symbol, Tint tint,
                       std::function<void(QWidget*)> tap)
    : tint_(tint), tap_(std::move(tap)) {
    label_ = makeLabel(title, 11, Weight::Semibold, tint, 1, this);
    const QSizeF ls = label_->fittingSize();
    const double h = std::ceil(22 * M.fs);
    double start = 9;
    if (symbol) {
        auto* iv = new ImageView(QRectF(8, (h - 12) / 2, 12, 12), this);
        iv->setImage(symbolImage(*symbol, 10, Weight::Semibold));
        iv->setTint(tint);
        // The symbol takes 8 to 20, and a gap of 3 puts the title at 23. A title 40.2 wide then
        // makes the pill 41 + 23 + 10 = 74 wide.
        start = 23;
    }
    setFrame(this, QRectF(0, 0, std::ceil(ls.width()) + start + 10, h));
    setCornerRadius(h / 2);
    setBackground(tint.alpha(0.14));
    setFrame(label_, QRectF(start, (h - ls.height()) / 2, std::ceil(ls.width()) + 2, ls.height()));
    onEnter = [this] { setBackground(tint_.alpha(0.22)); };
    onExit = [this] { setBackground(tint_.alpha(0.14)); };
    setPointingHand(true);
}

void PillButton::mousePressEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    setBackground(tint_.alpha(0.30));
}

void PillButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    // The resting look even under the pointer; hover returns on the next enter.
    setBackground(tint_.alpha(0.14));
    // The tap comes last, after the look is reset, so a menu it opens does not leave the pill in
    // its pressed colour.
    if (inside(this, e) && tap_) tap_(this);
}

// ---- IconButton

IconButton::IconButton(const QString& symbol, const Opt<QString>& tip, std::function<void()> f)
    : tap(std::move(f)) {
    setFrame(this, QRectF(0, 0, 26, 26));
    setCornerRadius(7);
    iv_ = new ImageView(QRectF(5, 5, 16, 16), this);
    iv_->setScaleUp(false);
    iv_->setImage(symbolImage(symbol, 13, Weight::Medium));
    iv_->setTint(tint_);
    setTip(tip);
    onEnter = [this] { setBackground(Tint(SysColor::Label, 0.08)); };
    onExit = [this] { setBackground(std::nullopt); };
}

void IconButton::setSymbol(const QString& name) {
    iv_->setImage(symbolImage(name, 13, Weight::Medium));
}

void IconButton::setTint(Tint t) {
    tint_ = t;
    iv_->setTint(t);
}

void IconButton::mousePressEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    setBackground(Tint(SysColor::Label, 0.16));
}

void IconButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    // Goes back to the hover look, not to no background as the exit handler does, because a click
    // normally ends with the pointer still over the button.
    setBackground(Tint(SysColor::Label, 0.08));
    if (inside(this, e) && tap) tap();
}

void IconButton::resizeEvent(QResizeEvent* e) {
    Flipped::resizeEvent(e);
    // Keeps the same inset of 5 as the constructor, so the image follows when the button is given
    // another size.
    setFrame(iv_, QRectF(rect()).adjusted(5, 5, -5, -5));
}

// ---- FilledButton

FilledButton::FilledButton(const QString& title, bool primary, std::function<void()> tap)
    : FilledButton(title, primary, false, std::move(tap)) {}

FilledButton::FilledButton(const QString& title, bool primary, bool destructive,
                           std::function<void()> tap)
    : primary_(primary), tap_(std::move(tap)) {
    label_ = makeLabel(title, 12.5, Weight::Semibold,
                       primary ? Tint(QColor(Qt::white)) : Tint(SysColor::Label), 1, this);
    label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const QSizeF ls = label_->fittingSize();
    // Short titles share a minimum width: 30 wide gives 58 and becomes 72, while 60 wide gives 88.
    const double w = std::max(72.0, std::ceil(ls.width()) + 28);
    setFrame(this, QRectF(0, 0, w, 30));
    setCornerRadius(8);
    // The destructive flag counts only together with primary; a plain button stays grey whatever
    // it says.
    if (!primary)
        fill_ = Tint(SysColor::Label, 0.08);
    else if (destructive)
        fill_ = Tint(SysColor::Red);
    else
        fill_ = accentColor();
    setBackground(fill_);
    // The label spans the full width and its alignment centres the text, so the 72 minimum needs
    // no offset here.
    setFrame(label_, QRectF(0, (30 - ls.height()) / 2, w, ls.height()));
    onEnter = [this] {
        setBackground(primary_ ? fill_.darker(0.12) : Tint(SysColor::Label, 0.13));
    };
    onExit = [this] { setBackground(fill_); };
    setPointingHand(true);
    // A disabled button keeps its clicks rather than passing them on.
    setAttribute(Qt::WA_NoMousePropagation);
}

void FilledButton::mousePressEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    setAlpha(isEnabled() ? 0.8 : 0.45);
}

void FilledButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    setAlpha(isEnabled() ? 1 : 0.45);
    if (isEnabled() && inside(this, e) && tap_) tap_();
}

void FilledButton::changeEvent(QEvent* e) {
    Flipped::changeEvent(e);
    // Qt also sends this change when a parent is enabled or disabled, so the fade follows the
    // effective state and not just direct calls on the button.
    if (e->type() == QEvent::EnabledChange) setAlpha(isEnabled() ? 1 : 0.45);
}

} // namespace quill
