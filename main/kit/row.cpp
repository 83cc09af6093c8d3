/*
 * Backs a feed row's flags and facets with plain lists, and its search text and quick actions with
 * values made on first read. The flag list keeps no duplicates and the facet list stays sorted by
 * name; equality and lookup depend on that, so additions go through the inserting methods or come
 * from a set or map that already keeps the rule. The made-on-read holders swap their function for
 * its result inside a const getter, so a first read changes the object.
 */
#include "row.h"

#include "foundation/app.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

RowFlags::RowFlags(std::initializer_list<QString> flags) {
    for (const QString& f : flags)
        insert(f);
}

RowFlags::RowFlags(const QSet<QString>& flags) {
    list_.reserve(flags.size());
    for (const QString& f : flags)
        list_.append(f);
}

// A linear scan keeps the list free of duplicates, which the comparison below needs.
void RowFlags::insert(const QString& flag) {
    if (!contains(flag)) list_.append(flag);
}

bool RowFlags::contains(QStringView flag) const {
    return std::any_of(list_.cbegin(), list_.cend(),
                       [flag](const QString& f) { return f == flag; });
}

void RowFlags::remove(QStringView flag) {
    list_.removeIf([flag](const QString& f) { return f == flag; });
}

// One-way containment is enough because the sizes match and neither list repeats a flag: {a, b}
// equals {b, a}, but not {a, c}.
bool operator==(const RowFlags& a, const RowFlags& b) {
    return a.size() == b.size() &&
           std::all_of(a.cbegin(), a.cend(), [&b](const QString& f) { return b.contains(f); });
}

RowFacets::RowFacets(std::initializer_list<Pair> facets) {
    for (const Pair& f : facets)
        insert(f.first, f.second);
}

// QMap iterates in ascending key order, so appending keeps the list sorted without a search.
RowFacets::RowFacets(const QMap<QString, QString>& facets) {
    list_.reserve(facets.size());
    for (auto it = facets.cbegin(); it != facets.cend(); ++it)
        list_.append({it.key(), it.value()});
}

RowFacets::const_iterator RowFacets::constFind(QStringView name) const {
    return const_iterator(std::find_if(list_.cbegin(), list_.cend(),
                                       [name](const Pair& p) { return p.first == name; }));
}

QString RowFacets::value(QStringView name, const QString& fallback) const {
    const auto it = constFind(name);
    return it == cend() ? fallback : *it;
}

void RowFacets::insert(const QString& name, const QString& value) {
    (*this)[name] = value;
}

// Finds the name's sorted place and adds an empty value there if it is absent. The reference holds
// only until the list next changes.
QString& RowFacets::operator[](const QString& name) {
    auto at = std::lower_bound(list_.begin(), list_.end(), name,
                               [](const Pair& p, const QString& n) { return p.first < n; });
    if (at == list_.end() || at->first != name) at = list_.insert(at, {name, QString()});
    return at->second;
}

const QString& Haystack::text() const {
    if (auto* make = std::get_if<std::function<QString()>>(&v_)) {
        // Moved out first: the variant's new value ends the function.
        const std::function<QString()> f = std::move(*make);
        v_ = f ? f() : QString();
    }
    return std::get<QString>(v_);
}

const QList<RowAction>& RowActions::list() const {
    if (auto* make = std::get_if<std::function<QList<RowAction>()>>(&v_)) {
        const std::function<QList<RowAction>()> f = std::move(*make);
        v_ = f ? f() : QList<RowAction>();
    }
    return std::get<QList<RowAction>>(v_);
}

void RowActions::append(RowAction action) {
    // Forces the list to be made first: std::get would throw while the variant still holds the
    // function.
    list();
    std::get<QList<RowAction>>(v_).append(std::move(action));
}

Opt<QString> avatarFile(const QString& login) {
    // A login "a/b" is looked up as "a_b.png", so it cannot name a subfolder.
    static const QRegularExpression unsafe(u"[^A-Za-z0-9_.-]"_s);
    const QString path =
        stateDir + u"/avatars/"_s + QString(login).replace(unsafe, u"_"_s) + u".png"_s;
    if (!QFileInfo::exists(path)) return std::nullopt;
    return path;
}

} // namespace quill
