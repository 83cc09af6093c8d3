#include "widget/widget.h"

namespace quill {

Opt<QString> Widget::project() const {
    return std::nullopt;
}

void Widget::openProjectWindow(const QString&) {}

} // namespace quill
