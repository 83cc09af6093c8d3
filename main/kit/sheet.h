#pragma once

#include "kit/view.h"
#include "kit/windowhost.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

class QAbstractScrollArea;
class QScrollArea;

// Dialogs: a small floating panel over the widget window it belongs to, at
// most one open in the whole process.
namespace quill {

class FilledButton;
class Label;

// The dialog window: floating, frameless, and able to take the keyboard for
// its text fields. Escape cancels, Ctrl+Return submits.
class SheetPanel final : public QWidget {
    Q_OBJECT
public:
    explicit SheetPanel(const QRectF& contentRect = QRectF(0, 0, 400, 300));

    std::function<void()> onCancel;
    std::function<void()> onSubmit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// Why a dialog closes: Done when it finished through its own buttons (sent,
// saved, a guide completed or skipped), Dismissed on Escape or Cancel, when
// another dialog takes its place or when its window goes away.
enum class CloseReason { Dismissed, Done };

// The base of every dialog. A dialog is created with `new` and shows itself
// from its constructor; while open it is owned by Sheet::current(), and it is
// deleted (later, on the event loop) once it is closed. Keep a QPointer to
// reach it afterwards.
class Sheet : public QObject {
    Q_OBJECT
public:
    ~Sheet() override;

    // The one open dialog, or null.
    static Sheet* current();
    // Runs `f` once no dialog is open: now when none is, else on the event
    // loop after the last one closed (a dialog that another replaced waits
    // for that one). Each `context` keeps its latest `f` only; nothing runs
    // once the context is gone.
    static void whenNoneOpen(QObject* context, std::function<void()> f);

    // Without a compositor nothing shows through a window: set at start so
    // dialogs paint an opaque, masked panel instead.
    static inline bool translucent = true;

    SheetPanel* panel() const { return panel_; }
    // The window's content view: rounded, bordered, tinted.
    Flipped* content() const { return content_; }
    // The material under the content.
    Flipped* backdrop() const { return backdrop_; }
    // Where a dialog lays out its content, y growing downwards.
    Flipped* body() const { return body_; }
    // The owning widget while it exists.
    SheetHost* widget() const;
    Flipped* dim() const { return dim_; }
    double sheetW() const { return sheetW_; }
    Opt<double> footerTop() const { return footerTop_; }

    // A message about what one of the dialog's own controls did, where the
    // user is looking: in the footer, left of its buttons and in place of
    // its hint, in the colour of the window's footer messages, wrapped over
    // the three lines the footer has room for. One that would not read
    // whole there (a word cut, more lines) takes lines of its own across
    // the dialog above the buttons, and the dialog grows by them. It stays
    // until the next message or clearMessage().
    void say(const QString& text);
    void clearMessage();
    // The message line; null before the first message.
    Label* message() const { return message_; }

    // What Ctrl+Return does; nothing here.
    virtual void submit();
    // Hides and detaches the dialog; dialogs that report to their opener
    // tell the reasons apart.
    virtual void close(CloseReason reason);

    // The tallest a dialog gets on a visible frame (y-up).
    static double maxHeight(const QRectF& visible);
    // Where the dialog's bottom-left corner goes, in y-up screen
    // coordinates: over the widget's frame when it is shown, else on the
    // screen.
    static QPointF placement(const QRectF& visible, const Opt<QRectF>& widgetFrame, double sheetW,
                             double height);
    // The visible frame (y-up) of the widget panel's screen, else of the main
    // screen; none without any screen. `shownOnly`: the widget's screen counts
    // only while its panel is visible.
    static Opt<QRectF> visibleFrame(SheetHost* host, bool shownOnly);

protected:
    Sheet(SheetHost* widget, double width);

    // Caps the height, styles, places and shows the dialog and makes it the
    // current one. Every constructor calls it last with its content height.
    void finish(double height);

    // A badge, a title and an optional subtitle; advances y by 48, more for
    // a title that wraps.
    void headerRow(const QString& symbol, Tint color, const QString& title, const QString& sub,
                   double& y, double w);
    // A small section caption; advances y past it.
    void caption(const QString& text, double& y);
    // The footer, right-aligned and 8 apart; records footerTop, advances y by 30.
    void buttons(const QList<FilledButton*>& list, double& y, double w);
    // A hint at the footer's left that a message takes the place of.
    void footerHint(QWidget* hint) { footerHint_ = hint; }
    // Where a message starts, beside what the dialog keeps at the footer's
    // left; 20 unless set.
    void footerStart(double x) { footerStart_ = x; }

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Puts the dialog over its panel, or on the screen without one.
    void place(double height);
    // The room a message above the buttons takes: the footer's row moves
    // down by the change and the dialog grows with it.
    void setMessageBand(double band);
    // Without a compositor: the panel's rounded shape.
    void applyMask();

    SheetPanel* panel_ = nullptr;
    Flipped* content_ = nullptr;
    Flipped* body_ = nullptr;
    Flipped* backdrop_ = nullptr;
    HostRef<SheetHost> host_;
    QPointer<Flipped> dim_;
    // The widget's panel the dialog stays over while open.
    QPointer<QWidget> followed_;
    double sheetW_ = 0;
    Opt<double> footerTop_;
    // The footer's first button, where a message ends.
    QPointer<QWidget> footerFirst_;
    QPointer<QWidget> footerHint_;
    double footerStart_ = 20;
    QPointer<Label> message_;
    double band_ = 0;
};

// Says `text` where it is seen: in `dialog` while that is the open dialog,
// else in the window's footer (the dialog has closed, or there is none),
// else in the primary window's (that window has gone too: flashIn).
void sayIn(Sheet* dialog, WindowHost* host, const QString& text);
// Opens an https address in the web browser for a control of `dialog`, a
// dialog of `host`'s window; that none opened it is said as sayIn says it,
// once the answer comes (later, from the event loop), wherever the dialog
// and the window are by then.
void openWebIn(Sheet* dialog, WindowHost* host, const Opt<QString>& address);

// A yes/no question.
class ConfirmSheet final : public Sheet {
    Q_OBJECT
public:
    ConfirmSheet(SheetHost* widget, const QString& symbol, Tint color, const QString& title,
                 const QString& message, const QString& okTitle, bool destructive,
                 std::function<void()> ok);

    // Closes, then runs ok.
    void submit() override;

private:
    std::function<void()> ok_;
};

// The height of `text` wrapped into `width` with `font`, rounded up.
double textHeight(const QString& text, double width, const QFont& font, double maxHeight = 2000);

// Thin scroll bars drawn over the content, like overlay scrollers.
void overlayScrollBars(QAbstractScrollArea* area);
// A scroll view without background or border, scrolling vertically only,
// with `document` as its content.
QScrollArea* makeScrollView(const QRectF& frame, QWidget* document, QWidget* parent = nullptr);

} // namespace quill
