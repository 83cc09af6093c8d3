/*
 * Holds the filter and sort tables of the tabs and keeps each tab's filter state and the project
 * selection in the preferences. Tab state is stored as JSON under a key made from the tab's index
 * and passed through the window's KeyFn, while the project selection has one key shared by the
 * windows. Reading falls back to the tab's default when the stored bytes are missing or do not
 * decode. A reset goes through the same read and write functions, so it keeps the sort.
 */
#include "tabstate.h"

#include "foundation/defaults.h"
#include "foundation/jsonwriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

// The rows are picked by tabIndex, so their order must follow it, and a new tab needs a row here
// and in facetDefs.
const QList<FilterDef>& flagDefs(Tab tab) {
    static const QList<FilterDef> tables[] = {
        {{u"mine"_s, u"나에게 온 것"_s}, {u"new"_s, u"새 것만"_s}, {u"team"_s, u"팀원만"_s}},
        {{u"open"_s, u"열린 것"_s},
         {u"reply"_s, u"답 온 것"_s},
         {u"waiting"_s, u"기다리는 중"_s},
         {u"attention"_s, u"확인 필요"_s}},
        {{u"new"_s, u"새 것만"_s}, {u"member"_s, u"구성원만"_s}, {u"activity"_s, u"활동만"_s}},
        {{u"busy"_s, u"작업 중"_s},
         {u"idle"_s, u"대기"_s},
         {u"ended"_s, u"종료"_s},
         {u"dirty"_s, u"정리 필요"_s}},
        {{u"local"_s, u"안 올린 것"_s}, {u"pushed"_s, u"올린 것"_s}},
        {{u"attention"_s, u"할 일 있는 것"_s}},
    };
    return tables[tabIndex(tab)];
}

// The last row is empty on purpose: it holds the place of a tab without facets.
const QList<FilterDef>& facetDefs(Tab tab) {
    static const QList<FilterDef> tables[] = {
        {{u"kind"_s, u"종류"_s}, {u"who"_s, u"사람"_s}},
        {{u"kind"_s, u"종류"_s}, {u"state"_s, u"상태"_s}},
        {{u"who"_s, u"팀원"_s}, {u"kind"_s, u"활동"_s}},
        {{u"harness"_s, u"하네스"_s}, {u"model"_s, u"모델"_s}},
        {{u"session"_s, u"만든 세션"_s}},
        {},
    };
    return tables[tabIndex(tab)];
}

const QStringList& sortDefs(Tab tab) {
    static const QStringList agents{u"최근 활동순"_s, u"이름순"_s, u"정리 필요 먼저"_s,
                                    u"토큰 많은 순"_s};
    static const QStringList projects{u"최근 활동순"_s, u"할 일 많은 순"_s, u"이름순"_s};
    static const QStringList common{u"최신순"_s, u"오래된순"_s, u"프로젝트별"_s};
    if (tab == Tab::Agents) return agents;
    if (tab == Tab::Projects) return projects;
    return common;
}

// Looks only in the given tab's row, so "mine" has a label on the inbox and none on the agents
// tab.
Opt<QString> flagLabel(Tab tab, const QString& id) {
    for (const FilterDef& d : flagDefs(tab))
        if (d.id == id) return d.label;
    return std::nullopt;
}

TabState defaultState(Tab tab) {
    TabState s;
    if (tab == Tab::Inbox) s.flag = u"mine"_s;
    return s;
}

// On the inbox no flag at all is a departure from the default, so clearing "mine" makes isFiltered
// true.
bool flagIsDefault(Tab tab, const Opt<QString>& flag) {
    if (tab == Tab::Inbox) return flag == u"mine"_s;
    return !flag.has_value();
}

// All or nothing: one bad member rejects the whole state, so readTabState never returns a
// half-read one.
Opt<TabState> decodeTabState(const QByteArray& bytes) {
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue facets = o.value(u"facets"_s), sort = o.value(u"sort"_s),
                     flag = o.value(u"flag"_s);
    if (!facets.isObject() || !sort.isDouble()) return std::nullopt;
    // An integer, as written; a fraction or a number past exact doubles is not.
    const double n = sort.toDouble();
    // Rejects 2.5, which differs from its floor, and anything beyond 9e15, which lies just under
    // 2^53. That also keeps the cast below within the range of qint64.
    if (n != std::floor(n) || std::abs(n) > 9e15) return std::nullopt;
    TabState s;
    s.sort = qint64(n);
    const QJsonObject f = facets.toObject();
    for (auto it = f.begin(); it != f.end(); ++it) {
        if (!it.value().isString()) return std::nullopt;
        s.facets.insert(it.key(), it.value().toString());
    }
    // A missing flag and a null one both mean none; any other non-text value rejects the state.
    if (flag.isString())
        s.flag = flag.toString();
    else if (!flag.isUndefined() && !flag.isNull())
        return std::nullopt;
    return s;
}

QByteArray encodeTabState(const TabState& state) {
    QJsonObject facets;
    for (auto it = state.facets.begin(); it != state.facets.end(); ++it)
        facets.insert(it.key(), it.value());
    QJsonObject o{{u"facets"_s, facets}, {u"sort"_s, state.sort}};
    if (state.flag) o.insert(u"flag"_s, *state.flag);
    return jsonText(o);
}

// Index 0 gives "tabstate0". Since the index is part of the key, renumbering tabs would hand
// stored states to the wrong tab.
QString tabStateKey(Tab tab) {
    return u"tabstate"_s + QString::number(tabIndex(tab));
}

TabState readTabState(Tab tab, const KeyFn& windowKey) {
    if (const auto bytes = defaults().data(windowKey(tabStateKey(tab))))
        if (auto s = decodeTabState(*bytes)) return *s;
    return defaultState(tab);
}

void writeTabState(const TabState& state, Tab tab, const KeyFn& windowKey) {
    defaults().setData(windowKey(tabStateKey(tab)), encodeTabState(state));
}

// A stored value that is not a text reads as no selection.
Opt<QString> storedProject() {
    const QJsonValue v = defaults().object(u"project"_s);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

Opt<QString> project(const Opt<QString>& fixedProject, const Opt<QString>& stored) {
    return fixedProject ? fixedProject : stored;
}

void setProject(const Opt<QString>& fixedProject, const Opt<QString>& value) {
    if (fixedProject) return;
    // Clearing removes the key, since an empty text would read back as a selection.
    if (value)
        defaults().set(u"project"_s, *value);
    else
        defaults().remove(u"project"_s);
}

bool isFiltered(Tab tab, const TabState& state, const QString& search,
                const Opt<QString>& fixedProject, const Opt<QString>& stored) {
    if (!state.facets.isEmpty()) return true;
    if (!flagIsDefault(tab, state.flag)) return true;
    if (!search.isEmpty()) return true;
    // The global selection counts only where it narrows the list and can be cleared.
    return !fixedProject && stored && tab != Tab::Projects;
}

TabState resetState(Tab tab, const TabState& current) {
    TabState s = defaultState(tab);
    s.sort = current.sort;
    return s;
}

void resetFilters(Tab tab, const KeyFn& windowKey, const Opt<QString>& fixedProject) {
    // The old state is read before it is overwritten, because its sort carries over.
    writeTabState(resetState(tab, readTabState(tab, windowKey)), tab, windowKey);
    setProject(fixedProject, std::nullopt);
}

} // namespace quill
