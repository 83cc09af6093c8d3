#include "messagelines.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

const QString sep = u" · "_s;
const QString ellipsis = u"…"_s;

// The parts between the separators that stand outside brackets: "(tmux ·
// remote session)" stays one part.
QStringList messageParts(const QString& text) {
    static const QString opening = u"([「“"_s, closing = u")]」”"_s;
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (opening.contains(text[i])) {
            ++depth;
        } else if (closing.contains(text[i])) {
            depth = std::max(0, depth - 1);
        } else if (depth == 0 && QStringView(text).mid(i).startsWith(sep)) {
            parts << text.mid(start, i - start);
            start = i + sep.size();
            i = start - 1;
        }
    }
    parts << text.mid(start);
    return parts;
}

// An address or a path reads from its end: "owner/repo/pull/12", "~/src/app".
bool pathLike(const QString& part) {
    static const QRegularExpression space(u"\\s"_s);
    if (part.startsWith(u'/') || part.startsWith(u"~/"_s)) return true;
    return part.contains(u'/') && !part.contains(space);
}

// The end of a path within `room`: its first folders give way one by one,
// then the letters of the last.
QString pathEnd(const QString& path, const QFontMetricsF& fm, double room) {
    if (fm.horizontalAdvance(path) <= room) return path;
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString tail = ellipsis + u'/' + parts.mid(i).join(u'/');
        if (fm.horizontalAdvance(tail) <= room) return tail;
    }
    return fm.elidedText(path, Qt::ElideLeft, room);
}

// What of the last part must stay: a path's last name, or the first four
// words (before any bracket) that say what it is.
QString leastOf(const QString& part) {
    if (pathLike(part)) {
        const qsizetype slash = part.lastIndexOf(u'/');
        return slash > 0 ? ellipsis + part.mid(slash) : part;
    }
    const qsizetype bracket = part.indexOf(u" ("_s);
    const QString lead = bracket > 0 ? part.left(bracket) : part;
    const QStringList words = lead.split(u' ', Qt::SkipEmptyParts);
    const QString first = words.mid(0, 4).join(u' ');
    return first.size() < part.size() ? first + ellipsis : first;
}

} // namespace

QString footerLine(const QString& text, const QFont& font, double width) {
    const QFontMetricsF fm(font);
    const QString one = QString(text).replace(u'\n', u' ');
    if (fm.horizontalAdvance(one) <= width) return one;
    const QStringList parts = messageParts(one);
    if (parts.size() < 2) return fm.elidedText(one, Qt::ElideRight, width);
    const QString head = parts.first(), last = parts.last();
    const QString middle = parts.mid(1, parts.size() - 2).join(sep);
    const bool path = pathLike(last);
    const auto lastIn = [&](double room) {
        return path ? pathEnd(last, fm, room) : fm.elidedText(last, Qt::ElideRight, room);
    };
    // Between the first and the last, what was left out shows as "…".
    const QString gap = middle.isEmpty() ? sep : sep + ellipsis + sep;
    const double least = fm.horizontalAdvance(u"x…"_s);

    // The first part gets what the last one's least leaves.
    const double headRoom = width - fm.horizontalAdvance(gap + leastOf(last));
    if (headRoom < least) return lastIn(width);
    const QString headShown = fm.horizontalAdvance(head) <= headRoom
                                  ? head
                                  : fm.elidedText(head, Qt::ElideRight, headRoom);
    const QString lastShown = lastIn(width - fm.horizontalAdvance(headShown + gap));
    // The parts between get what is left once the last is whole.
    if (!middle.isEmpty() && lastShown == last) {
        const double room = width - fm.horizontalAdvance(headShown + sep + sep + last);
        if (room >= least)
            return headShown + sep + fm.elidedText(middle, Qt::ElideRight, room) + sep + last;
    }
    return headShown + gap + lastShown;
}

namespace {

// The lines of `text` broken at its spaces only, greedily; none when a word
// alone is wider than `width`.
std::optional<int> linesAtSpaces(const QString& text, const QFontMetricsF& fm, double width) {
    int count = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        QString line;
        ++count;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            if (fm.horizontalAdvance(word) > width) return std::nullopt;
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            if (fm.horizontalAdvance(longer) <= width) {
                line = longer;
            } else {
                ++count;
                line = word;
            }
        }
    }
    return count;
}

// The lines a label wraps `text` into at `width` (see labelLines).
int wrappedLines(const QString& text, const QFont& font, double width) {
    const QString laid = QString(text).replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++count;
    }
    layout.endLayout();
    return std::max(1, count);
}

} // namespace

DialogMessage dialogMessage(const QString& text, const QFont& font, double beside, double across,
                            int lines) {
    const QFontMetricsF fm(font);
    if (const std::optional<int> n = linesAtSpaces(text, fm, beside); n && *n <= lines)
        return {false, beside, *n};
    return {true, across, std::min(lines, wrappedLines(text, font, across))};
}

} // namespace quill
