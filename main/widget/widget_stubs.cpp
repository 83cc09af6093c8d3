#include "feed/rows.h"
#include "widget/widget.h"

namespace quill {

void Widget::ensureShown() {}
void Widget::showIfHidden() {}
void Widget::showOpenThreads(const QString&) {}
void Widget::openFolder(const QString&) {}
Menu Widget::sessionMenu(const Opt<QString>&, const QString&, const QJsonObject&, const QString&,
                         std::function<void()>) {
    return {};
}
void Widget::focusSession(const Session&) {}
void Widget::runInTerminal(const QString&) {}
void Widget::popUpAt(const Menu&, const QPoint&) {}
void Widget::fillLocalRows(OtherRows&) {}

} // namespace quill
