/*
 * Draws widgets into images off screen, for tests to save or to read colours from. saveCards lays
 * out a column, saveRender passes it on to render once per appearance, and render switches the
 * process-wide appearance for the drawing and then puts it back.
 */
#include "render.h"

#include "kit/avatars.h"
#include "kit/card.h"
#include "platform/appearance.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace quill::test {

QImage render(QWidget* view, bool dark) {
    // The pictures being read show, as they do a moment later on screen.
    waitFor(avatarsIdle);
    const bool was = platform::darkAppearance();
    platform::setDarkAppearance(dark);
    const qreal scale = 2;
    // A view without a size still gets 1 by 1, since a painter cannot begin on an empty image.
    const QSize size = view->size().expandedTo(QSize(1, 1));
    QImage img(size * scale, QImage::Format_ARGB32_Premultiplied);
    // The painter now works in the view's units: 448 across fill 896 pixels.
    img.setDevicePixelRatio(scale);
    img.fill(platform::systemColor(SysColor::WindowBackground, dark));
    QPainter p(&img);
    view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    platform::setDarkAppearance(was);
    return img;
}

QString saveRender(QWidget* view, const QString& name, bool dark) {
    const QString dir = qEnvironmentVariable("QUILL_RENDER_DIR", QStringLiteral(QUILL_RENDER_DIR));
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name + (dark ? u"-dark.png"_s : u"-light.png"_s);
    render(view, dark).save(path);
    return path;
}

bool saveCards(const QString& name, const QList<RowRef>& rows) {
    Flipped column(QRectF(0, 0, 448, 10));
    double y = 6;
    for (const RowRef& r : rows) {
        const double h = CardView::layout(*r, 432).height;
        auto* card = new CardView(QRectF(8, y, 432, h), r, &column);
        if (!r->actions.isEmpty()) card->hover(true);
        // With a first card 50 high, the second starts at 6 + 50 + 2 = 58.
        y += h + 2;
    }
    column.resize(448, int(y + 6));
    bool saved = true;
    // The file is saved before the && is reached, so a missing light picture does not stop the
    // dark one.
    for (const bool dark : {false, true})
        saved = QFile::exists(saveRender(&column, name, dark)) && saved;
    return saved;
}

QColor commonestColor(const QImage& img) {
    QHash<QRgb, int> n;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++n[img.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = n.cbegin(); it != n.cend(); ++it)
        if (it.value() > most) most = it.value(), best = it.key();
    return QColor(best);
}

} // namespace quill::test
