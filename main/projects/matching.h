#pragma once

#include "foundation/records.h"
#include "kit/row.h"
#include "projects/tabstate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Which rows a tab shows, and which records a window's project scope keeps.
// Text compares exactly except that canonically equivalent forms are equal
// (a composed Hangul syllable equals its jamo): no case or accent folding.
namespace quill {

// The search box's text, prepared once per render.
struct Search {
    // Lower-cased, blanks trimmed at both ends.
    QString text;
    // Split at the space character only; a tab stays inside its word.
    QStringList words;
};
Search prepareSearch(const QString& raw);

// `project` is the window's scope: its fixed project, else the chosen one.
bool matches(const Row& row, const TabState& state, const Search& search, Tab tab,
             const Opt<QString>& project);

// Equal up to canonical equivalence.
bool sameText(const QString& a, const QString& b);

QString projectKey(const Item& item);
QString projectKey(const Session& session);
QString projectKey(const AgentInfo& agent);
QString projectKey(const Commit& commit);

// The records in the scope, in order; all of them without a scope. No
// record belongs to every project here.
template <class R>
QList<R> inProject(const QList<R>& records, const Opt<QString>& project,
                   const std::function<QString(const R&)>& key) {
    if (!project) return records;
    QList<R> out;
    for (const R& r : records)
        if (sameText(key(r), *project)) out.append(r);
    return out;
}

template <class R> QList<R> inProject(const QList<R>& records, const Opt<QString>& project) {
    return inProject<R>(records, project, [](const R& r) { return projectKey(r); });
}

} // namespace quill
