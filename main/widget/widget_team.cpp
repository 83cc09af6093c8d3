#include "foundation/process.h"
#include "widget/widget.h"

namespace quill {

void Widget::showProfile(const QString& login) {
    if (!validLogin(login)) return;
    if (!panelVisible()) show();
}

void Widget::inviteForm(const Opt<QString>&, const Opt<QString>&) {
    if (!panelVisible()) show();
}

void Widget::assignForm(const Opt<QString>&, const Opt<QString>&) {
    if (!panelVisible()) show();
}

void Widget::branchForm(const QString&) {
    if (!panelVisible()) show();
}

} // namespace quill
