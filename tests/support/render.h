#pragma once

#include "kit/row.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

namespace quill::test {

// Draws a view on the panel's background colour at twice the pixel density.
QImage render(QWidget* view, bool dark);
// Saves render(view, dark) as <build>/renders/<name>.png and returns the path.
QString saveRender(QWidget* view, const QString& name, bool dark);
// Saves the rows as a column of cards, light and dark; the rows with pills
// are drawn hovered so that the pills show. True when both files exist.
bool saveCards(const QString& name, const QList<RowRef>& rows);

} // namespace quill::test
