/*
 * Decides whether a row is shown. prepareSearch runs once on the typed text, and matches then puts
 * a row through the project, facet, flag and word tests in that order, leaving at the first
 * failure. Comparisons fall back to composed (NFC) text, so both spellings of a syllable meet. The
 * projectKey overloads give inProject the repository to compare, empty when a record has none.
 */
#include "matching.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

QString nfc(const QString& s) {
    return s.normalized(QString::NormalizationForm_C);
}

// The tab and every space separator; line breaks are not blanks.
bool blank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

Search prepareSearch(const QString& raw) {
    const QString lower = raw.toLower();
    qsizetype from = 0, to = lower.size();
    while (from < to && blank(lower.at(from)))
        ++from;
    while (to > from && blank(lower.at(to - 1)))
        --to;
    Search s;
    s.text = lower.mid(from, to - from);
    // Composed here because matches looks for the words in composed text. A blank search leaves no
    // words, which matches takes as no restriction.
    s.words = nfc(s.text).split(u' ', Qt::SkipEmptyParts);
    return s;
}

bool sameText(const QString& a, const QString& b) {
    // The plain comparison comes first so that identical strings skip the normalization.
    return a == b || nfc(a) == nfc(b);
}

bool matches(const Row& row, const TabState& state, const Search& search, Tab tab,
             const Opt<QString>& project) {
    // The scope is ignored on the projects tab and for rows flagged "anyproject".
    if (tab != Tab::Projects && project && !row.flags.contains(u"anyproject"_s) &&
        !sameText(row.project, *project))
        return false;
    for (auto it = state.facets.cbegin(); it != state.facets.cend(); ++it) {
        const auto have = row.facets.constFind(it.key());
        if (have == row.facets.cend()) {
            // The key itself may be spelled the other way.
            bool found = false;
            for (auto f = row.facets.cbegin(); f != row.facets.cend() && !found; ++f)
                found = sameText(f.key(), it.key()) && sameText(f.value(), it.value());
            if (!found) return false;
        } else if (!sameText(*have, it.value())) {
            return false;
        }
    }
    if (state.flag && !row.flags.contains(*state.flag) &&
        std::none_of(row.flags.cbegin(), row.flags.cend(),
                     [&](const QString& f) { return sameText(f, *state.flag); }))
        return false;
    if (search.words.isEmpty()) return true;
    // Composed text comes back without a copy.
    const QString hay = nfc(row.haystack);
    // Words match as substrings in any order: "fix ui" finds "ui prefix". They are lower-case and
    // the haystack is not folded here, so it has to arrive lower-cased.
    return std::all_of(search.words.cbegin(), search.words.cend(),
                       [&hay](const QString& w) { return hay.contains(w); });
}

QString projectKey(const Item& item) {
    return item.repo;
}
QString projectKey(const Session& session) {
    return session.repo.value_or(QString());
}
QString projectKey(const AgentInfo& agent) {
    return agent.repo.value_or(QString());
}
QString projectKey(const Commit& commit) {
    return commit.repo.value_or(QString());
}

} // namespace quill
