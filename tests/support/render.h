#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace quill::test {

// Draws a view on the panel's background colour at twice the pixel density.
QImage render(QWidget* view, bool dark);
// Saves render(view, dark) as <build>/renders/<name>.png and returns the path.
QString saveRender(QWidget* view, const QString& name, bool dark);

} // namespace quill::test
