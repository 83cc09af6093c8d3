/*
 * Turns the views' descriptions of colour, text size and symbol into the QColor, QFont and QImage
 * values they draw with. A Tint stays symbolic until resolve() looks up the appearance and accent,
 * so a QColor taken from it no longer follows them. The font functions end in fontPx(), which
 * applies the family list and the screen's resolution. Symbols are drawn as black templates from
 * icon font outlines, cached for the process and coloured on a copy by tinted(). The family lists,
 * resolution and icon family are also static, settled at first use.
 */
#include "style.h"

#include "foundation/app.h"
#include "foundation/prefs.h"
#include "platform/appearance.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

QColor Tint::resolve() const {
    return resolve(platform::darkAppearance());
}

// A fixed colour wins over the user accent, and that over the system colour. Shading scales red,
// green and blue and leaves alpha: 0.2 keeps 80% of each. The tint's alpha multiplies the colour's
// own, so 0.5 on a half-transparent fixed colour gives 0.25.
QColor Tint::resolve(bool dark) const {
    QColor c =
        isFixed_ ? fixed_ : platform::systemColor(userAccent_ ? accentSysColor() : sys_, dark);
    if (shade_ > 0) {
        const double k = 1.0 - std::clamp(shade_, 0.0, 1.0);
        c = QColor::fromRgbF(float(c.redF() * k), float(c.greenF() * k), float(c.blueF() * k),
                             c.alphaF());
    }
    c.setAlphaF(float(std::clamp(c.alphaF() * alpha_, 0.0, 1.0)));
    return c;
}

namespace {

// Filled when found empty and returned by reference, so pinTestFont() can replace the list before
// or after first use and the pinned one stays. Fonts already built keep their families.
QStringList& families() {
    static QStringList list;
    if (list.isEmpty()) {
        const QString ui = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        list = {ui, u"NanumBarunGothic"_s, u"NanumGothic"_s};
    }
    return list;
}

QStringList& monoFamilies() {
    static QStringList list;
    if (list.isEmpty()) {
        const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        list = {fixed, u"DejaVu Sans Mono"_s, u"NanumGothicCoding"_s, u"NanumGothic"_s};
    }
    return list;
}

QFont::Weight qtWeight(Weight w) {
    switch (w) {
    case Weight::Regular:
        return QFont::Normal;
    case Weight::Medium:
        return QFont::Medium;
    case Weight::Semibold:
        return QFont::DemiBold;
    case Weight::Bold:
        return QFont::Bold;
    }
    return QFont::Normal;
}

} // namespace

void pinTestFont() {
    families() = {u"DejaVu Sans"_s, u"NanumGothic"_s};
    monoFamilies() = {u"DejaVu Sans Mono"_s, u"NanumGothic"_s};
}

QFont fontPx(double px, Weight weight) {
    // Read once: a first call without a QGuiApplication or a screen fixes 96 for the whole
    // process. At 96, 13 pixels become 9.75 points.
    static const qreal dpi = [] {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            if (QScreen* s = QGuiApplication::primaryScreen()) return s->logicalDotsPerInchY();
        return qreal(96);
    }();
    QFont f;
    f.setFamilies(families());
    // A point of the layout is one logical pixel; QFont takes halves only as points.
    f.setPointSizeF(std::max(1.0, px) * 72.0 / dpi);
    f.setWeight(qtWeight(weight));
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

QFont font(double size, Weight weight) {
    return fontAt(size, M.fs, weight);
}

QFont fontAt(double size, double fs, Weight weight) {
    return fontPx(scaledSize(size, fs), weight);
}

QFont monoFont(double size) {
    QFont f = font(size);
    f.setFamilies(monoFamilies());
    f.setStyleHint(QFont::Monospace);
    return f;
}

// The widths add up to `total` in each case. With total 300 and pad 20, texts of 40, 50 and 60 get
// 100 each; 40, 50 and 120 need 270, so each gets 10 extra: 70, 80 and 150; 80, 80 and 180 need
// 400 and shrink to 75, 75 and 150.
QList<double> segmentWidths(const QList<double>& texts, double total, double pad) {
    const qsizetype n = texts.size();
    if (n == 0) return {};
    const double share = total / double(n);
    double need = 0;
    bool fits = true;
    for (double t : texts) {
        need += t + pad;
        fits = fits && t + pad <= share;
    }
    QList<double> out;
    out.reserve(n);
    for (double t : texts) {
        if (fits)
            out.append(share);
        else if (need <= total)
            out.append(t + pad + (total - need) / double(n));
        else
            out.append(need > 0 ? total * (t + pad) / need : share);
    }
    return out;
}

// Only the text follows the font scale; the 30 and 16 are constant. A text 51.2 wide with a lead
// asks for 52 + 30 + 16 = 98.
double pickerWidth(const QString& shown, bool lead) {
    const QFontMetricsF fm(font(11.5, Weight::Medium));
    return std::ceil(fm.horizontalAdvance(shown)) + 30 + (lead ? 16 : 0);
}

// Order the texts by preference, normally longest first, as the search stops at the first fit. The
// last one is returned even when it is too wide.
QString fittingText(const QStringList& texts, const QFont& f, double width) {
    const QFontMetricsF fm(f);
    for (const QString& t : texts)
        if (fm.horizontalAdvance(t) <= width) return t;
    return texts.isEmpty() ? QString() : texts.last();
}

// The preference is an index into accentChoices(). Zero, an index out of range and a choice
// without a colour all give the system accent.
SysColor accentSysColor() {
    const qint64 i = Prefs::accent();
    const auto& choices = accentChoices();
    if (i > 0 && i < choices.size() && choices[i].color) return *choices[i].color;
    return SysColor::Accent;
}

Tint accentColor() {
    return Tint::userAccent();
}

qreal imageScale() {
    qreal r = 2.0;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        r = std::max<qreal>(2.0, app->devicePixelRatio());
    return r;
}

namespace {

const QHash<QString, char32_t>& symbolTable() {
    static const QHash<QString, char32_t> table{
#include "symbols.inc"
    };
    return table;
}

QString iconFamily() {
    // Registers the font file once. If it can't be loaded, the plain family name is left for the
    // system's font matching to find.
    static QString family = [] {
        const QString path =
            u"/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"_s;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0) {
            const QStringList fams = QFontDatabase::applicationFontFamilies(id);
            if (!fams.isEmpty()) return fams.first();
        }
        return u"Material Icons"_s;
    }();
    return family;
}

// Weights are imitated by stroking the glyph's outline. The pen is centred on the outline, so Bold
// at 40 device pixels uses a 2 pixel pen and grows the shape by 1 on each side.
double strokeFor(Weight w, double size) {
    switch (w) {
    case Weight::Regular:
        return 0;
    case Weight::Medium:
        return size * 0.015;
    case Weight::Semibold:
        return size * 0.03;
    case Weight::Bold:
        return size * 0.05;
    }
    return 0;
}

} // namespace

bool knownSymbol(const QString& name) {
    return symbolTable().contains(name);
}

QImage symbolImage(const QString& name, double size, Weight weight) {
    static QHash<QString, QImage> cache;
    const QString key = name + u'|' + QString::number(size) + u'|' + QString::number(int(weight));
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;

    char32_t cp = symbolTable().value(name, 0);
    // The fallback image is cached under the name asked for, so an unknown name is resolved once
    // per size and weight.
    if (!cp) cp = symbolTable().value(u"circle.fill"_s, 0);
    if (!cp || size <= 0) return {};

    const qreal scale = imageScale();
    const int side = int(std::ceil(size));
    QImage img(QSize(side, side) * scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::transparent);

    QFont f(iconFamily());
    // The font draws its glyphs inside a padded em square; fill the box instead.
    f.setPixelSize(std::max(1, int(std::lround(size * scale * 1.18))));
    QPainterPath path;
    path.addText(0, 0, f, QString::fromUcs4(&cp, 1));
    // The icon font's em square is the symbol's box.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Cancels the scaling that the image's device pixel ratio gives the painter: the path, its
    // centre and the stroke are all in device pixels.
    p.scale(1 / scale, 1 / scale);
    const QRectF box = path.boundingRect();
    const qreal mid = side * scale / 2.0;
    p.translate(mid - box.center().x(), mid - box.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(path);
    if (const double w = strokeFor(weight, size * scale); w > 0) {
        p.setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.end();
    cache.insert(key, img);
    return img;
}

// Works on a deep copy because the template may share its pixels with the symbol cache. SourceIn
// keeps the template's coverage and multiplies it by the colour's alpha, so smooth edges survive.
QImage tinted(const QImage& templ, const QColor& color) {
    if (templ.isNull()) return templ;
    QImage out = templ.copy();
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), out.deviceIndependentSize()), color);
    return out;
}

// The colour is resolved here, so the image must be made again after an appearance or accent
// change. The 1 point margin leaves room for the smoothed edge.
QImage dotImage(const Tint& color, int side) {
    const qreal scale = imageScale();
    QImage img(QSize(side, side) * scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color.resolve());
    p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    return img;
}

QImage bellImage(const QString& count, int side, bool dark) {
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = dark ? QColor(235, 235, 235) : QColor(40, 40, 40);
    // This image counts in real pixels, while symbolImage() draws at least 2 per point. Half the
    // side therefore gives a template of at least about `side` pixels, which is not enlarged when
    // drawn.
    const QImage bell = tinted(symbolImage(u"bell"_s, side * 0.5, Weight::Regular), ink);
    p.drawImage(QRectF(0, 0, side, side), bell);
    if (!count.isEmpty()) {
        QFont f = fontPx(side * (count.size() > 2 ? 0.36 : 0.46), Weight::Bold);
        p.setFont(f);
        const QFontMetricsF fm(f);
        // Never narrower than it is high, so a single digit sits in a circle. Longer counts widen
        // the pill to the left, its right edge staying at the image's edge.
        const double w = std::max(fm.height(), fm.horizontalAdvance(count) + side * 0.16);
        const QRectF pill(side - w, 0, w, fm.height());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 59, 48));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setPen(Qt::white);
        p.drawText(pill, Qt::AlignCenter, count);
    }
    return img;
}

} // namespace quill
