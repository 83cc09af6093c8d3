#include "widget/widget.h"

namespace quill {

void Widget::ensureShown() {}

} // namespace quill
