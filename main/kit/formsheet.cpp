/*
 * Lays out an input dialog from top to bottom, then gathers what was entered, either for the
 * caller or for a draft. The inputs sit in maps by field key; submit() reads them trimmed, typed()
 * reads them raw. The send button's enabled state doubles as the sending flag: busy() clears it,
 * fail() sets it again, and submit() and close() both consult it. A form that keeps drafts has
 * keepDraft() called once it is built, and close() compares the inputs with the state recorded
 * there. The controls with their own look are painted in code above the form.
 */
#include "formsheet.h"

#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/menuview.h"
#include "platform/appearance.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QTextCursor>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

void paintBezel(QPainter& p, const QRectF& r, bool focused) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Tint(SysColor::ControlBackground).resolve());
    if (focused)
        p.setPen(QPen(accentColor().alpha(0.7).resolve(), 1.5));
    else
        p.setPen(QPen(Tint(SysColor::Separator).resolve(), 1));
    // A pen is centred on its path, so the rectangle shrinks by half the pen's width (1.5 gives
    // 0.75, 1 gives 0.5) and the stroke stays inside `r`.
    const double h = focused ? 0.75 : 0.5;
    p.drawRoundedRect(r.adjusted(h, h, -h, -h), 6, 6);
}

// A one-line text field in a rounded bezel.
class BezelField final : public QLineEdit {
public:
    explicit BezelField(QWidget* parent) : QLineEdit(parent) {
        // The bezel replaces the built-in frame; the margins below keep the text clear of its
        // rounded ends.
        setFrame(false);
        setTextMargins(7, 0, 7, 0);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        syncPalette(this);
        {
            // The inner scope ends this painter before the base class opens its own on the same
            // widget; two at once are not allowed.
            QPainter p(this);
            paintBezel(p, QRectF(rect()), hasFocus());
        }
        QLineEdit::paintEvent(e);
    }
};

// A pop-up button: the selected title and a chevron in a rounded bezel.
class PopupBox final : public QComboBox {
public:
    explicit PopupBox(QWidget* parent) : QComboBox(parent) {}

    // The list is a window of its own: it takes the look, not the system's.
    // Its entries are drawn with the view's own colours, set explicitly.
    void showPopup() override {
        // Only a list in a window of its own is styled; otherwise the pop-up look would land on
        // the dialog's window.
        if (QWidget* list = view()->window(); list != window()) {
            applyPopupLook(view());
            followPopupLook(list);
        }
        QComboBox::showPopup();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        syncPalette(this);
        QPainter p(this);
        // The frame reaches 2 points past the visible button on each side.
        const QRectF r = QRectF(rect()).adjusted(2, 1, -2, -1);
        paintBezel(p, r, false);
        const QFont f = font();
        const QFontMetricsF fm(f);
        p.setFont(f);
        p.setPen(Tint(SysColor::Label).resolve());
        // Leaves 8 points on the left and 28 on the right. The arrow box starts 22 points from the
        // right edge, so elided text stops 6 points short of it.
        const QRectF text(r.x() + 8, r.y(), r.width() - 8 - 28, r.height());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(currentText(), Qt::ElideRight, text.width()));
        // The arrow box of a pop-up button, in the accent colour.
        const QRectF box(r.right() - 22, r.y() + 3, 19, r.height() - 6);
        p.setPen(Qt::NoPen);
        p.setBrush(accentColor().resolve());
        p.drawRoundedRect(box, 4.5, 4.5);
        const QImage chevron =
            tinted(symbolImage(u"chevron.down"_s, 9, Weight::Bold), QColor(Qt::white));
        // The size in logical points, so a high-resolution image is centred and drawn at its
        // intended size.
        const QSizeF cs = chevron.deviceIndependentSize();
        p.drawImage(
            QRectF(QPointF(box.center().x() - cs.width() / 2, box.center().y() - cs.height() / 2),
                   cs),
            chevron);
    }
};

} // namespace

// ---- SegmentedControl

SegmentedControl::SegmentedControl(const QStringList& labels, const QRectF& frame, QWidget* parent)
    : Flipped(frame, parent), labels_(T(labels)) {}

// An index out of range clears the selection. No signal is sent from here, so code can set a
// segment without triggering picked().
void SegmentedControl::setSelected(int index) {
    selected_ = index >= 0 && index < count() ? index : -1;
    update();
}

// At width 300 with 3 segments, x = 100 gives 1 and x = 300 gives -1. The std::min catches a
// quotient that rounds up to `count` just inside the right edge.
int SegmentedControl::segmentAt(double x, double width, int count) {
    if (count <= 0 || width <= 0 || x < 0 || x >= width) return -1;
    return std::min(count - 1, int(x / (width / count)));
}

// A shared edge belongs to the segment on its right: with widths 100 and 60, x = 100 gives 1 and x
// = 160 gives -1.
int SegmentedControl::segmentAt(double x, const QList<double>& widths) {
    double left = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (x >= left && x < left + widths[i]) return int(i);
        left += widths[i];
    }
    return -1;
}

QFont SegmentedControl::labelFont() {
    return quill::font(12, Weight::Medium);
}

// Painting and hit testing both take their widths from here, so a click lands on the segment that
// is seen. Text widths are rounded up so that a fraction of a point does not elide a label.
QList<double> SegmentedControl::widths() const {
    const QFontMetricsF fm(labelFont());
    QList<double> texts;
    for (const QString& l : labels_)
        texts.append(std::ceil(fm.horizontalAdvance(l)));
    return segmentWidths(texts, width(), 2 * labelPad);
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(Tint(SysColor::Label, 0.07).resolve());
    p.drawRoundedRect(r, 7, 7);
    const int n = count();
    // With no labels the bare track is still painted.
    if (n == 0) return;
    const QList<double> ws = widths();
    const QFont f = labelFont();
    p.setFont(f);
    double x = 0;
    for (int i = 0; i < n; ++i) {
        const double w = ws[i];
        const QRectF cell(x, 0, w, r.height());
        x += w;
        if (i == selected_) {
            const QRectF knob = cell.adjusted(2, 2, -2, -2);
            p.setPen(QPen(Tint(SysColor::Separator).alpha(0.6).resolve(), 0.5));
            // Raised: white in light, a lighter grey than the track in dark.
            p.setBrush((platform::darkAppearance() ? Tint(SysColor::Label, 0.24)
                                                   : Tint(SysColor::ControlBackground))
                           .resolve());
            p.drawRoundedRect(knob, 5.5, 5.5);
        } else if (i > 0 && i - 1 != selected_) {
            // Hairlines between unselected neighbours.
            p.setPen(QPen(Tint(SysColor::Separator).resolve(), 1));
            // Drawn at the cell's left edge. With four segments and the second selected, only the
            // line between the third and fourth remains.
            p.drawLine(QPointF(cell.x(), 6), QPointF(cell.x(), r.height() - 6));
        }
        const Tint ink = !isEnabled()     ? Tint(SysColor::TertiaryLabel)
                         : i == selected_ ? Tint(SysColor::Label)
                                          : Tint(SysColor::SecondaryLabel);
        p.setPen(ink.resolve());
        const QFontMetricsF fm(f);
        p.drawText(cell.adjusted(labelPad, 0, -labelPad, 0), Qt::AlignCenter,
                   fm.elidedText(labels_[i], Qt::ElideRight, w - 2 * labelPad));
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    const int i = segmentAt(e->position().x(), widths());
    if (i < 0) return;
    // Selected before the signal goes out, so a slot that reads selected() sees the new index.
    setSelected(i);
    emit picked(i);
}

// ---- FormSheet

FormSheet::FormSheet(SheetHost* widget, const QString& symbol, Tint color, const QString& title,
                     const QString& sub, const Opt<QString>& project, const Opt<QString>& context,
                     const QList<std::pair<QString, QString>>& choices, const QList<Field>& fields,
                     const Opt<QString>& areaLabel, const QString& areaValue,
                     const QString& areaPlaceholder, const QString& hint,
                     const QString& submitTitle,
                     std::function<void(FormSheet*, const Values&)> onSubmit)
    : Sheet(widget, 440), onSubmit_(std::move(onSubmit)) {
    Flipped* b = body();
    // The box and its text area exist even in a form without an area, so later code can use both
    // pointers; the area stays hidden along with its box.
    areaBox_ = new Flipped(QRectF(), b);
    areaBox_->hide();
    area_ = new AreaEdit(QMargins(7, 4, 2, 0), areaBox_);
    note_ = makeLabel(QString(), 11, Weight::Medium, Tint(SysColor::SecondaryLabel), 3, b);

    // `y` is the top of the next part; each block below moves it on by its own height and gap.
    double y = 20;
    headerRow(symbol, color, title, sub, y, 440);

    if (project || context) {
        auto* box = new Flipped(QRectF(20, y, 400, 10), b);
        box->setCornerRadius(9);
        box->setBackground(Tint(SysColor::Label, 0.05));
        // `i` is the filled height inside the box. A chip 20 high makes it 36, a context 30 high
        // makes it 66; the box is then 76 high and `y` moves on by 90.
        double i = 10;
        if (project && !project->isEmpty()) {
            Flipped* chip =
                chipView(verbatim(shortRepo(*project)), projectColor(*project), true, 360);
            chip->setParent(box);
            setFrame(chip, QRectF(12, 10, chip->width(), chip->height()));
            i = chip->height() + 16;
        }
        if (context && !context->isEmpty()) {
            // Measured at the label's own width of 376 and capped at 66 points, so a long context
            // cannot push the inputs far down.
            const double c = std::min(66.0, textHeight(T(*context), 376, font(12), 400));
            Label* l =
                makeLabel(*context, 12, Weight::Regular, Tint(SysColor::SecondaryLabel), 4, box);
            setFrame(l, QRectF(12, i, 376, c + 1));
            i += c;
        }
        setFrame(box, QRectF(20, y, 400, i + 10));
        y += i + 10 + 14;
    }

    if (!choices.isEmpty()) {
        QStringList labels;
        // Labels and values grow together, so a segment's index is also the index of its value in
        // choiceValues_.
        for (const auto& [label, value] : choices) {
            labels << label;
            choiceValues_ << value;
        }
        seg_ = new SegmentedControl(labels, QRectF(20, y, 400, 24), b);
        seg_->setSelected(0);
        y += 34;
    }

    // Captures `y` by reference: each call also moves the layout past the label it places.
    auto fieldLabel = [&](const QString& text) {
        Label* l = makeLabel(text, 11, Weight::Semibold, Tint(SysColor::SecondaryLabel), 1, b);
        l->sizeToFit();
        setFrame(l, QRectF(20, y, l->width(), l->height()));
        y += l->height() + 6;
    };

    // The first input takes the keyboard, even when a later field reuses its key.
    QWidget* firstInput = nullptr;
    // Keys need to be unique among the fields: a repeated key replaces the earlier map entry, and
    // that input would still show but no longer be read.
    for (const Field& f : fields) {
        fieldLabel(f.label);
        if (f.options) {
            auto* pop = new PopupBox(b);
            pop->setFont(font(13));
            pop->addItems(*f.options);
            // A value that is not among the options preselects the first one; an empty list of
            // options selects nothing.
            const qsizetype at = f.options->indexOf(f.value);
            pop->setCurrentIndex(at >= 0 ? int(at) : (f.options->isEmpty() ? -1 : 0));
            // The pop-up paints its bezel 2 points in at the sides and 1 at top and bottom, so
            // this frame shows as x 20, width 400, height 26, in line with the text fields.
            setFrame(pop, QRectF(18, y - 1, 404, 28));
            pops_.insert(f.key, pop);
            if (!firstInput) firstInput = pop;
        } else {
            auto* field = new BezelField(b);
            field->setFont(font(13));
            field->setText(f.value);
            field->setPlaceholderText(T(f.placeholder));
            setFrame(field, QRectF(20, y, 400, 26));
            inputs_.insert(f.key, field);
            if (!firstInput) firstInput = field;
        }
        y += 36;
    }

    if (areaLabel) {
        hasArea_ = true;
        fieldLabel(*areaLabel);
        setFrame(areaBox_, QRectF(20, y, 400, 120));
        areaBox_->setCornerRadius(9);
        areaBox_->show();
        setFrame(area_, QRectF(6, 6, 388, 108));
        area_->setFont(font(13));
        area_->setPlainText(T(areaValue));
        Label* ph = makeLabel(areaPlaceholder, 12.5, Weight::Regular, Tint(SysColor::TertiaryLabel),
                              2, areaBox_);
        // areaChanged() and keepDraft() find the placeholder by this name.
        ph->setObjectName(u"ph"_s);
        setFrame(ph, QRectF(14, 10, 372, 34));
        ph->setHidden(!areaValue.isEmpty());
        // Connected after the initial text is set, so filling the area does not count as editing.
        // That is also why the placeholder is hidden by hand above.
        connect(area_, &QPlainTextEdit::textChanged, this, &FormSheet::areaChanged);
        area_->installEventFilter(this);
        y += 128;
    }

    note_->setText(hint);
    // Room for a failure's three lines from the start, so that a failure
    // neither is cut off nor moves the send button under the pointer.
    const double noteH = std::max(30.0, 3 * std::ceil(QFontMetricsF(note_->font()).height()));
    // The same label shows the hint, the progress text and the failure, so its frame fits the
    // tallest of them.
    setFrame(note_, QRectF(20, y, 400, noteH));
    y += noteH + 4;

    // The buttons' handlers hold a guarded pointer, so a click that arrives after the form is gone
    // does nothing.
    QPointer<FormSheet> self(this);
    sendBtn_ = new FilledButton(submitTitle, true, false, [self] {
        if (self) self->submit();
    });
    Label* keys = makeLabel(u"Ctrl+Enter 보내기 · Esc 닫기"_s, 10.5, Weight::Regular,
                            Tint(SysColor::TertiaryLabel), 1, b);
    keys->sizeToFit();
    setFrame(keys, QRectF(20, y + 8, keys->width(), keys->height()));
    // Cancelling takes the same path as Escape, so close() can still keep the draft.
    auto* cancel = new FilledButton(u"취소"_s, false, false, [self] {
        if (self) self->close(CloseReason::Dismissed);
    });
    buttons({cancel, sendBtn_}, y, 440);
    finish(y + 20);

    // The area starts with the accent ring only when the form has no fields.
    restyleArea(hasArea_ && fields.isEmpty());
    // Only a text field takes the keyboard here. When the first input is a pop-up, the area gets
    // it if there is one.
    if (qobject_cast<QLineEdit*>(firstInput))
        firstInput->setFocus(Qt::OtherFocusReason);
    else if (hasArea_)
        area_->setFocus(Qt::OtherFocusReason);
}

void FormSheet::restyleArea(bool focused) {
    areaFocused_ = focused;
    styleTextBox(areaBox_, focused);
}

void FormSheet::areaChanged() {
    if (QWidget* ph = areaBox_->findChild<QWidget*>(u"ph"_s))
        ph->setHidden(!area_->toPlainText().isEmpty());
    // Editing begins with the first change, not with the focus.
    if (!editing_) {
        // Set once per spell of editing, so later keystrokes skip the restyling until the focus
        // leaves and the filter clears the flag.
        editing_ = true;
        restyleArea(true);
    }
}

bool FormSheet::eventFilter(QObject* watched, QEvent* e) {
    if (watched == area_) {
        if (e->type() == QEvent::FocusOut && editing_) {
            // Another window taking the keyboard, or a context menu, leaves the
            // area editing; only focus moving elsewhere in the dialog ends it.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
                editing_ = false;
                restyleArea(false);
            }
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape) {
                close(CloseReason::Dismissed);
                return true;
            }
            // Return and the keypad's Enter are separate keys. The modifier is tested as a bit
            // because the keypad key carries a modifier of its own, which an exact comparison
            // would reject.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                (k->modifiers() & Qt::ControlModifier)) {
                submit();
                return true;
            }
        }
    }
    // Focus changes and the remaining keys go on to the base class.
    return Sheet::eventFilter(watched, e);
}

void FormSheet::submit() {
    // A disabled button means a send is under way, so a second Ctrl+Enter is ignored.
    if (!sendBtn_ || !sendBtn_->isEnabled()) return;
    Values values;
    for (auto it = inputs_.cbegin(); it != inputs_.cend(); ++it)
        values.insert(it.key(), it.value()->text().trimmed());
    // A pop-up with nothing selected still hands over its key, with an empty string; typed()
    // leaves the key out instead.
    for (auto it = pops_.cbegin(); it != pops_.cend(); ++it)
        values.insert(it.key(),
                      it.value()->currentIndex() >= 0 ? it.value()->currentText() : QString());
    // "body" and "choice" go in after the fields, so a field using either key would have its value
    // replaced.
    if (hasArea_) values.insert(u"body"_s, area_->toPlainText().trimmed());
    if (seg_ && seg_->selected() >= 0 && seg_->selected() < choiceValues_.size())
        values.insert(u"choice"_s, choiceValues_[seg_->selected()]);
    // The caller may close this form, or open another dialog, from inside.
    const auto onSubmit = onSubmit_;
    // Called through a local copy: if the caller destroys the form from inside, the running
    // function is not destroyed with onSubmit_.
    if (onSubmit) onSubmit(this, values);
}

Draft FormSheet::typed() const {
    Draft d;
    // Untrimmed, unlike submit(), so a restored draft has the spaces and line breaks as they were
    // typed.
    for (auto it = inputs_.cbegin(); it != inputs_.cend(); ++it)
        d.insert(it.key(), it.value()->text());
    for (auto it = pops_.cbegin(); it != pops_.cend(); ++it)
        if (it.value()->currentIndex() >= 0) d.insert(it.key(), it.value()->currentText());
    if (hasArea_) d.insert(u"body"_s, area_->toPlainText());
    if (seg_ && seg_->selected() >= 0 && seg_->selected() < choiceValues_.size())
        d.insert(u"choice"_s, choiceValues_[seg_->selected()]);
    return d;
}

void FormSheet::keepDraft(const QString& key) {
    draftKey_ = key;
    // Must be recorded before the kept draft is put back. Taken afterwards, the restored text
    // would count as unchanged, and closing again would forget the draft.
    opened_ = typed();
    const Opt<Draft> kept = Drafts::shared().find(key);
    if (!kept) return;
    for (auto it = kept->cbegin(); it != kept->cend(); ++it) {
        // Each key is looked up in both maps; a missing one gives a null pointer, so "body",
        // "choice" and keys the form no longer has are passed over here.
        if (QLineEdit* e = inputs_.value(it.key())) e->setText(it.value());
        // A choice the form no longer offers leaves the one it opened with.
        if (QComboBox* pop = pops_.value(it.key()))
            if (const int at = pop->findText(it.value()); at >= 0) pop->setCurrentIndex(at);
    }
    // Tests for the key first, because a missing one reads as an empty string, which could match a
    // choice with an empty value.
    if (seg_ && kept->contains(u"choice"_s))
        if (const qsizetype at = choiceValues_.indexOf(kept->value(u"choice"_s)); at >= 0)
            seg_->setSelected(int(at));
    if (hasArea_ && kept->contains(u"body"_s)) {
        // Put back, not typed: the area is not being edited yet.
        const QSignalBlocker quiet(area_);
        // With the signals blocked areaChanged() does not run, so the placeholder is updated by
        // hand below.
        area_->setPlainText(kept->value(u"body"_s));
        // textCursor() returns a copy, so the moved cursor has to be set back for typing to go on
        // at the end of the text.
        QTextCursor c = area_->textCursor();
        c.movePosition(QTextCursor::End);
        area_->setTextCursor(c);
        if (QWidget* ph = areaBox_->findChild<QWidget*>(u"ph"_s))
            ph->setHidden(!area_->toPlainText().isEmpty());
    }
}

void FormSheet::close(CloseReason reason) {
    // Runs before the base class closes, while the inputs can still be read. Inputs equal to the
    // opening state remove any earlier draft; closing during a send leaves the stored one as it
    // is.
    if (draftKey_) {
        if (reason == CloseReason::Done)
            Drafts::shared().drop(*draftKey_);
        else if (sendBtn_->isEnabled())
            // Closed while sending: the text went out with the send.
            Drafts::shared().keep(*draftKey_, draftToKeep(opened_, typed()));
        // A second close() then leaves the stored draft alone.
        draftKey_.reset();
    }
    Sheet::close(reason);
    // The callback is emptied before it is called, so closing again from inside it cannot run it
    // twice. The form must still exist when Sheet::close() returns, since onClosed is read after
    // it.
    if (const auto closed = std::exchange(onClosed, nullptr)) closed(reason);
}

void FormSheet::busy(bool on, const QString& text) {
    sendBtn_->setEnabled(!on);
    sendBtn_->setAlpha(on ? 0.45 : 1);
    // Turning busy off only enables the button again; the note keeps its last text. Turning it on
    // also clears the tool tip an earlier failure may have left.
    if (on) {
        note_->setColor(Tint(SysColor::SecondaryLabel));
        note_->setText(text);
        note_->setTip(std::nullopt);
    }
}

// The form stays open with its inputs untouched, so the user can send again. An empty message is
// replaced by a general word for failure.
void FormSheet::fail(const QString& message) {
    sendBtn_->setEnabled(true);
    sendBtn_->setAlpha(1);
    note_->setColor(Tint(SysColor::Red));
    // Cut as it reads, so a part kept as it came is never cut open; kept
    // from a second translation after.
    const QString shown = verbatim(graphemeLeft(T(message.isEmpty() ? u"실패"_s : message), 220));
    note_->setText(shown);
    // Cut at three lines, the whole failure is still there to read.
    const QStringList lines = note_->shownLines();
    // Reads the lines as laid out, so it has to follow setText(). A message that itself ends in an
    // ellipsis gets the tool tip too.
    const bool cut = !lines.isEmpty() && lines.last().endsWith(u'…');
    note_->setTip(cut ? Opt<QString>(shown) : std::nullopt);
}

} // namespace quill
