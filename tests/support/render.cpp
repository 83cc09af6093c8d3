#include "render.h"

#include "platform/appearance.h"

#include <QDir>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace quill::test {

QImage render(QWidget* view, bool dark) {
    const bool was = platform::darkAppearance();
    platform::setDarkAppearance(dark);
    const qreal scale = 2;
    const QSize size = view->size().expandedTo(QSize(1, 1));
    QImage img(size * scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(platform::systemColor(SysColor::WindowBackground, dark));
    QPainter p(&img);
    view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    platform::setDarkAppearance(was);
    return img;
}

QString saveRender(QWidget* view, const QString& name, bool dark) {
    const QString dir = QStringLiteral(QUILL_RENDER_DIR);
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name + (dark ? u"-dark.png"_s : u"-light.png"_s);
    render(view, dark).save(path);
    return path;
}

} // namespace quill::test
