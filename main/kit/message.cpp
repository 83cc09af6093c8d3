/*
 * Turns the text of a message into a formatted document with one block per line. codeLines() first
 * marks the lines of fenced code, and fillMessage() uses those marks to choose each block's font,
 * line height and margins.
 */
#include "message.h"

#include <QFontMetricsF>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

QList<bool> codeLines(const QStringList& lines) {
    QList<bool> out;
    out.reserve(lines.size());
    bool inside = false;
    for (const QString& line : lines) {
        qsizetype lead = 0;
        // Counting stops at four blanks, which is already enough to rule out a fence.
        while (lead < line.size() && lead < 4 && line[lead] == u' ')
            ++lead;
        const bool fence = lead <= 3 && QStringView(line).sliced(lead).startsWith(u"```");
        // Appended before `inside` flips, so both fences count as code: the opening one through
        // `fence`, the closing one through either. The lines a, ```, b, ```, c give false, true,
        // true, true, false.
        out.append(inside || fence);
        if (fence) inside = !inside;
    }
    return out;
}

void fillMessage(QTextDocument* doc, const QString& text, const QFont& body, const QFont& code) {
    doc->clear();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(body);
    QTextOption opt = doc->defaultTextOption();
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(opt);

    // Splitting an empty text still gives one empty line, so the first block is formatted even
    // then.
    const QStringList lines = text.split(u'\n');
    const QList<bool> isCode = codeLines(lines);
    // Code lines are exactly as tall as the code font spaces its lines, so
    // a fence's backticks, drawn high, keep clear of the line above.
    QTextBlockFormat codeBlock;
    codeBlock.setLineHeight(QFontMetricsF(code).lineSpacing(), QTextBlockFormat::FixedHeight);
    // And the block stands a little apart from the text around it.
    const double apart = std::ceil(QFontMetricsF(code).lineSpacing() / 4);
    QTextCursor cursor(doc);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QTextCharFormat chars;
        chars.setFont(isCode[i] ? code : body);
        QTextBlockFormat block = isCode[i] ? codeBlock : QTextBlockFormat();
        // Only the first and last line of a run of code get the margin, so no gaps open between
        // its lines.
        if (isCode[i] && (i == 0 || !isCode[i - 1])) block.setTopMargin(apart);
        if (isCode[i] && (i + 1 == lines.size() || !isCode[i + 1])) block.setBottomMargin(apart);
        // A cleared document already holds one block. The first line reuses it, since inserting
        // another would leave a blank line on top.
        if (i == 0) {
            cursor.setBlockFormat(block);
            // An empty line has no characters to carry a font, so the block's own character format
            // must give it its height.
            cursor.setBlockCharFormat(chars);
            cursor.setCharFormat(chars);
        } else {
            cursor.insertBlock(block, chars);
        }
        cursor.insertText(lines[i], chars);
    }
}

} // namespace quill
