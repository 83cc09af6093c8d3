#pragma once

#include <QStringList>

class QWidget;

namespace quill::test {

// Every text run a view and its visible subviews paint, in painting order,
// as the painter receives it (after eliding and line breaking).
QStringList paintedTexts(QWidget* view);

} // namespace quill::test
