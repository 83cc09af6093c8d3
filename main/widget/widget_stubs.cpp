/*
 * Gives three Widget methods empty bodies; me() returns an empty QString.
 */
#include "widget/widget.h"

namespace quill {

void Widget::runInTerminal(const QString&) {}
void Widget::focusSession(const Session&) {}
QString Widget::me() const {
    return {};
}

} // namespace quill
