/*
 * Draws boxes, text and images through free functions that take all their state as arguments, and
 * wraps them in widgets that hold that state. The look setters store a value and ask for a
 * repaint, and the paint event hands the stored values to the matching function. Hovering runs
 * beside this: Qt's enter and leave events and followPointer all end in setTracking, which keeps
 * one list of entered views shared by all windows.
 */
#include "view.h"

#include "foundation/i18n.h"
#include "kit/messagelines.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

// Rounding the edges rather than the width keeps neighbours touching: x 0.4 with width 10.4 ends
// at 10.8, so the view spans 0 to 11, and one starting at 10.8 begins at 11. A negative size
// becomes zero.
QRect frameRect(const QRectF& f) {
    const int x = int(std::lround(f.x()));
    const int y = int(std::lround(f.y()));
    const int r = int(std::lround(f.x() + f.width()));
    const int b = int(std::lround(f.y() + f.height()));
    return QRect(x, y, std::max(0, r - x), std::max(0, b - y));
}

void setFrame(QWidget* view, const QRectF& f) {
    view->setGeometry(frameRect(f));
}

namespace {

// Fills in bands of 64 rows: Qt hands a fill of more rows to its thread
// pool, and waking its threads for every scroll step costs more than the
// fill itself.
void fillInBands(QPainter& p, const QRect& r, const QColor& color) {
    // QRect's bottom is its last row, hence the + 1: rows 0 to 149 go in bands of 64, 64 and 22.
    for (int y = r.top(); y <= r.bottom(); y += 64)
        p.fillRect(QRect(r.x(), y, r.width(), std::min(64, r.bottom() + 1 - y)), color);
}

// The template filled with a colour, made once: the same few symbols are
// drawn in the same colours on every repaint.
QImage tintedOnce(const QImage& templ, const QColor& color) {
    // An image's cacheKey changes when its pixels do, so an altered template gets an entry of its
    // own.
    static QHash<std::pair<qint64, QRgb>, QImage> cache;
    const std::pair<qint64, QRgb> key{templ.cacheKey(), color.rgba()};
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    // Bounds the memory held. It has to come before the insert, whose iterator is read on the next
    // line.
    if (cache.size() >= 512) cache.clear();
    return *cache.insert(key, tinted(templ, color));
}

} // namespace

// A null `dirty` means the painted part is unknown, so the whole shape is drawn antialiased.
void paintLayerLook(QPainter& p, const QSizeF& size, const LayerLook& look, const QRect& dirty) {
    const bool border = look.borderWidth > 0 && look.border;
    if (!look.background && !border) return;
    const QRectF r(QPointF(0, 0), size);
    if (look.background && !dirty.isNull()) {
        // Away from the corners and the border the shape covers every
        // pixel: a plain fill gives those pixels the same colour.
        const double edge = std::ceil(std::max(look.radius, border ? look.borderWidth + 1 : 0.0));
        const QRect whole = r.toAlignedRect();
        // With radius 8, no border and a box of 100 by 40, `across` is rows 8 to 31 at full width
        // and `down` is columns 8 to 91 at full height. A part inside either one touches no
        // corner.
        const QRect across = whole.adjusted(0, int(edge), 0, -int(edge));
        const QRect down = whole.adjusted(int(edge), 0, -int(edge), 0);
        // A border runs along all four sides, so the part must then be clear of every side, not
        // only of the corners.
        const bool clear =
            !border ||
            (whole.adjusted(int(edge), int(edge), -int(edge), -int(edge)).contains(dirty));
        // A box of fractional size covers its last pixels only partly, which needs the antialiased
        // path below.
        if (clear && r == QRectF(whole) && (across.contains(dirty) || down.contains(dirty))) {
            fillInBands(p, dirty, look.background->resolve());
            return;
        }
    }
    p.setRenderHint(QPainter::Antialiasing);
    if (look.background) {
        p.setPen(Qt::NoPen);
        p.setBrush(look.background->resolve());
        p.drawRoundedRect(r, look.radius, look.radius);
    }
    if (border) {
        // The pen is centred on its path, so half its width is taken off the box and the radius to
        // keep the stroke inside. Width 2 and radius 8 give a path 1 in with radius 7, whose outer
        // edge has radius 8 again.
        const double h = look.borderWidth / 2;
        p.setPen(QPen(look.border->resolve(), look.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(h, h, -h, -h), std::max(0.0, look.radius - h),
                          std::max(0.0, look.radius - h));
    }
}

QStringList labelLines(const QString& text, const QFont& font, int lines, double w) {
    const QFontMetricsF fm(font);
    // Zero or fewer lines count as one, and line feeds become spaces so that nothing after them is
    // lost.
    if (lines <= 1) {
        const QString one = QString(text).replace(u'\n', u' ');
        return {fm.elidedText(one, Qt::ElideRight, w)};
    }
    QStringList out;
    // A line feed starts a new line, as the sizing by textHeight assumes;
    // the layout breaks only at a line separator.
    const QString laid = QString(text).replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption opt;
    // Breaks between words, and inside a word only when it is wider than the line.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width decides how many characters the line takes, so it is set before the start and
        // length are read.
        line.setLineWidth(w);
        const QString part = laid.mid(line.textStart(), line.textLength());
        // With three lines this holds on the third pass, when two are stored. Everything from
        // there on is taken, not just this line's share, so that the elision shows when text is
        // left over.
        if (out.size() == lines - 1) {
            // The last visible line holds the rest, truncated.
            QString rest = laid.mid(line.textStart()).replace(QChar::LineSeparator, u' ');
            out << fm.elidedText(rest.trimmed(), Qt::ElideRight, w);
            break;
        }
        out << QString(part).remove(QChar::LineSeparator).trimmed();
    }
    layout.endLayout();
    return out;
}

void paintLabelLines(QPainter& p, const QSize& size, const QStringList& lines, const QFont& font,
                     const QColor& color, Qt::Alignment align) {
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color);
    p.setFont(font);
    const double lh = std::ceil(QFontMetricsF(font).height());
    double y = 0;
    // Two lines of 14 in a height of 40 start at 6. A block taller than the box starts above it
    // and is cut at both ends.
    if (align & Qt::AlignVCenter) y = (size.height() - lh * lines.size()) / 2;
    for (const QString& line : lines) {
        const QRectF r(0, y, size.width(), lh);
        p.drawText(r, int((align & Qt::AlignHorizontal_Mask) | Qt::AlignTop), line);
        y += lh;
    }
}

void paintImageLook(QPainter& p, const QSize& size, const QImage& image,
                    const std::optional<Tint>& tint, bool scaleUp, bool clips,
                    const LayerLook& layer) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(QPointF(0, 0), QSizeF(size));
    // Set before the layer is painted, so the background and the image are cut to the same
    // corners.
    if (clips && layer.radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, layer.radius, layer.radius);
        p.setClipPath(clip, Qt::IntersectClip);
    }
    paintLayerLook(p, box.size(), layer);
    if (image.isNull()) return;
    // The size in points, not pixels: 64 pixels at a device ratio of 2 count as 32.
    const QSizeF natural = image.deviceIndependentSize();
    QSizeF target = natural.scaled(box.size(), Qt::KeepAspectRatio);
    // An image of 40 by 20 in a box of 100 by 100 stays that size, centred at 30, 40. With scaleUp
    // it becomes 100 by 50.
    if (!scaleUp && natural.width() <= box.width() && natural.height() <= box.height())
        target = natural;
    const QRectF r((box.width() - target.width()) / 2, (box.height() - target.height()) / 2,
                   target.width(), target.height());
    // Tinted at its own resolution and scaled while drawing, so one cached copy serves every box
    // size.
    p.drawImage(r, tint ? tintedOnce(image, tint->resolve()) : image);
}

QRectF frameOf(const QWidget* view) {
    return QRectF(view->geometry());
}

Flipped::Flipped(const QRectF& frame, QWidget* parent) : QWidget(parent) {
    setFrame(this, frame);
    // With this attribute Qt would repaint the view whenever the pointer enters or leaves. The
    // enter and leave events come without it.
    setAttribute(Qt::WA_Hover, false);
}

void Flipped::setBackground(std::optional<Tint> color) {
    background_ = color;
    update();
}
void Flipped::setCornerRadius(double r) {
    radius_ = r;
    update();
}
void Flipped::setBorder(double width, std::optional<Tint> color) {
    borderWidth_ = width;
    borderColor_ = color;
    update();
}

// A full alpha removes the effect, which spares drawing the view and its children through an
// offscreen image. Qt deletes the removed effect, so a later lower alpha makes a new one.
void Flipped::setAlpha(double a) {
    alpha_ = a;
    if (a >= 1.0) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* fx = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!fx) {
        fx = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(fx);
    }
    fx->setOpacity(a);
}

void Flipped::setPointingHand(bool on) {
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void Flipped::setTip(const std::optional<QString>& tip) {
    setToolTip(tip ? T(*tip) : QString());
}

namespace {

// The views entered and not left, in every window.
QList<QPointer<Flipped>>& trackingViews() {
    // The pointers are weak: a destroyed view leaves a null entry, which the next change in
    // setTracking removes.
    static QList<QPointer<Flipped>> views;
    return views;
}

} // namespace

void Flipped::setTracking(bool on) {
    // Only a view that tracks the pointer (onEnter set) reports leaving.
    if (on == tracking_ || (on && !onEnter)) return;
    // The flag and the list change before the callback runs, so a second report of the same
    // change, even from inside the callback, returns at the top.
    tracking_ = on;
    QList<QPointer<Flipped>>& views = trackingViews();
    views.removeIf([this](const QPointer<Flipped>& v) { return !v || v == this; });
    if (on) {
        views.append(this);
        onEnter();
    } else if (onExit) {
        onExit();
    }
}

void Flipped::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    setTracking(true);
}

void Flipped::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    setTracking(false);
}

void followPointer() {
    if (QApplication::activePopupWidget()) return;
    // Null when the pointer is over none of the program's windows. `over` then stays empty and
    // every tracked view is left.
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    // The views the pointer is over, from the window down.
    QList<QPointer<Flipped>> over;
    // Climbs no further than the window, so a dialog does not count its parent window's views as
    // under the pointer. Prepending makes outer views enter before inner ones.
    for (QWidget* w = under; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* f = qobject_cast<Flipped*>(w)) over.prepend(f);
    // A copy, because setTracking changes the shared list during the loop. Each pointer is tested
    // at its turn, since an earlier callback may have destroyed the view.
    const QList<QPointer<Flipped>> tracking = trackingViews();
    for (const QPointer<Flipped>& v : tracking)
        if (v && !over.contains(v)) v->setTracking(false);
    for (const QPointer<Flipped>& v : over)
        if (v) v->setTracking(true);
}

void followPointerSoon() {
    static bool queued = false;
    if (queued) return;
    queued = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // Cleared before the run, so a call made by one of its callbacks queues another pass
            // instead of being dropped.
            queued = false;
            followPointer();
        },
        Qt::QueuedConnection);
}

void Flipped::paintLayer(QPainter& p, const QRect& dirty) {
    paintLayerLook(p, QSizeF(size()), {background_, radius_, borderWidth_, borderColor_}, dirty);
}

void Flipped::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    paintLayer(p, e->rect());
}

// ---- Label

Label::Label(const QString& text, const QFont& f, Tint color, int lines, QWidget* parent)
    : QWidget(parent), color_(color), lines_(lines) {
    setFont(f);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setText(text);
}

void Label::setText(const QString& text) {
    // The translation is what is stored, so text() and the measuring work on the words that are
    // drawn.
    text_ = T(text);
    update();
}
void Label::setColor(Tint c) {
    color_ = c;
    update();
}
void Label::setLines(int n) {
    lines_ = n;
    update();
}
void Label::setAlignment(Qt::Alignment a) {
    align_ = a;
    update();
}
void Label::setLabelFont(const QFont& f) {
    setFont(f);
    update();
}
void Label::setTip(const std::optional<QString>& tip) {
    setToolTip(tip ? T(*tip) : QString());
    // A tool tip needs the mouse events that a label otherwise lets through to the view beneath,
    // so the pass-through is off while a tip is set.
    setAttribute(Qt::WA_TransparentForMouseEvents, !tip);
}

// Rounded up because setFrame rounds to the nearest pixel: a width of 40.3 would become 40 and cut
// the text, while 41 holds it.
QSizeF Label::fittingSize() const {
    const QFontMetricsF fm(font());
    if (lines_ <= 1) {
        double w = 0;
        for (const QString& line : text_.split(u'\n'))
            w = std::max(w, fm.horizontalAdvance(line));
        return {std::ceil(w), std::ceil(fm.height())};
    }
    return {std::ceil(fm.horizontalAdvance(text_)), std::ceil(fm.height())};
}

void Label::sizeToFit() {
    const QSizeF s = fittingSize();
    setFrame(this, QRectF(QPointF(pos()), s));
}

void Label::setKeepsParts(bool on) {
    keepsParts_ = on;
    update();
}

// Worked out from the current width at each call, so a resize leaves nothing stale. keepsParts_
// has no effect with more than one line.
QStringList Label::shownLines() const {
    if (keepsParts_ && lines_ <= 1) return {footerLine(text_, font(), width())};
    return labelLines(text_, font(), lines_, width());
}

void Label::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintLabelLines(p, size(), shownLines(), font(), color_.resolve(), align_);
}

Label* makeLabel(const QString& text, double size, Weight weight, Tint color, int lines,
                 QWidget* parent) {
    return new Label(text, font(size, weight), color, lines, parent);
}

// ---- ImageView

ImageView::ImageView(const QRectF& frame, QWidget* parent) : Flipped(frame, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageView::setImage(const QImage& image) {
    image_ = image;
    update();
}
void ImageView::setTint(std::optional<Tint> tint) {
    tint_ = tint;
    update();
}
void ImageView::setScaleUp(bool up) {
    scaleUp_ = up;
    update();
}
void ImageView::setClips(bool clip) {
    clips_ = clip;
    update();
}

// Does not call paintLayer: the layer has to be painted inside the clip, which paintImageLook sets
// first.
void ImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintImageLook(p, size(), image_, tint_, scaleUp_, clips_,
                   {background(), cornerRadius(), borderWidth(), borderColor()});
}

} // namespace quill
