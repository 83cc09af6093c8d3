#pragma once

#include "kit/cardlayout.h"
#include "kit/row.h"
#include "kit/view.h"

#include <QList>

// The feed card: one Row drawn as a rounded card with a leading badge, a meta
// line, a title, an optional body, chips, a progress bar and hover pills.

namespace quill {

// One thing a card draws: a text, an image or a filled shape, in the
// rectangle a view of its own would have had.
struct CardPart {
    enum class Role {
        Avatar,
        Badge,
        BadgeSymbol,
        SymbolBack,
        Symbol,
        LetterBack,
        Letter,
        SmallSymbol,
        Dot,
        ProjectChip,
        ProjectChipDot,
        ProjectChipText,
        Meta,
        Time,
        Title,
        Body,
        Chip,
        ChipText,
        ProgressText,
        Track,
        Segment,
        Separator,
    };
    enum class Look { Layer, Text, Image, Segment };
    Role role = Role::Separator;
    Look look = Look::Layer;
    // In the card, rounded as a view's frame is.
    QRect rect{};
    // What drawing is held to: the rectangle and those of the views it sat in.
    QRect clip{};
    LayerLook layer{};
    // Texts: as shown (translated); `shown` is laid out at the rectangle's width.
    QString text{};
    QFont font{};
    Tint color{};
    int lines = 1;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QStringList shown{};
    // Images.
    QImage image{};
    std::optional<Tint> tint{};
    bool scaleUp = false;
    bool clips = false;
    // A segment is cut to its track's rounded ends; the track in its coordinates.
    QRectF track{};
    bool hidden = false;
};

class CardView final : public Flipped {
    Q_OBJECT
public:
    using Layout = CardLayout;
    static Layout layout(const Row& row, double width) { return cardLayout(row, width); }

    // A card of zero width stays empty. The parts are drawn by the card
    // itself, laid out the first time they are needed (drawn, hovered or
    // asked for), so a card made and released again within a burst of
    // scrolling measures no text; only the action pills are views, made the
    // first time the pointer is over the card.
    CardView(const QRectF& frame, RowRef row, QWidget* parent = nullptr);

    void hover(bool on);

    const RowRef row;
    // Right to left; empty until the first hover and without actions.
    QList<QWidget*> actionBtns;
    bool hovering = false;

    const QList<CardPart>& parts() const;
    // The first part in a role, or null.
    const CardPart* part(CardPart::Role role) const;
    // The meta line across, as laid out; metaFullW is its meta width.
    const CardMetaLine& line() const;
    double metaFullW() const;
    double pillsMinX() const;
    // The full date and age under the time, as of now.
    QString timeTip() const;
    bool hasDot() const;
    // A clicked card looks read at once: faded, its unread dot gone.
    void showAsRead();
    bool shownAsRead() const { return shownAsRead_; }
    // In use, so not to be released: the pointer is over it, a menu of its
    // own or of its pills is open, or it was the card last pressed and a
    // dialog is open.
    bool held() const;
    // An event of its own may still be running: the latest input event (a
    // press, a release, a wheel on its way up to the scroll view, a menu
    // request) or a pill's action went to it. Only such a card must not be
    // deleted in place.
    bool inEvent() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void layOut();
    const CardView& laidOut() const;
    // `frame` is in the part it sits in (`in`), or in the card.
    CardPart& add(CardPart::Role role, CardPart::Look look, const QRectF& frame,
                  const CardPart* in = nullptr);
    CardPart& addText(CardPart::Role role, const QString& text, const QFont& font, Tint color,
                      int lines, const QRectF& frame, const CardPart* in = nullptr);
    void addLeading(double a, double padV, bool showAvatar);
    void addChip(CardPart::Role role, const QString& text, Tint color, bool dot, double width,
                 QPointF at);
    void makePills();
    // The project chip at a width; 0 hides it.
    void setChipWidth(double w);
    CardPart* find(CardPart::Role role);

    // The frame's size as given, before rounding to the view's.
    QSizeF size_;
    bool laidOut_ = false;
    QList<CardPart> parts_;
    CardMetaLine line_{};
    bool shownAsRead_ = false;
};

} // namespace quill
