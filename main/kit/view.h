#pragma once

#include "kit/style.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

// The base view and the two leaf views (label, image) that every control is
// assembled from. Frames are in points, top-left origin.
namespace quill {

// Places a view at a frame given in points.
void setFrame(QWidget* view, const QRectF& frame);
QRectF frameOf(const QWidget* view);
// The pixel rectangle setFrame gives a view: each edge rounded on its own.
QRect frameRect(const QRectF& frame);

// What the base views draw, for a view that draws the same looks itself;
// each paints a box of `size` at the painter's origin.
struct LayerLook {
    std::optional<Tint> background{};
    double radius = 0;
    double borderWidth = 0;
    std::optional<Tint> border{};
};
// `dirty`, when given, is the part being painted again.
void paintLayerLook(QPainter& p, const QSizeF& size, const LayerLook& look,
                    const QRect& dirty = QRect());
// The lines a label of `lines` lines shows at `width`: one line elided at
// the tail, or wrapped with the last line truncated.
QStringList labelLines(const QString& text, const QFont& font, int lines, double width);
void paintLabelLines(QPainter& p, const QSize& size, const QStringList& lines, const QFont& font,
                     const QColor& color, Qt::Alignment align);
// An image scaled proportionally into the box, over the layer.
void paintImageLook(QPainter& p, const QSize& size, const QImage& image,
                    const std::optional<Tint>& tint, bool scaleUp, bool clips,
                    const LayerLook& layer);

class Flipped : public QWidget {
    Q_OBJECT
public:
    explicit Flipped(const QRectF& frame = {}, QWidget* parent = nullptr);

    // Hover callbacks; without onEnter neither fires.
    std::function<void()> onEnter;
    std::function<void()> onExit;

    // What a layer-backed view offers: a background, corners and a border.
    void setBackground(std::optional<Tint> color);
    std::optional<Tint> background() const { return background_; }
    void setCornerRadius(double r);
    double cornerRadius() const { return radius_; }
    void setBorder(double width, std::optional<Tint> color);
    double borderWidth() const { return borderWidth_; }
    std::optional<Tint> borderColor() const { return borderColor_; }
    // Alpha of the whole view with its subviews.
    void setAlpha(double a);
    double alpha() const { return alpha_; }
    // Shows the pointing hand over the view.
    void setPointingHand(bool on);
    // Tool tips translate themselves in English mode.
    void setTip(const std::optional<QString>& tip);

    // Whether the view shows the pointer over it: entered and not left.
    bool tracking() const { return tracking_; }

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // Paints background and border; subclasses call it before their own
    // drawing, with the part of the view being painted when they know it.
    void paintLayer(QPainter& p, const QRect& dirty = QRect());

private:
    friend void followPointer();
    // Enters or leaves once: the window system and followPointer may both
    // report the same change.
    void setTracking(bool on);

    std::optional<Tint> background_;
    std::optional<Tint> borderColor_;
    double radius_ = 0;
    double borderWidth_ = 0;
    double alpha_ = 1;
    bool tracking_ = false;
};

// While a menu or a dialog has the pointer, X tells the view the pointer
// was over nothing of its leaving, and the view it comes back to may hear
// nothing either. So once a menu goes, or a dialog comes or goes, the views
// are left or entered by where the pointer is then: after the events
// queued now (the menu's closing, its entry), and not while a menu is up
// (its own closing looks again).
void followPointerSoon();
void followPointer();

// A non-editable text field: one line elided at the tail, or several lines
// wrapped by word with the last visible line truncated.
class Label final : public QWidget {
    Q_OBJECT
public:
    Label(const QString& text, const QFont& font, Tint color, int lines, QWidget* parent = nullptr);

    // Non-editable text translates itself in English mode.
    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(Tint c);
    Tint color() const { return color_; }
    void setLines(int n);
    int lines() const { return lines_; }
    void setAlignment(Qt::Alignment a);
    void setLabelFont(const QFont& f);
    void setTip(const std::optional<QString>& tip);
    // One line of a message's parts: cut as footerLine cuts it, keeping
    // what tells the message apart, rather than at its end.
    void setKeepsParts(bool on);

    // The size the whole text wants on one line (or wrapped at `width`).
    QSizeF fittingSize() const;
    void sizeToFit();
    // The text as drawn at the current width.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text_;
    Tint color_;
    int lines_ = 1;
    Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignTop;
    bool keepsParts_ = false;
};

Label* makeLabel(const QString& text, double size, Weight weight = Weight::Regular,
                 Tint color = Tint(SysColor::Label), int lines = 1, QWidget* parent = nullptr);

// An image view: scales proportionally into its bounds, optionally tinted
// (the image used as a template) and clipped to the view's corner radius.
class ImageView final : public Flipped {
    Q_OBJECT
public:
    explicit ImageView(const QRectF& frame = {}, QWidget* parent = nullptr);
    void setImage(const QImage& image);
    QImage image() const { return image_; }
    void setTint(std::optional<Tint> tint);
    std::optional<Tint> tint() const { return tint_; }
    // Up and down (true) or only down (false).
    void setScaleUp(bool up);
    void setClips(bool clip);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage image_;
    std::optional<Tint> tint_;
    bool scaleUp_ = false;
    bool clips_ = false;
};

} // namespace quill
