#include "foundation/defaults.h"
#include "kit/controls.h"
#include "projects/tabstate.h"
#include "widget/widget.h"

using namespace Qt::StringLiterals;

namespace quill {

TabState Widget::state(int tab) const {
    if (const auto bytes = defaults().data(k(tabStateKey(tab))))
        if (auto s = decodeTabState(*bytes)) return *s;
    return defaultState(tab);
}

void Widget::setState(const TabState& s, int tab) {
    defaults().setData(k(tabStateKey(tab)), encodeTabState(s));
}

void Widget::selectProject(const Opt<QString>& project) {
    if (!fixedProject) {
        if (project)
            defaults().set(u"project"_s, *project);
        else
            defaults().remove(u"project"_s);
    }
    render(false);
    if (!pinned()) fitToTarget();
}

Opt<Menu> Widget::projectMenu() {
    return std::nullopt;
}
Opt<Menu> Widget::filterMenu() {
    return std::nullopt;
}
Opt<Menu> Widget::sortMenu() {
    return std::nullopt;
}

void Widget::resetFilters() {
    search_->setStringValue(QString());
    if (!fixedProject) defaults().remove(u"project"_s);
    render(false);
    if (!pinned()) fitToTarget();
}

} // namespace quill
