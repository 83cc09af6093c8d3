// Dialogs and filters whose own code comes with the feed, team, agent and
// project views. Until then each dialog only brings the window up, so every
// caller already has something to call.
#include "foundation/defaults.h"
#include "foundation/process.h"
#include "widget/widget.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

QString tabStateKey(int tab) {
    return u"tabstate"_s + QString::number(tab);
}

Opt<TabState> decodeTabState(const QByteArray& bytes) {
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue facets = o.value(u"facets"_s), sort = o.value(u"sort"_s),
                     flag = o.value(u"flag"_s);
    if (!facets.isObject() || !sort.isDouble()) return std::nullopt;
    const double n = sort.toDouble();
    if (n != std::floor(n) || std::abs(n) > 9e15) return std::nullopt;
    TabState s;
    s.sort = qint64(n);
    const QJsonObject f = facets.toObject();
    for (auto it = f.begin(); it != f.end(); ++it) {
        if (!it.value().isString()) return std::nullopt;
        s.facets.insert(it.key(), it.value().toString());
    }
    if (flag.isString())
        s.flag = flag.toString();
    else if (!flag.isUndefined() && !flag.isNull())
        return std::nullopt;
    return s;
}

} // namespace

Opt<ThreadRef> Widget::threadRef(const QString& address) {
    static const QRegularExpression re(u"github\\.com/([^/]+/[^/]+)/(pull|issues)/([0-9]+)"_s);
    const QRegularExpressionMatch m = re.match(address);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 number = m.captured(3).toLongLong(&ok, 10);
    if (!ok || !threadRefRepoOK(m.captured(1))) return std::nullopt;
    return ThreadRef{m.captured(1), number, m.captured(2) == u"pull"_s};
}

bool Widget::threadRefRepoOK(const QString& repo) {
    static const QRegularExpression re(u"\\A[A-Za-z0-9_.-]+/[A-Za-z0-9_.-]+\\z"_s);
    return re.match(repo).hasMatch() && !repo.contains(u".."_s);
}

TabState Widget::state(int tab) const {
    if (const auto bytes = defaults().data(k(tabStateKey(tab))))
        if (auto s = decodeTabState(*bytes)) return *s;
    TabState s;
    if (tab == 0) s.flag = u"mine"_s;
    return s;
}

void Widget::setState(const TabState& s, int tab) {
    QJsonObject facets;
    for (auto it = s.facets.begin(); it != s.facets.end(); ++it)
        facets.insert(it.key(), it.value());
    QJsonObject o{{u"facets"_s, facets}, {u"sort"_s, s.sort}};
    if (s.flag) o.insert(u"flag"_s, *s.flag);
    defaults().setData(k(tabStateKey(tab)), QJsonDocument(o).toJson(QJsonDocument::Compact));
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

void Widget::showAgent(const AgentInfo&) {
    if (!panelVisible()) show();
}

void Widget::addHarness() {
    if (!panelVisible()) show();
}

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
