/*
 * Provides the kit's small controls: a button that opens a menu, text inputs that follow the
 * theme, a search box, a click area, a link row and a floating panel. They keep little state of
 * their own and report through optional callbacks, which are tested before they are called.
 * Setters store a value and ask for a repaint, and colours are resolved while painting, so a
 * change of theme or accent shows at the next paint. The search box joins several parts: its field
 * reports focus and typing, and the box answers by restyling itself and showing or hiding its
 * clear button.
 */
#include "controls.h"

#include "foundation/i18n.h"
#include "kit/buttons.h"
#include "kit/menuview.h"
#include "kit/sheet.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

// ---- PickerButton

PickerButton::PickerButton(const QRectF& frame, QWidget* parent) : Flipped(frame, parent) {
    onEnter = [this] {
        hovering_ = true;
        update();
    };
    onExit = [this] {
        hovering_ = false;
        update();
    };
}

// A compact button draws no title, so the tip has to name it; a full one needs no tip. Both
// setters that affect this, setTitle and setCompact, must call it.
void PickerButton::retip() {
    setTip(compact_ ? Opt<QString>(title_) : std::nullopt);
}

void PickerButton::setTitle(const QString& title) {
    title_ = title;
    retip();
    update();
}

void PickerButton::setSymbol(const Opt<QString>& symbol) {
    symbol_ = symbol;
    update();
}

void PickerButton::setCompact(bool on) {
    compact_ = on;
    retip();
    update();
}

void PickerButton::setActive(bool on) {
    active_ = on;
    update();
}

void PickerButton::setDot(const Opt<Tint>& color) {
    dot_ = color;
    update();
}

Tint PickerButton::textColor() const {
    return active_ ? accentColor() : Tint(SysColor::Label);
}

// Gives the width a caller should use: a fixed 42 when compact, otherwise what the title needs,
// but no more than max. A title cut off by max is elided in paintEvent.
double PickerButton::fittingWidth(double max) const {
    if (compact_) return 42;
    return std::min(max, pickerWidth(T(title_), symbol_ || dot_));
}

void PickerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double W = width(), H = height(), midY = H / 2;
    const Tint base = active_ ? accentColor() : Tint(SysColor::Label);
    // Hover and active are told apart by strength alone: 0.06 at rest, 0.1 under the pointer, 0.13
    // when active and 0.2 for both.
    const double a = hovering_ ? (active_ ? 0.2 : 0.1) : (active_ ? 0.13 : 0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(base.alpha(a).resolve());
    p.drawRoundedRect(QRectF(rect()), 7, 7);

    double x = 9;
    // A dot wins over a symbol when both are set. Either one moves x, the start of the title; with
    // neither the title starts at 9.
    if (dot_) {
        p.setBrush(dot_->resolve());
        p.drawEllipse(QRectF(9, midY - 4, 8, 8));
        x = 24;
    } else if (symbol_) {
        const QImage img = tinted(symbolImage(*symbol_, 10.5, Weight::Semibold),
                                  base.alpha(active_ ? 1 : 0.7).resolve());
        // The size in points, not pixels. On a high-density screen the image holds more pixels,
        // and using those would draw it too large.
        const QSizeF s = img.deviceIndependentSize();
        p.drawImage(QRectF(QPointF(9, midY - s.height() / 2), s), img);
        x = 9 + s.width() + 5;
    }

    if (!compact_) {
        const QFont f = quill::font(11.5, Weight::Medium);
        const QFontMetricsF fm(f);
        const double th = fm.height();
        // The 16 points at the right leave the chevron, which starts at W - 14, a gap of 2. A
        // button 120 wide with a dot has 120 - 24 - 16 = 80 for its title. The maximum keeps the
        // width from going negative on a very narrow button.
        const QRectF r(x, midY - th / 2, std::max(0.0, W - x - 16), th);
        p.setFont(f);
        p.setPen(textColor().resolve());
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop,
                   fm.elidedText(T(title_), Qt::ElideRight, r.width()));
    }

    const QImage chevron = tinted(symbolImage(u"chevron.down"_s, 8, Weight::Bold),
                                  Tint(SysColor::SecondaryLabel).resolve());
    const QSizeF cs = chevron.deviceIndependentSize();
    p.drawImage(QRectF(QPointF(W - 14, midY - cs.height() / 2), cs), chevron);
}

// The menu opens on the press, not on the release. The provider is asked each time, so entries can
// change between clicks, and returning no menu makes the press do nothing.
void PickerButton::mousePressEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    if (!menuProvider) return;
    const Opt<Menu> entries = menuProvider();
    if (!entries) return;
    popUpMenu(*entries, this, mapToGlobal(menuPoint()));
}

// The border is 1 wide in both states, so the change when editing begins is one of colour only.
void styleTextBox(Flipped* box, bool editing) {
    if (editing) {
        box->setBackground(Tint(SysColor::ControlBackground));
        box->setBorder(1, accentColor().alpha(0.7));
    } else {
        box->setBackground(Tint(SysColor::Label, 0.05));
        box->setBorder(1, Tint(SysColor::Separator));
    }
}

// Meant to be called from paintEvent, which keeps the colours up to date without listening for
// theme changes. Because a palette change itself asks for a repaint, it returns early when the
// colours already match.
void syncPalette(QWidget* w) {
    QPalette pal = w->palette();
    const QColor text = Tint(SysColor::Label).resolve();
    const QColor hint = Tint(SysColor::TertiaryLabel).resolve();
    const QColor mark = accentColor().alpha(0.35).resolve();
    // Testing Text is enough for WindowText, ButtonText and HighlightedText too, as they are set
    // from the same colour below.
    if (pal.color(QPalette::Text) == text && pal.color(QPalette::PlaceholderText) == hint &&
        pal.color(QPalette::Highlight) == mark && pal.color(QPalette::Base) == Qt::transparent)
        return;
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::PlaceholderText, hint);
    pal.setColor(QPalette::Highlight, mark);
    pal.setColor(QPalette::HighlightedText, text);
    pal.setColor(QPalette::Base, Qt::transparent);
    w->setPalette(pal);
}

// ---- AreaEdit

AreaEdit::AreaEdit(const QMargins& margins, QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(true);
    // Neither the viewport nor the widget fills itself, so the background of the box behind shows
    // through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    overlayScrollBars(this);
    // The document's own margin is removed so that the margins passed in are the whole distance
    // between frame and text.
    document()->setDocumentMargin(0);
    setViewportMargins(margins);
}

void AreaEdit::paintEvent(QPaintEvent* e) {
    // Before the base class paints, so that this very paint already uses the new colours.
    syncPalette(this);
    QPlainTextEdit::paintEvent(e);
}

// ---- FocusField

FocusField::FocusField(QWidget* parent) : QLineEdit(parent) {}

// Reports only the gain of focus. The end of editing depends on why focus was lost, which
// SearchBox decides in its event filter.
void FocusField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (onFocus) onFocus(true);
}

void FocusField::paintEvent(QPaintEvent* e) {
    syncPalette(this);
    QLineEdit::paintEvent(e);
}

// ---- SearchBox

SearchBox::SearchBox(const QRectF& frame, QWidget* parent) : Flipped(frame, parent) {
    setCornerRadius(7);
    glass_ = new ImageView(QRectF(), this);
    glass_->setImage(symbolImage(u"magnifyingglass"_s, 11, Weight::Medium));
    glass_->setTint(Tint(SysColor::SecondaryLabel));

    field_ = new FocusField(this);
    field_->setFrame(false);
    field_->setTextMargins(0, 0, 0, 0);
    field_->setFont(quill::font(12));
    field_->onFocus = [this](bool) {
        focused_ = true;
        restyle(false);
    };
    field_->installEventFilter(this);
    // textEdited fires for typing by the user, not for text set from code. setStringValue
    // therefore does not reach onChange.
    connect(field_, &QLineEdit::textEdited, this, &SearchBox::textEdited);

    clear_ = new IconButton(u"xmark.circle.fill"_s, u"지우기"_s);
    clear_->setParent(this);
    clear_->setTint(Tint(SysColor::TertiaryLabel));
    clear_->hide();
    // Clearing from code does not emit textEdited, so this hides the button and reports the empty
    // text itself.
    clear_->tap = [this] {
        field_->clear();
        clear_->hide();
        if (onChange) onChange(QString());
    };

    onEnter = [this] { restyle(true); };
    onExit = [this] { restyle(false); };
    restyle(false);
    // Lay out at once for a box made with its final frame.
    resizeEvent(nullptr);
}

void SearchBox::setFocused(bool on) {
    focused_ = on;
    restyle(false);
}

QString SearchBox::stringValue() const {
    return field_->text();
}

// Updates the clear button by hand, for the signal that does so while typing is not sent here.
void SearchBox::setStringValue(const QString& text) {
    field_->setText(text);
    clear_->setHidden(text.isEmpty());
}

void SearchBox::restyle(bool hover) {
    // Focus alone is not enough: in a window that is not active the box is drawn at rest, though
    // focused_ stays set. An active box ignores hover.
    const bool active = focused_ && window()->isActiveWindow();
    setBackground(active ? Tint(SysColor::ControlBackground)
                         : Tint(SysColor::Label, hover ? 0.1 : 0.06));
    setBorder(1, active ? Opt<Tint>(accentColor().alpha(0.7)) : std::nullopt);
    glass_->setTint(active ? accentColor() : Tint(SysColor::SecondaryLabel));
}

// Keeps the long and the short wording and lets the field's width choose between them. Without a
// shorter one the same text fills both places.
void SearchBox::setPlaceholder(const QString& text, const QString& shorter) {
    placeholders_ = T(QStringList{text, shorter.isEmpty() ? text : shorter});
    field_->setFont(quill::font(12));
    fitPlaceholder();
}

void SearchBox::fitPlaceholder() {
    // The constructor lays the box out before any placeholder is set, so the list can be empty
    // here.
    if (placeholders_.isEmpty()) return;
    // What a line edit keeps of its width for the text.
    const double room = field_->width() - 6;
    field_->setPlaceholderText(fittingText(placeholders_, field_->font(), room));
}

void SearchBox::resizeEvent(QResizeEvent* e) {
    // The constructor calls this with a null event, which must not reach the base class.
    if (e) Flipped::resizeEvent(e);
    const double h = height(), W = width();
    setFrame(glass_, QRectF(8, (h - 13) / 2, 13, 13));
    const double fh = std::ceil(double(field_->sizeHint().height()));
    // In a box 200 wide the field runs from 26 to 174 and the clear button from 176 to 198. The
    // field gets its natural height and is centred, and the placeholder is fitted afterwards
    // because it depends on the new width.
    setFrame(field_, QRectF(26, (h - fh) / 2, std::max(0.0, W - 52), fh));
    fitPlaceholder();
    setFrame(clear_, QRectF(W - 24, (h - 22) / 2, 22, 22));
    // The icon is 12 points inside a 22-point button, which makes the area to click larger than
    // the drawing.
    setFrame(clear_->imageView(), QRectF(5, 5, 12, 12));
}

void SearchBox::mousePressEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    // A click on the box beside the field, such as on its padding, starts editing as well.
    field_->setFocus(Qt::MouseFocusReason);
}

bool SearchBox::eventFilter(QObject* watched, QEvent* e) {
    // Another window taking the keyboard, or the field's context menu, leaves
    // the field editing; only focus moving elsewhere ends it.
    if (watched == field_ && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) editingEnded();
    }
    // The event is only watched, not consumed here, so the field still handles its own loss of
    // focus.
    return Flipped::eventFilter(watched, e);
}

void SearchBox::textEdited(const QString& text) {
    clear_->setHidden(text.isEmpty());
    if (onChange) onChange(text);
}

void SearchBox::editingEnded() {
    focused_ = false;
    restyle(false);
}

// ---- FoldHit

FoldHit::FoldHit(const QRectF& frame, QWidget* parent) : Flipped(frame, parent) {
    setPointingHand(true);
}

void FoldHit::mousePressEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    // Accepting the press makes this widget the one that receives the release, where the click is
    // decided.
    e->accept();
}

void FoldHit::mouseReleaseEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    const QPointF p = e->position();
    // A release outside the area cancels the click. Right and bottom edges are exclusive, as a
    // widget 20 wide covers 0 up to but not including 20.
    const bool in = p.x() >= 0 && p.y() >= 0 && p.x() < width() && p.y() < height();
    if (in && onClick) onClick(e);
}

// ---- LinkRow

namespace {

// Measures the wrapped title in its real width, the row less 24 at the left and 10 at the right.
// The result is at least 16 and the limit is three lines, the same number the label is given.
double titleHeight(const QString& title, double rowWidth) {
    const QFont f = font(12, Weight::Medium);
    const double line = std::max(16.0, std::ceil(QFontMetricsF(f).height()));
    return std::max(16.0, textHeight(T(title), rowWidth - 34, f, 3 * line));
}

} // namespace

// The 22 are 4 above the title, 1 between the texts, 14 for the detail and 3 below. A title 16
// high makes a row of 38. The width must be the one the row is built with, or the title may wrap
// differently.
double LinkRow::heightFor(const QString& title, double width) {
    return titleHeight(title, width) + 22;
}

LinkRow::LinkRow(const QRectF& frame, const QString& title, const QString& detail, Tint color,
                 const QString& url, QWidget* parent)
    : Flipped(frame, parent), url_(url) {
    const double fw = frame.width();
    setCornerRadius(7);
    auto* dot = new Flipped(QRectF(10, 9, 7, 7), this);
    dot->setCornerRadius(3.5);
    dot->setBackground(color);
    // The dot is a child widget, so without this it would take the presses meant for the row.
    dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    const double th = titleHeight(title, fw);
    Label* t = makeLabel(title, 12, Weight::Medium, Tint(SysColor::Label), 3, this);
    setFrame(t, QRectF(24, 4, fw - 34, th));
    Label* d = makeLabel(detail, 10.5, Weight::Regular, Tint(SysColor::SecondaryLabel), 1, this);
    setFrame(d, QRectF(24, 5 + th, fw - 34, 14));
    setTip(url);
    onEnter = [this] { setBackground(Tint(SysColor::Label, 0.06)); };
    onExit = [this] { setBackground(std::nullopt); };
    setPointingHand(true);
}

void LinkRow::mousePressEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
}

void LinkRow::mouseReleaseEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    // Wherever the release happens: the row runs once it was pressed.
    if (action)
        action();
    else {
        Sheet* s = Sheet::current();
        // The current sheet is passed on only if this row lies inside its panel; a row elsewhere
        // passes null even while a sheet is open.
        openWebIn(s && s->panel()->isAncestorOf(this) ? s : nullptr, window_.get(), url_);
    }
}

// ---- WidgetPanel

WidgetPanel::WidgetPanel(const QRectF& contentRect, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    // Showing the panel does not activate it, so the window in use keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Lets the parts that nothing paints stay see-through, since the window has no frame of its
    // own.
    setAttribute(Qt::WA_TranslucentBackground);
    setFrame(this, contentRect);
}

} // namespace quill
