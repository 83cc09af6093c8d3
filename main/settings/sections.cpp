#include "sections.h"

namespace quill {

void appendShown(QList<Section>& out, const Section& s) {
    switch (s.kind) {
    case Section::Kind::Pairs:
        if (s.pairs.isEmpty()) return;
        break;
    case Section::Kind::Chips:
        if (s.chips.isEmpty()) return;
        break;
    case Section::Kind::Links:
        if (s.links.isEmpty()) return;
        break;
    default:
        break;
    }
    out.append(s);
}

bool scalarOrder(const QString& a, const QString& b) {
    return a.toUcs4() < b.toUcs4();
}

} // namespace quill
