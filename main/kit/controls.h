#pragma once

#include "kit/menu.h"
#include "kit/view.h"
#include "kit/windowhost.h"

#include <QLineEdit>
#include <QMargins>
#include <QPlainTextEdit>
#include <functional>

class QMouseEvent;

// The picker, the search box and the small click targets.
namespace quill {

class IconButton;
class ImageView;
class Label;

// A code-drawn pop-up button: title, optional symbol or colour dot, and a
// chevron. Its menu is asked for on every press.
class PickerButton final : public Flipped {
    Q_OBJECT
public:
    explicit PickerButton(const QRectF& frame = {}, QWidget* parent = nullptr);

    // The menu to pop up; no provider or no menu means the press does nothing.
    std::function<Opt<Menu>()> menuProvider;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    Opt<QString> symbol() const { return symbol_; }
    void setSymbol(const Opt<QString>& symbol);
    // A compact picker shows no title and carries it as its tool tip.
    bool compact() const { return compact_; }
    void setCompact(bool on);
    bool active() const { return active_; }
    void setActive(bool on);
    Opt<Tint> dot() const { return dot_; }
    void setDot(const Opt<Tint>& color);
    bool hovering() const { return hovering_; }
    Tint textColor() const;

    // The width the picker wants, at most `max`.
    double fittingWidth(double max) const;
    // Where the menu opens: left-aligned 4 points below the button.
    QPoint menuPoint() const { return QPoint(0, height() + 4); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void retip();

    QString title_;
    Opt<QString> symbol_;
    bool compact_ = false;
    bool active_ = false;
    Opt<Tint> dot_;
    bool hovering_ = false;
};

// Sets the text colours of an editable control to the current appearance;
// the palette changes only when they did, so painting does not loop.
void syncPalette(QWidget* w);

// The box around a text being written: the accent ring while it is edited,
// a faint fill otherwise.
void styleTextBox(Flipped* box, bool editing);

// A multi-line plain text box on its container's own background; `margins`
// put the text where the box's placeholder starts.
class AreaEdit final : public QPlainTextEdit {
    Q_OBJECT
public:
    AreaEdit(const QMargins& margins, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A line edit that reports gaining the keyboard focus.
class FocusField final : public QLineEdit {
    Q_OBJECT
public:
    explicit FocusField(QWidget* parent = nullptr);
    std::function<void(bool)> onFocus;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// The search field with a magnifier, a placeholder and a clear button.
class SearchBox final : public Flipped {
    Q_OBJECT
public:
    explicit SearchBox(const QRectF& frame = {}, QWidget* parent = nullptr);

    // Called with the new text on every edit by the user.
    std::function<void(const QString&)> onChange;

    FocusField* field() const { return field_; }
    ImageView* glass() const { return glass_; }
    IconButton* clearButton() const { return clear_; }

    bool focused() const { return focused_; }
    void setFocused(bool on);
    QString stringValue() const;
    // Sets the text without reporting it; an empty text hides the clear button.
    void setStringValue(const QString& text);
    void restyle(bool hover = false);
    // The placeholder, or `shorter` where it does not fit the field.
    void setPlaceholder(const QString& text, const QString& shorter = QString());

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void textEdited(const QString& text);
    void editingEnded();
    void fitPlaceholder();

    FocusField* field_ = nullptr;
    ImageView* glass_ = nullptr;
    IconButton* clear_ = nullptr;
    bool focused_ = false;
    QStringList placeholders_;
};

// A transparent click target: the press is swallowed and a release inside
// calls onClick with the event, so callers can read its modifiers.
class FoldHit final : public Flipped {
    Q_OBJECT
public:
    explicit FoldHit(const QRectF& frame = {}, QWidget* parent = nullptr);
    std::function<void(QMouseEvent*)> onClick;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// A row with a colour dot, a title and a detail line. A release anywhere
// runs the action, or without one opens the https address; the dialog it
// lies in says so when no browser took it.
class LinkRow final : public Flipped {
    Q_OBJECT
public:
    LinkRow(const QRectF& frame, const QString& title, const QString& detail, Tint color,
            const QString& url, QWidget* parent = nullptr);

    // The height a row `width` wide takes: a long title wraps (up to three
    // lines) so the whole of it can be read.
    static double heightFor(const QString& title, double width);

    std::function<void()> action;
    QString url() const { return url_; }
    // The window of the row's dialog: its footer says that no browser
    // opened the address when the dialog has closed by then.
    void setWindow(WindowHost* host) { window_ = HostRef<WindowHost>(host); }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString url_;
    HostRef<WindowHost> window_;
};

// The widget window: a frameless tool window that shows without taking the
// focus but can take the keyboard for its search field.
class WidgetPanel final : public QWidget {
    Q_OBJECT
public:
    explicit WidgetPanel(const QRectF& contentRect = QRectF(0, 0, 448, 600),
                         QWidget* parent = nullptr);
};

} // namespace quill
