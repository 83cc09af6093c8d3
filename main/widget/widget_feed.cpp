#include "feed/prform.h"
#include "widget/widget.h"

namespace quill {

void Widget::composeComment(const Item&) {
    if (!panelVisible()) show();
}

void Widget::composeReview(const QString&, const QString&, const Opt<QString>&, const Opt<Item>&) {
    if (!panelVisible()) show();
}

void Widget::composePR(const QString& dir, const QString& repo, const Opt<QString>& branch,
                       const QString& name) {
    quill::composePR(dir, repo, branch, name, this);
}

void Widget::showThread(const QString&, const Opt<Item>&) {
    if (!panelVisible()) show();
}

} // namespace quill
