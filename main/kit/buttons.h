#pragma once

#include "kit/view.h"

#include <QList>
#include <functional>

class QMouseEvent;

// Chips, rows of views and the three code-drawn buttons. A press shows a
// darker look; the tap runs only when the mouse is released inside.
namespace quill {

class Label;
class ImageView;

// Controls answer the primary button only. Any other press or release is
// ignored and so reaches the view behind (a right click on a card's pill
// opens the card's menu). True for the primary button.
bool primaryButton(QMouseEvent* e);

// A coloured rounded label, optionally led by a dot, at most `maxWidth` wide.
Flipped* chipView(const QString& text, Tint color, bool dot = false, double maxWidth = 400);

// The views laid out left to right, wrapping to lines 36 points apart; a
// view that would cross the right edge starts a new line unless it is first.
Flipped* buttonRow(const QList<QWidget*>& views, double width);

// A small capsule with an optional symbol and a tinted label. The tap gets
// the button, to anchor a pop-up menu.
class PillButton final : public Flipped {
    Q_OBJECT
public:
    PillButton(const QString& title, const Opt<QString>& symbol, std::function<void(QWidget*)> tap);
    PillButton(const QString& title, const Opt<QString>& symbol, Tint tint,
               std::function<void(QWidget*)> tap);

    Tint tint() const { return tint_; }
    Label* label() const { return label_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Tint tint_;
    std::function<void(QWidget*)> tap_;
    Label* label_ = nullptr;
};

// A 26-point square symbol button.
class IconButton final : public Flipped {
    Q_OBJECT
public:
    IconButton(const QString& symbol, const Opt<QString>& tip, std::function<void()> tap = {});

    // Replaceable at any time; without it clicks do nothing.
    std::function<void()> tap;

    void setSymbol(const QString& name);
    void setTint(Tint t);
    Tint tint() const { return tint_; }
    ImageView* imageView() const { return iv_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ImageView* iv_ = nullptr;
    Tint tint_ = Tint(SysColor::SecondaryLabel);
};

// A 30-point-high text button, filled (primary) or plain. Disabling it
// (QWidget::setEnabled) fades it to 0.45 and it swallows clicks.
class FilledButton final : public Flipped {
    Q_OBJECT
public:
    FilledButton(const QString& title, bool primary, std::function<void()> tap);
    FilledButton(const QString& title, bool primary, bool destructive, std::function<void()> tap);

    bool primary() const { return primary_; }
    Label* label() const { return label_; }
    Tint fill() const { return fill_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool primary_ = false;
    std::function<void()> tap_;
    Label* label_ = nullptr;
    Tint fill_;
};

} // namespace quill
