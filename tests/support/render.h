#pragma once

#include "kit/row.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

namespace quill::test {

// Draws a view on the panel's background colour at twice the pixel density.
QImage render(QWidget* view, bool dark);
// Saves render(view, dark) as <name>-light.png or <name>-dark.png in the
// folder $QUILL_RENDER_DIR (<build>/renders when unset); returns the path.
QString saveRender(QWidget* view, const QString& name, bool dark);
// Saves the rows as a column of cards, light and dark; the rows with pills
// are drawn hovered so that the pills show. True when both files exist.
bool saveCards(const QString& name, const QList<RowRef>& rows);
// The most common colour of a picture: a menu's or a list's background.
QColor commonestColor(const QImage& img);

} // namespace quill::test
