#include "tabstate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

TabState defaultState(int tab) {
    TabState s;
    if (tab == 0) s.flag = u"mine"_s;
    return s;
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

QByteArray encodeTabState(const TabState& s) {
    QJsonObject facets;
    for (auto it = s.facets.begin(); it != s.facets.end(); ++it)
        facets.insert(it.key(), it.value());
    QJsonObject o{{u"facets"_s, facets}, {u"sort"_s, s.sort}};
    if (s.flag) o.insert(u"flag"_s, *s.flag);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString tabStateKey(int tab) {
    return u"tabstate"_s + QString::number(tab);
}

} // namespace quill
