/*
 * Converts plain section data into the parts an information sheet displays, one part per section
 * and in the same order. Colours become tints on the way, and widgets are made only through the
 * caller's control function.
 */
#include "sectionview.h"

namespace quill {

QList<InfoPart> infoParts(const QList<InfoSection>& sections, const ControlMaker& control,
                          WindowHost* window) {
    QList<InfoPart> out;
    for (const InfoSection& s : sections) {
        switch (s.kind) {
        case InfoSection::Kind::Pairs: {
            InfoPairs p{s.title, {}};
            // A row without a colour stays without one, leaving the choice to the sheet.
            for (const PairRow& r : s.pairs)
                p.rows.append({r.key, r.value, r.color ? Opt<Tint>(Tint(*r.color)) : std::nullopt});
            out.append(p);
            break;
        }
        case InfoSection::Kind::Chips: {
            InfoChips c{s.title, {}};
            for (const ChipRow& r : s.chips)
                c.chips.append({r.text, Tint(r.color), r.tip});
            out.append(c);
            break;
        }
        case InfoSection::Kind::Links: {
            // Each link part carries the window, which can still report a failure after the dialog
            // has closed.
            InfoLinks l{s.title, {}, window};
            for (const LinkEntry& r : s.links)
                l.rows.append({r.title, r.detail, Tint(r.color), r.url});
            out.append(l);
            break;
        }
        case InfoSection::Kind::Control:
            // Without a control function the part is kept with its title and note, but with a null
            // widget.
            out.append(InfoControl{s.title, s.note, control ? control(s) : nullptr});
            break;
        case InfoSection::Kind::Note:
            out.append(InfoNote{s.note});
            break;
        }
    }
    return out;
}

} // namespace quill
