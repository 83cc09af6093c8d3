#pragma once

#include "foundation/colors.h"
#include "foundation/records.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

// Fonts, colours and images of the views.
namespace quill {

enum class Weight { Regular, Medium, Semibold, Bold };

// A colour that follows the appearance: a system colour at an alpha, or a
// fixed colour. Resolved when drawn, so light and dark switch on repaint.
class Tint final {
public:
    Tint() = default;
    Tint(SysColor c, double alpha = 1.0) : sys_(c), alpha_(alpha) {}
    Tint(const QColor& fixed) : fixed_(fixed), isFixed_(true) {}
    // The accent the preferences name, looked up when drawn, so a view
    // holding it follows an accent change.
    static Tint userAccent() {
        Tint t;
        t.userAccent_ = true;
        return t;
    }

    Tint alpha(double a) const {
        Tint t = *this;
        t.alpha_ = a;
        return t;
    }
    // Mixes the resolved colour towards black by `amount` (0..1).
    Tint darker(double amount) const {
        Tint t = *this;
        t.shade_ = amount;
        return t;
    }
    QColor resolve() const;
    QColor resolve(bool dark) const;
    bool isSystem(SysColor c) const { return !isFixed_ && !userAccent_ && sys_ == c; }
    bool operator==(const Tint&) const = default;

private:
    SysColor sys_ = SysColor::Label;
    QColor fixed_;
    bool isFixed_ = false;
    bool userAccent_ = false;
    double alpha_ = 1.0;
    double shade_ = 0.0;
};

// The UI family at `size` points times the font scale, rounded to half points.
QFont font(double size, Weight weight = Weight::Regular);
// The same at the font scale `fs`, for work off the window's thread.
QFont fontAt(double size, double fs, Weight weight = Weight::Regular);
// The same family at exactly `px` logical pixels, not scaled.
QFont fontPx(double px, Weight weight = Weight::Regular);
// The fixed-width family at `size` points times the font scale, for code.
QFont monoFont(double size);
// Tests pin the family so measured heights are stable.
void pinTestFont();

// The accent of the preferences, resolved when drawn.
Tint accentColor();
// The colour the accent preference names now.
SysColor accentSysColor();

// The widths of segments sharing `total`: equal shares while every text plus
// `pad` fits one, else each text plus `pad` and the rest shared equally;
// when even that does not fit, the total in proportion to the texts.
QList<double> segmentWidths(const QList<double>& texts, double total, double pad);

// The width a picker wants for the title it shows: the text at the picker's
// font, room for the chevron and, with a symbol or a dot (`lead`), for that.
double pickerWidth(const QString& shown, bool lead);

// The first of the texts that fits `width` at the font, else the last.
QString fittingText(const QStringList& texts, const QFont& font, double width);

// A template image (black on transparent) of a symbol name at a size in
// points and a weight; an unknown name gives the "circle.fill" image. Cached.
QImage symbolImage(const QString& name, double size, Weight weight = Weight::Semibold);
bool knownSymbol(const QString& name);
// The template filled with a colour.
QImage tinted(const QImage& templ, const QColor& color);
// A side x side image with a dot of side - 2 points.
QImage dotImage(const Tint& color, int side = 10);
// The tray's bell at `side` pixels with the unread count drawn into a red
// pill at its top right; no pill for an empty count.
QImage bellImage(const QString& count, int side, bool dark);

// The device pixel ratio images are drawn at.
qreal imageScale();

} // namespace quill
