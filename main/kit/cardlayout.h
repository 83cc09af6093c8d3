#pragma once

#include "kit/row.h"

// Where a feed card's parts go, measured before any card exists.
namespace quill {

// Vertical positions of a card's parts; 0 for a part the row lacks.
struct CardLayout {
    double metaY = 0;
    double titleY = 0;
    double bodyY = 0;
    double bodyH = 0;
    double chipsY = 0;
    double progY = 0;
    double height = 0;
    bool operator==(const CardLayout&) const = default;
};

// Reads the row, the width and M only, so a whole list can be measured
// before any card exists.
CardLayout cardLayout(const Row& row, double width);

// The height of a card's one-line parts: meta line, title, chips.
double cardLineHeight();

} // namespace quill
