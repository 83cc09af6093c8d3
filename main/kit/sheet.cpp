/*
 * Builds and runs the modal dialogs shown over a host's panel, one at a time. A subclass
 * constructor stacks its header, captions and buttons down `body_`, passing a running `y` along,
 * and then calls finish(), which fits the height to the screen, dims the host, closes the dialog
 * open before and takes the single global slot. close() gives the slot up, defers deletion and
 * queues whatever waited in whenNoneOpen(). Positions are worked out with y growing upward and
 * converted just before they reach the panel; layout inside the dialog runs downward.
 */
#include "sheet.h"

#include "platform/screens.h"

#include "foundation/i18n.h"
#include "foundation/process.h"
#include "kit/buttons.h"
#include "kit/messagelines.h"
#include "platform/appearance.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWindow>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// The single slot behind current(): finish() fills it, and close() or the destructor empties it.
Sheet*& currentSlot() {
    // Owning: the open dialog is deleted once it closes.
    static Sheet* sheet = nullptr;
    return sheet;
}

// What waits for the open dialog to close, one per context.
struct Waiting {
    // Guarded, so a request whose context has been destroyed is dropped instead of run.
    QPointer<QObject> context;
    std::function<void()> run;
};
QList<Waiting>& waiting() {
    static QList<Waiting> list;
    return list;
}

// The dialog that was open has gone. Queued: a dialog replacing another
// closes that one before it takes its place.
void runWaitingSoon() {
    // qApp is null once the application object is gone, and then nothing could deliver the call.
    if (waiting().isEmpty() || !qApp) return;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // The list is emptied before the loop because whenNoneOpen() may append to it again:
            // if the first callback opens a dialog, the remaining ones go back to waiting for that
            // one.
            for (Waiting& w : std::exchange(waiting(), {}))
                if (w.context) Sheet::whenNoneOpen(w.context, std::move(w.run));
        },
        Qt::QueuedConnection);
}

using platform::fromYUp;
using platform::toYUp;

// Keeps its parent covered, following every resize.
class DimView final : public Flipped {
public:
    explicit DimView(QWidget* root) : Flipped(QRectF(root->rect()), root) {
        setBackground(Tint(QColor(Qt::black)).alpha(0.18));
        root->installEventFilter(this);
    }

protected:
    // Watches the parent's resizes only, and returns false so that the parent still handles its
    // own event.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == parent() && e->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }
};

// Scroll bars laid over the content as a thin rounded handle, with no
// arrows and no track.
class OverlayStyle final : public QProxyStyle {
public:
    // Extent and overlap are both 10, so the bar lies wholly over the viewport and takes no width
    // from the content.
    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
        switch (m) {
        case PM_ScrollBarExtent:
        case PM_ScrollView_ScrollBarOverlap:
            return 10;
        case PM_ScrollBarSliderMin:
            return 24;
        default:
            return QProxyStyle::pixelMetric(m, opt, w);
        }
    }
    int styleHint(StyleHint h, const QStyleOption* opt, const QWidget* w,
                  QStyleHintReturn* ret) const override {
        if (h == SH_ScrollBar_Transient) return 1;
        return QProxyStyle::styleHint(h, opt, w, ret);
    }
    // Lays out the handle along the bar's height, in proportion to the page. With a track of 400,
    // a page step of 400 and a range of 1200, the handle is 400 * 400 / 1600 = 100 long and
    // travels over the other 300; at position 600 its top is at 150. The page areas are what
    // remains above and below it.
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override {
        if (cc != CC_ScrollBar) return QProxyStyle::subControlRect(cc, opt, sc, w);
        const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        const QRect r = opt->rect;
        if (!s) return r;
        const int len = r.height();
        const int range = s->maximum - s->minimum;
        int handle = len;
        if (range > 0)
            handle = std::max(24, int(double(len) * s->pageStep / (range + s->pageStep)));
        // On a track shorter than the 24 minimum the handle shrinks to the track, so that the
        // travel `len - handle` never goes negative.
        handle = std::min(handle, len);
        const int top = sliderPositionFromValue(s->minimum, s->maximum, s->sliderPosition,
                                                len - handle, s->upsideDown);
        switch (sc) {
        case SC_ScrollBarSlider:
            return QRect(r.x(), r.y() + top, r.width(), handle);
        case SC_ScrollBarSubPage:
            return QRect(r.x(), r.y(), r.width(), top);
        case SC_ScrollBarAddPage:
            return QRect(r.x(), r.y() + top + handle, r.width(), len - top - handle);
        case SC_ScrollBarGroove:
            return r;
        default:
            return {};
        }
    }
    // Tests against the rectangles laid out above, so clicks match what is drawn. Slider and page
    // areas together fill the bar, and no arrow is ever reported.
    SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt,
                                     const QPoint& pt, const QWidget* w) const override {
        if (cc != CC_ScrollBar) return QProxyStyle::hitTestComplexControl(cc, opt, pt, w);
        for (SubControl sc : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage})
            if (subControlRect(cc, opt, sc, w).contains(pt)) return sc;
        return SC_None;
    }
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        if (cc != CC_ScrollBar) return QProxyStyle::drawComplexControl(cc, opt, p, w);
        const QRectF handle = QRectF(subControlRect(cc, opt, SC_ScrollBarSlider, w));
        const bool hot = opt->state & (State_MouseOver | State_Sunken);
        // In a bar 10 wide starting at 0, the handle is painted from 3 to 9, or from 1 to 9 while
        // hovered or pressed: the right edge stays put and it thickens to the left.
        const QRectF bar(handle.right() + 1 - 2 - (hot ? 8 : 6), handle.y() + 2, hot ? 8 : 6,
                         std::max(0.0, handle.height() - 4));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(Tint(SysColor::Label).alpha(hot ? 0.4 : 0.25).resolve());
        p->drawRoundedRect(bar, bar.width() / 2, bar.width() / 2);
        p->restore();
    }
};

// One style shared by the scroll bars. QWidget::setStyle() takes no ownership, so the application
// owns it, and the guarded pointer has a new one made should the old one be destroyed.
QStyle* overlayStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new OverlayStyle();
        style->setParent(qApp);
    }
    return style;
}

} // namespace

// The height of `text` wrapped at `width`, limited to `maxHeight`. Rounded up, so a fractional
// height does not cut the last line.
double textHeight(const QString& text, double width, const QFont& f, double maxHeight) {
    const QRectF r = QFontMetricsF(f).boundingRect(QRectF(0, 0, width, maxHeight),
                                                   Qt::TextWordWrap | Qt::AlignLeft, text);
    return std::ceil(std::min(r.height(), maxHeight));
}

void overlayScrollBars(QAbstractScrollArea* area) {
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        bar->setStyle(overlayStyle());
        bar->setAttribute(Qt::WA_OpaquePaintEvent, false);
        bar->setAutoFillBackground(false);
    }
}

// Wraps `document`, which the area then owns, in a vertical scroll view. The document keeps the
// size it came with, as resizing is off, so give it its full height first. Its background fill is
// switched off only after setWidget(), because that call switches it on.
QScrollArea* makeScrollView(const QRectF& frame, QWidget* document, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    overlayScrollBars(area);
    area->setWidgetResizable(false);
    if (document) {
        area->setWidget(document);
        // The scroll area fills its document with the palette; ours shows through.
        document->setAutoFillBackground(false);
    }
    setFrame(area, frame);
    return area;
}

// ---- SheetPanel

SheetPanel::SheetPanel(const QRectF& contentRect)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setFrame(this, contentRect);
}

// Escape cancels and Ctrl with Return or Enter submits; a plain Return goes on to the default
// handling. Keys a focused child accepts do not get here. Nothing of the panel is touched after a
// callback, since the callback may close the dialog.
void SheetPanel::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        e->accept();
        if (onCancel) onCancel();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
        e->accept();
        if (onSubmit) onSubmit();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- Sheet

Sheet* Sheet::current() {
    return currentSlot();
}

// Runs `f` at once when no dialog is open, else keeps it until the open one has gone. A context
// has one place in the queue: a newer request replaces its earlier one, and requests of destroyed
// contexts are cleared on the way. A null context drops `f`.
void Sheet::whenNoneOpen(QObject* context, std::function<void()> f) {
    if (!context) return;
    if (!currentSlot()) {
        f();
        return;
    }
    QList<Waiting>& list = waiting();
    list.removeIf([context](const Waiting& w) { return !w.context || w.context == context; });
    list.append({context, std::move(f)});
}

// Makes the layers: backdrop and content fill the panel, and the body that subclasses fill lies in
// the content. The heights of 300 are provisional, as the real one is known only when finish() is
// called. Nothing is shown and the slot is not taken here.
Sheet::Sheet(SheetHost* widget, double width) : sheetW_(width) {
    host_ = HostRef(widget);
    panel_ = new SheetPanel(QRectF(0, 0, 400, 300));
    setFrame(panel_, QRectF(0, 0, width, 300));

    backdrop_ = new Flipped(QRectF(0, 0, width, 300), panel_);
    backdrop_->setCornerRadius(14);
    // The material stands in for the blur: nearly opaque, so text stays
    // readable over anything.
    backdrop_->setBackground(Tint(SysColor::WindowBackground).alpha(0.9));

    content_ = new Flipped(QRectF(0, 0, width, 300), panel_);
    content_->setCornerRadius(14);
    content_->setBorder(0.5, Tint(SysColor::Separator));

    body_ = new Flipped(QRectF(0, 0, width, 300), content_);
    // Lets eventFilter() stretch the three layers whenever the panel changes size.
    panel_->installEventFilter(this);

    // Guarded, so that a key arriving after the dialog has been deleted does nothing.
    QPointer<Sheet> self(this);
    panel_->onCancel = [self] {
        if (self) self->close(CloseReason::Dismissed);
    };
    panel_->onSubmit = [self] {
        if (self) self->submit();
    };
}

// Deleting a dialog that is still current empties the slot, so current() does not dangle, and
// releases the waiting callbacks. After a normal close() the slot no longer names this dialog and
// that part is skipped. The dim view is a child of the host's root and may already be gone with
// it; the panel has no parent and must be deleted here.
Sheet::~Sheet() {
    if (currentSlot() == this) {
        currentSlot() = nullptr;
        runWaitingSoon();
    }
    delete dim_.data();
    delete panel_;
}

SheetHost* Sheet::widget() const {
    return host_.get();
}

// Serves two watched objects: the host's panel, whose moves and resizes reposition the dialog at
// its present height, and the dialog's own panel, whose resizes the layers copy. The first applies
// only while this dialog is visible and current.
bool Sheet::eventFilter(QObject* watched, QEvent* e) {
    if (watched == followed_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize) &&
        panel_->isVisible() && currentSlot() == this)
        place(panel_->height());
    if (watched == panel_ && e->type() == QEvent::Resize) {
        const QRectF r(panel_->rect());
        setFrame(backdrop_, r);
        setFrame(content_, r);
        setFrame(body_, r);
    }
    return QObject::eventFilter(watched, e);
}

// Does nothing unless a subclass overrides it, so the submit shortcut has no effect in a dialog
// without an action.
void Sheet::submit() {}

// A visible height of 900 allows 868; below 292 the floor of 260 holds, even if that exceeds the
// screen.
double Sheet::maxHeight(const QRectF& visible) {
    return std::max(260.0, visible.height() - 32);
}

// The dialog's origin with y growing upward, so the result is its lower left corner. Over a panel,
// its top edge sits 110 below the panel's: with the panel's top edge at 800 and H 300, y is 800 -
// 110 - 300 = 390. Results are then held 8 from the screen's edges.
QPointF Sheet::placement(const QRectF& vis, const Opt<QRectF>& widgetFrame, double sheetW,
                         double H) {
    // With no panel to follow, the dialog stands 80 above the centre. In a visible height from 0
    // to 900 with H 300, y is min(592, 450 - 150 + 80) = 380.
    if (!widgetFrame) {
        const double x = vis.center().x() - sheetW / 2;
        const double y = std::min(vis.bottom() - H - 8, vis.center().y() - H / 2 + 80);
        return {x, y};
    }
    // In y-up terms QRectF's bottom() is the top edge.
    double x = widgetFrame->center().x() - sheetW / 2;
    double y = widgetFrame->bottom() - 110 - H;
    x = std::max(x, vis.left() + 8);
    y = std::max(y, vis.top() + 8);
    // On a screen too small for the dialog the right and top bounds win.
    x = std::min(x, vis.right() - sheetW - 8);
    // With H 900 in a visible height from 0 to 800, the lower bound gives 8 and this turns it into
    // -108: the excess hangs off the bottom and the header stays in view.
    y = std::min(y, vis.bottom() - H - 8);
    return {x, y};
}

// Repositions the panel for a given height; the width is always `sheetW_`. The followed panel
// counts only while visible, and 1440 by 900 stands in when there is no screen.
void Sheet::place(double height) {
    SheetHost* host = widget();
    const QRectF vis = visibleFrame(host, true).value_or(QRectF(0, 0, 1440, 900));
    Opt<QRectF> widgetFrame;
    if (followed_ && followed_->isVisible())
        widgetFrame = toYUp(QRectF(followed_->frameGeometry()));
    const QPointF origin = placement(vis, widgetFrame, sheetW_, height);
    panel_->setGeometry(fromYUp(QRectF(origin, QSizeF(sheetW_, height))).toRect());
}

// The usable area, in y-up terms, of the screen the host's panel is on. With `shownOnly` a hidden
// panel is ignored. Without a usable panel the primary screen is taken, and with no screen at all
// the result is empty.
Opt<QRectF> Sheet::visibleFrame(SheetHost* host, bool shownOnly) {
    QScreen* screen = nullptr;
    if (host)
        if (auto* p = qobject_cast<QWidget*>(host->hostPanel());
            p && (!shownOnly || p->isVisible()))
            screen = p->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return toYUp(QRectF(screen->availableGeometry()));
}

// Lays out the badge, title and optional second line from `y`, then moves `y` past them. The step
// is at least 48, the badge's 34 and a gap of 14, so a short title never lets the next row run
// into the badge.
void Sheet::headerRow(const QString& symbol, Tint color, const QString& title, const QString& sub,
                      double& y, double w) {
    auto* badge = new Flipped(QRectF(20, y, 34, 34));
    badge->setCornerRadius(17);
    badge->setBackground(color.alpha(0.16));
    auto* icon = new ImageView(QRectF(8, 8, 18, 18), badge);
    icon->setImage(symbolImage(symbol, 15, Weight::Semibold));
    icon->setTint(color);

    // A long title (a thread's, say) wraps rather than being cut: the
    // header grows to hold it, up to four lines.
    const double tw = w - 84;
    Label* t = makeLabel(title, 15, Weight::Bold, Tint(SysColor::Label), 4);
    t->sizeToFit();
    // The fitted label's height is taken as one line's, and four times that limits the wrapped
    // title.
    const double line = t->height();
    const double th = std::max(line, textHeight(T(title), tw, font(15, Weight::Bold), 4 * line));
    setFrame(t, QRectF(64, y - 1, tw, th));

    badge->setParent(body_);
    if (!sub.isEmpty()) {
        Label* s = makeLabel(sub, 11.5, Weight::Regular, Tint(SysColor::SecondaryLabel), 1);
        s->sizeToFit();
        setFrame(s, QRectF(64, y - 1 + th + 1, w - 84, s->height()));
        s->setParent(body_);
        y += std::max(48.0, th + s->height() + 14);
    } else {
        // Without a second line the title is centred on the badge: a height of 18 starts (34 - 18)
        // / 2 = 8 lower. One taller than 34 starts level with the badge.
        setFrame(t, QRectF(64, y + std::max(0.0, (34 - th) / 2), w - 84, th));
        y += std::max(48.0, th + 14);
    }
    t->setParent(body_);
}

void Sheet::caption(const QString& text, double& y) {
    Label* c = makeLabel(text, 11, Weight::Semibold, Tint(SysColor::SecondaryLabel), 1);
    c->sizeToFit();
    setFrame(c, QRectF(20, y, c->width(), c->height()));
    c->setParent(body_);
    y += c->height() + 6;
}

// Places the buttons from the right, so the list reads left to right and its last button ends 20
// from the edge. At w 340, widths of 60 and 80 give x 172 and 240. The loop leaves `footerFirst_`
// on the leftmost button, which say() and setMessageBand() measure from.
void Sheet::buttons(const QList<FilledButton*>& list, double& y, double w) {
    // The line between content and footer, a little above the buttons; finish() sorts widgets by
    // it, so the content must be placed higher.
    footerTop_ = y - 6;
    double x = w - 20;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        FilledButton* b = *it;
        const QRectF f = frameOf(b);
        x -= f.width();
        b->setParent(body_);
        setFrame(b, QRectF(x, y, f.width(), f.height()));
        b->show();
        footerFirst_ = b;
        x -= 8;
    }
    y += 30;
}

// Shows a message in the footer, replacing an earlier one and hiding the hint that shares its
// space. The label is made on first use and then kept.
void Sheet::say(const QString& text) {
    constexpr int lines = 3;
    const QFont f = font(11, Weight::Medium);
    const double line = std::ceil(QFontMetricsF(f).height());
    if (!message_) message_ = makeLabel(QString(), 11, Weight::Medium, accentColor(), lines, body_);
    message_->setColor(accentColor());
    message_->setText(text);
    // Beside the buttons while it reads whole there; else on lines of its
    // own above them, where the dialog grows to hold it.
    const double right = footerFirst_ ? frameOf(footerFirst_).left() - 16 : sheetW_ - 20;
    // The room beside the buttons runs from `footerStart_` to 16 short of the first button; it is
    // held at 0, as wide buttons could make it negative.
    const DialogMessage at =
        dialogMessage(T(text), f, std::max(0.0, right - footerStart_), sheetW_ - 40, lines);
    // The band must be set before the button's frame is read, since setting it moves the buttons
    // down. Two lines of 14 make h 28 and a band of 38: buttons at 200 move to 238, and the
    // message takes 200 to 228, leaving a gap of 10. Without buttons there is nothing to stand
    // above, so the other branch is used.
    if (at.above && footerFirst_) {
        const double h = at.lines * line;
        setMessageBand(h + 10);
        setFrame(message_, QRectF(20, frameOf(footerFirst_).top() - band_, sheetW_ - 40, h));
    } else {
        // Takes back the band an earlier, longer message opened, before the buttons' centre is
        // read below.
        setMessageBand(0);
        // Placed where the footer is now: finish() moves it when the
        // content above scrolls.
        const double mid =
            footerFirst_ ? frameOf(footerFirst_).center().y() : footerTop_.value_or(0) + 18;
        const double h = std::max(line, textHeight(T(text), at.width, f, lines * line));
        setFrame(message_, QRectF(footerStart_, std::round(mid - h / 2), at.width, h));
    }
    // Past three lines, the whole text is still there to read.
    const QStringList shown = message_->shownLines();
    // A last shown line ending in "…" is taken as the sign of a cut. The tip is reset on every
    // call, so a shorter message does not keep the previous one's tip.
    const bool cut = !shown.isEmpty() && shown.last().endsWith(u'…');
    message_->setTip(cut ? Opt<QString>(text) : std::nullopt);
    if (footerHint_) footerHint_->hide();
    message_->show();
}

// Undoes say(): the dialog shrinks back to its former height and the hint returns.
void Sheet::clearMessage() {
    if (message_) message_->hide();
    setMessageBand(0);
    if (footerHint_) footerHint_->show();
}

// Opens, resizes or removes the space above the buttons that a message needs. It works by the
// difference from the present band, so going from 38 to 24 moves the row up by 14 and repeating a
// value does nothing. Without buttons it leaves everything as it is.
void Sheet::setMessageBand(double band) {
    const double delta = band - band_;
    if (delta == 0 || !footerFirst_) return;
    // The footer's row (its buttons, a hint beside them) moves down; what
    // is above it stays.
    const double row = frameOf(footerFirst_).top() - 2;
    // Direct children only: content that finish() moved into the scroll area keeps its place. The
    // message is left out because say() frames it itself.
    for (QWidget* v : body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRectF f = frameOf(v);
        if (v != message_ && f.top() >= row) setFrame(v, f.translated(0, delta));
    }
    band_ = band;
    if (footerTop_) footerTop_ = *footerTop_ + delta;
    // Resizing the panel makes the layers follow through eventFilter(). The mask has to be cut
    // again afterwards, or the old shape would clip the added height.
    place(panel_->height() + delta);
    applyMask();
}

// Speaks in the dialog only while it is the current one, else in the host's window. `dialog` may
// be null.
void sayIn(Sheet* dialog, WindowHost* host, const QString& text) {
    if (dialog && dialog == Sheet::current())
        dialog->say(text);
    else
        flashIn(host, text);
}

// The result may arrive after the dialog has closed; the guarded pointer is null once it is
// deleted, and sayIn() then turns to the host.
void openWebIn(Sheet* dialog, WindowHost* host, const Opt<QString>& address) {
    openWeb(address,
            [d = QPointer<Sheet>(dialog), h = HostRef<WindowHost>(host), address](WebOpen how) {
                if (how == WebOpen::Failed) sayIn(d.data(), h.get(), webOpenFailedText(*address));
            });
}

// The last step of building a dialog: `h` is the full height of what was laid out. It settles the
// height, ties the dialog to its host, takes the slot and shows the panel. buttons() has to come
// before it, as the split for scrolling uses the footer's top.
void Sheet::finish(double h) {
    SheetHost* host = widget();
    const QRectF vis = visibleFrame(host, true).value_or(QRectF(0, 0, 1440, 900));
    const double maxH = maxHeight(vis);
    double H = h;

    // With h 1000, the footer's top at 940 and a limit of 868, the footer's widgets move up 132,
    // and the scroll area gets 868 - 60 = 808 for the 940 of content.
    if (h > maxH) {
        // The content above the footer scrolls; the footer stays at the bottom.
        const double ft = footerTop_.value_or(h);
        auto* doc = new Flipped(QRectF(0, 0, sheetW_, ft));
        // Collected before the scroll area and its dividing line join the body, so those two are
        // not sorted as content.
        const QList<QWidget*> kids = body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* v : kids) {
            const QRectF f = frameOf(v);
            // Read before setParent(), which hides a widget. Only those hidden on purpose stay
            // hidden; one that was merely not shown yet is made visible below.
            const bool hidden = v->isHidden() && v->testAttribute(Qt::WA_WState_ExplicitShowHide);
            if (f.y() < ft - 1) {
                v->setParent(doc);
                setFrame(v, f);
            } else {
                setFrame(v, f.translated(0, -(h - maxH)));
            }
            v->setVisible(!hidden);
        }
        const double areaH = maxH - (h - ft);
        QScrollArea* area = makeScrollView(QRectF(0, 0, sheetW_, areaH), doc, body_);
        area->show();
        auto* line = new Flipped(QRectF(0, areaH, sheetW_, 1), body_);
        line->setBackground(Tint(SysColor::Separator).alpha(0.5));
        line->show();
        H = maxH;
    }

    content_->setBackground(Tint(SysColor::WindowBackground).alpha(0.55));
    content_->setBorder(0.5, Tint(SysColor::Separator));
    // When `translucent` is false the backdrop turns opaque, and applyMask() cuts the rounded
    // corners instead.
    if (!translucent) backdrop_->setBackground(Tint(SysColor::WindowBackground));

    // Must be settled before place(), which positions the dialog by `followed_`. A hidden panel is
    // neither followed nor dimmed.
    QWidget* hostPanel = host ? qobject_cast<QWidget*>(host->hostPanel()) : nullptr;
    if (hostPanel && hostPanel->isVisible()) {
        // The dialog goes where its panel goes (docked to the other side,
        // dragged, resized).
        followed_ = hostPanel;
        hostPanel->installEventFilter(this);
        if (auto* root = qobject_cast<QWidget*>(host->hostRoot())) {
            auto* dim = new DimView(root);
            dim->raise();
            dim->show();
            dim_ = dim;
        }
    }
    place(H);
    applyMask();

    // The previous dialog closes while it still holds the slot, so its close() empties the slot,
    // schedules its deletion and lets the host hide again. Taking the slot and raising the hold
    // flag must therefore come after. Callbacks it released are queued, so they find this dialog
    // open and wait again.
    if (Sheet* prev = currentSlot(); prev && prev != this) prev->close(CloseReason::Dismissed);
    currentSlot() = this;

    if (host) {
        host->holdOpenFlag() = true;
        if (hostPanel) {
            // A child window of the widget's, hidden or not: both need their
            // native windows for that.
            QWidget* top = hostPanel->window();
            top->winId();
            panel_->winId();
            if (QWindow* w = panel_->windowHandle()) w->setTransientParent(top->windowHandle());
        }
    }

    // Transparent before show(), so that the panel does not flash at full strength ahead of the
    // fade. The animation is the panel's child and goes with it if the dialog is deleted midway.
    panel_->setWindowOpacity(0);
    panel_->show();
    panel_->activateWindow();
    auto* fade = new QPropertyAnimation(panel_, "windowOpacity", panel_);
    fade->setDuration(150);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    // Nothing under the dimming or the dialog shows the pointer over it.
    followPointerSoon();
}

// Cuts the window to a rounded rectangle with the layers' radius of 14, when `translucent` is
// false. The mask has the panel's present size, so it must be remade after each change of height.
void Sheet::applyMask() {
    if (translucent) return;
    QBitmap mask(panel_->size());
    mask.fill(Qt::color0);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::color1);
    p.drawRoundedRect(QRectF(panel_->rect()), 14, 14);
    p.end();
    panel_->setMask(mask);
}

// Hides the dialog and detaches it from its host; the reason is not used here. Only the current
// dialog empties the slot and schedules its own deletion, so a second call does not repeat that.
void Sheet::close(CloseReason) {
    if (dim_) {
        dim_->hide();
        dim_->deleteLater();
    }
    // Stops the panel's later moves from reaching a dialog that is only waiting to be deleted.
    if (followed_) followed_->removeEventFilter(this);
    SheetHost* host = widget();
    if (host)
        if (QWindow* w = panel_->windowHandle()) w->setTransientParent(nullptr);
    panel_->hide();
    // The pointer may have gone anywhere while the dialog had it.
    followPointerSoon();
    const bool wasCurrent = currentSlot() == this;
    if (wasCurrent) {
        currentSlot() = nullptr;
        // Deferred, because close() is often called from the dialog's own button or key handler,
        // which still has to return.
        deleteLater();
        runWaitingSoon();
    }
    // A dialog closed after another took its place leaves the widget held
    // open for the new one.
    if (host && !currentSlot()) {
        host->holdOpenFlag() = false;
        host->armHide();
    }
}

// ---- ConfirmSheet

ConfirmSheet::ConfirmSheet(SheetHost* widget, const QString& symbol, Tint color,
                           const QString& title, const QString& message, const QString& okTitle,
                           bool destructive, std::function<void()> ok)
    : Sheet(widget, 340), ok_(std::move(ok)) {
    // The message shares the title's column, 64 from the left and 256 wide. With a one-line title
    // `y` goes from 20 to 68; a message 32 high starts at 60 and moves `y` to 114 for the buttons,
    // and finish() gets 144 + 20 = 164.
    double y = 20;
    headerRow(symbol, color, title, QString(), y, 340);

    const double m = textHeight(T(message), 256, font(12.5), 200);
    Label* msg =
        makeLabel(message, 12.5, Weight::Regular, Tint(SysColor::SecondaryLabel), 4, body());
    setFrame(msg, QRectF(64, y - 8, 256, m + 2));
    y += m + 14;

    QPointer<ConfirmSheet> self(this);
    auto* cancel = new FilledButton(u"취소"_s, false, [self] {
        if (self) self->close(CloseReason::Dismissed);
    });
    // Goes through submit(), as the keyboard shortcut does, so both ways confirm alike.
    auto* confirm = new FilledButton(okTitle, true, destructive, [self] {
        if (self) self->submit();
    });
    buttons({cancel, confirm}, y, 340);
    finish(y + 20);
}

void ConfirmSheet::submit() {
    // ok may open the next dialog, which would drop this one: keep a copy.
    const std::function<void()> ok = ok_;
    // Closing first empties the slot, so a dialog opened by the callback does not have to dismiss
    // this one, and a whenNoneOpen() inside it runs at once.
    close(CloseReason::Done);
    if (ok) ok();
}

} // namespace quill
