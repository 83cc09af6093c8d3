#include "widget/widget.h"

namespace quill {

void Widget::composeComment(const Item&) {
    if (!panelVisible()) show();
}

void Widget::composeReview(const QString&, const QString&, const Opt<QString>&, const Opt<Item>&) {
    if (!panelVisible()) show();
}

void Widget::composePR(const QString&, const QString&, const Opt<QString>&, const QString&) {
    if (!panelVisible()) show();
}

void Widget::showThread(const QString&, const Opt<Item>&) {
    if (!panelVisible()) show();
}

} // namespace quill
