#pragma once

#include <QFont>
#include <QString>

// How much of a message shows where it is said: the window footer's one
// line, and a dialog's footer beside its buttons.
namespace quill {

// The window footer's one line of `text` (as shown, translated) at `width`:
// the whole text when it fits. Else what tells the message apart stays.
// Its parts are split at " · " outside brackets: the first says what
// happened, the last what about; the last keeps its end when it is an
// address or a path (its owner or top folders go: "…/api-gateway/pull/12"),
// its first words when it is words (the "window not found" a hand-off adds).
// The parts between go first, then the last part's rest; the first part is
// cut only to leave the last its distinguishing end or first words.
QString footerLine(const QString& text, const QFont& font, double width);

// Where a dialog's message goes: beside the footer's buttons, in `beside`,
// while it wraps there at its spaces into at most `lines` lines with no
// word cut; else on lines of its own above them, `across` wide.
struct DialogMessage {
    bool above = false;
    double width = 0;
    // The lines the text takes at that width, at most `lines`.
    int lines = 1;
    bool operator==(const DialogMessage&) const = default;
};
DialogMessage dialogMessage(const QString& text, const QFont& font, double beside, double across,
                            int lines);

} // namespace quill
