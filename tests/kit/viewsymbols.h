/*
 * Gives the symbol test one list of names to draw. For each name the test wants knownSymbol() to
 * agree and the image to differ from the one for circle.fill, which unknown names get; circle.fill
 * itself is excused from the second check. The list is kept by hand, so a symbol that is missing
 * here goes untested by that loop.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace quill::test {

// Every symbol the views use.
inline QStringList viewSymbols() {
    // The names are in alphabetical order for the reader only; the test takes them one at a time
    // and would pass in another order.
    return {QStringLiteral("airplane"),
            QStringLiteral("arrow.branch"),
            QStringLiteral("arrow.clockwise"),
            QStringLiteral("arrow.triangle.merge"),
            QStringLiteral("arrow.triangle.pull"),
            QStringLiteral("arrow.up"),
            QStringLiteral("at"),
            QStringLiteral("bell.badge.fill"),
            QStringLiteral("bell.fill"),
            QStringLiteral("bubble.left.fill"),
            QStringLiteral("checkmark"),
            QStringLiteral("chevron.down"),
            QStringLiteral("circle.fill"),
            QStringLiteral("cpu.fill"),
            QStringLiteral("diamond.fill"),
            QStringLiteral("envelope.fill"),
            QStringLiteral("exclamationmark"),
            QStringLiteral("exclamationmark.shield.fill"),
            QStringLiteral("eye.fill"),
            QStringLiteral("folder.fill"),
            QStringLiteral("gearshape"),
            QStringLiteral("hexagon.fill"),
            QStringLiteral("magnifyingglass"),
            QStringLiteral("person.crop.circle.fill"),
            QStringLiteral("person.fill"),
            QStringLiteral("pin"),
            QStringLiteral("pin.slash"),
            QStringLiteral("questionmark"),
            QStringLiteral("smallcircle.filled.circle"),
            QStringLiteral("sparkle"),
            QStringLiteral("sparkles"),
            QStringLiteral("square.grid.2x2.fill"),
            QStringLiteral("terminal.fill"),
            QStringLiteral("xmark"),
            QStringLiteral("xmark.circle.fill")};
}

} // namespace quill::test
