/*
 * Checks how message text is told apart into prose and fenced code, first as one flag per line and
 * then as a laid-out document. codeLines takes lines that are already split and counts the fences
 * themselves as code. fillMessage puts such text into a QTextDocument, whose blocks are then
 * walked from top to bottom and measured.
 */
#include "kit/message.h"
#include "kit/style.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(Message, FencedLines) {
    const struct {
        const char* name;
        QStringList lines;
        QList<bool> want;
    } cases[] = {
        {"plain", {u"a"_s, u"b"_s}, {false, false}},
        {"a block with its fences",
         {u"see"_s, u"```cpp"_s, u"int x;"_s, u"```"_s, u"ok"_s},
         {false, true, true, true, false}},
        {"indented up to three blanks",
         {u"   ```"_s, u"x"_s, u"  ```"_s, u"y"_s},
         {true, true, true, false}},
        {"four blanks is no fence", {u"    ```"_s, u"x"_s}, {false, false}},
        {"backticks inside a line", {u"run `ls` and ```x```"_s}, {false}},
        {"left open to the end", {u"```"_s, u"x"_s, u""_s}, {true, true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codeLines(c.lines), c.want) << c.name;
}

// Laid out at a width: a word longer than a line breaks instead of running
// past the edge, and each code line is as tall as the code font's lines.
TEST(Message, LongWordsWrapAndCodeKeepsItsLineHeight) {
    const QFont body = font(12.5), code = monoFont(12);
    // With no space in these 120 letters, only a break inside the word can keep the line within
    // the width.
    const QString hash(120, u'f');
    QTextDocument doc;
    fillMessage(&doc, u"see https://example.com/"_s + hash + u"\n```\nx = 1\n```\n끝"_s, body,
                code);
    const double width = 396;
    doc.setTextWidth(width);
    doc.documentLayout(); // lays it out

    QTextBlock b = doc.firstBlock();
    ASSERT_TRUE(b.isValid());
    QTextLayout* first = b.layout();
    ASSERT_GT(first->lineCount(), 1) << "the hash wraps";
    for (int i = 0; i < first->lineCount(); ++i)
        EXPECT_LE(first->lineAt(i).naturalTextWidth(), width + 0.5) << i;

    const double codeLine = QFontMetricsF(code).lineSpacing();
    // The bottom edge of the block before, carried along so that each block can be checked against
    // its neighbour.
    double bottom = doc.documentLayout()->blockBoundingRect(b).bottom();
    // The blocks after the first: opening fence, x = 1, closing fence, and the closing word, which
    // is prose again.
    const bool codeBlocks[] = {true, true, true, false};
    for (const bool isCode : codeBlocks) {
        b = b.next();
        ASSERT_TRUE(b.isValid());
        const QRectF r = doc.documentLayout()->blockBoundingRect(b);
        EXPECT_GE(r.top(), bottom - 0.05) << qPrintable(b.text()) << " overlaps the line above";
        // Compared both ways: a code block must have the code family, and the prose after the
        // fence must not.
        EXPECT_EQ(b.charFormat().font().family() == code.family(), isCode) << qPrintable(b.text());
        if (isCode) {
            EXPECT_GE(r.height(), codeLine - 0.05) << qPrintable(b.text());
        }
        bottom = r.bottom();
    }
}

} // namespace
} // namespace quill
