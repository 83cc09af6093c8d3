#pragma once

#include <QString>

// Plain, slow forms of helpers that were rewritten for speed, kept to check
// the fast ones against on tables and fuzzed inputs.
namespace quill::test {

// The one-line preview as a repeated replace: quadratic in runs of blanks.
inline QString cleanBodyByReplace(const QString& s) {
    using namespace Qt::StringLiterals;
    QString t = s;
    t.replace(u'\n', u' ');
    for (const QString& mark : {u"**"_s, u"`"_s, u"## "_s, u"# "_s, u"> "_s})
        t.remove(mark);
    while (t.contains(u"  "_s))
        t.replace(u"  "_s, u" "_s);
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype from = 0, to = t.size();
    while (from < to && blank(t.at(from)))
        ++from;
    while (to > from && blank(t.at(to - 1)))
        --to;
    return t.mid(from, to - from);
}

} // namespace quill::test
