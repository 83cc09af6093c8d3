#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;

// The body of a message as the thread view lays it out.
namespace quill {

// For each line, whether it belongs to a fenced code block, its fences
// included. A fence is a line that starts with three backticks after at
// most three blanks; a block left open runs to the end.
QList<bool> codeLines(const QStringList& lines);

// Fills the document with the text, one block per line: fenced code in the
// `code` font, the rest in `body`. Each block keeps its font's own line
// height, and a word too long for a line breaks anywhere.
void fillMessage(QTextDocument* doc, const QString& text, const QFont& body, const QFont& code);

} // namespace quill
