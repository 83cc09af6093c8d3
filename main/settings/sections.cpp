/*
 * Filters empty lists out of an information dialog's sections and gives a text order that does not
 * depend on the locale.
 */
#include "sections.h"

namespace quill {

void appendShown(QList<InfoSection>& out, const InfoSection& s) {
    switch (s.kind) {
    case InfoSection::Kind::Pairs:
        if (s.pairs.isEmpty()) return;
        break;
    case InfoSection::Kind::Chips:
        if (s.chips.isEmpty()) return;
        break;
    case InfoSection::Kind::Links:
        if (s.links.isEmpty()) return;
        break;
    // Controls and notes are kept even when their text is empty.
    default:
        break;
    }
    out.append(s);
}

bool scalarOrder(const QString& a, const QString& b) {
    // U+FF5E sorts before U+1F600 here; by UTF-16 units the surrogate pair would come first.
    return a.toUcs4() < b.toUcs4();
}

} // namespace quill
