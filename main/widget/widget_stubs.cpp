#include "foundation/app.h"
#include "projects/tabstate.h"
#include "widget/widget.h"

namespace quill {

Opt<MenuEntry> Widget::assignMenu(const QString&, const Opt<QString>&) {
    return std::nullopt;
}
void Widget::addProjectItems(Menu&, const QString&, const Opt<QString>&) {}
void Widget::ensureShown() {}
QString Widget::me() const {
    return meLogin();
}
Opt<QString> Widget::project() const {
    return quill::project(fixedProject, storedProject());
}
QMap<QString, QJsonObject>& Widget::profiles() {
    return profileCache_;
}
void Widget::permForm(const QString&) {}
void Widget::removeForm(const QString&) {}
void Widget::cancelInviteForm(const QString&) {}
void Widget::fillProjectRows(OtherRows&) {}
void Widget::openProjectWindow(const QString&) {}

} // namespace quill
