#pragma once

#include "foundation/prefs.h"
#include "kit/row.h"

#include <QFont>
#include <QPair>
#include <QSizeF>
#include <memory>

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

// Reads the row, the width and the metrics only, so a whole list can be
// measured before any card exists. On the window's thread.
CardLayout cardLayout(const Row& row, double width, const Metrics& m = M);

// cardLayout(row, width, m).height, kept in the row until the width, the
// metrics, the language (`en`) or the row's body, chips or progress change.
// On the window's thread.
double cardHeight(const Row& row, double width, const Metrics& m, bool en);
// With the current metrics and language.
double cardHeight(const Row& row, double width);
// The row keeps its card's height for these: cardHeight measures nothing.
bool heightKept(const Row& row, double width, const Metrics& m, bool en);

// The same measurements anywhere: the window's thread has one measurer,
// and work on another thread makes its own, which keeps its fonts and the
// bodies it measured for as long as it lives, not for the thread's life
// (fonts must be gone before their thread ends). One thread at a time; a
// row measured must not be read by another thread meanwhile.
class CardMeasurer final {
public:
    CardMeasurer();
    ~CardMeasurer();
    CardMeasurer(const CardMeasurer&) = delete;
    CardMeasurer& operator=(const CardMeasurer&) = delete;

    CardLayout layout(const Row& row, double width, const Metrics& m);
    double height(const Row& row, double width, const Metrics& m, bool en);

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

// How many card heights were measured in this process, on any thread: work
// that was thrown away shows here.
quint64 cardsMeasured();

// The height of a card's one-line parts: meta line, title, chips.
double cardLineHeight(const Metrics& m = M);

// The gap between chips, across and down.
inline constexpr double chipGap = 5;
// The row's chips as wide as the card draws them.
QList<double> chipWidths(const Row& row, double fs = M.fs);
// Where chips of `widths` go in rows at most `room` wide: left to right,
// and one that would pass the end starts the next row, so no chip is left
// out; each chip's x from the row's start and its row.
struct ChipPlace {
    double x = 0;
    int line = 0;
    bool operator==(const ChipPlace&) const = default;
};
QList<ChipPlace> flowChips(const QList<double>& widths, double room);

// The width a one-line label of `text` (already translated) wants.
double fittedWidth(const QString& text, const QFont& font);
// A quick-action pill's size for its (untranslated) title.
QSizeF pillSize(const QString& title, bool symbol);

// Where the parts of a card's meta line go across, measured with the fonts
// the card draws them in: the project chip, the meta text, the time and the
// action pills. The meta text ends metaGap before the time's box (whose
// text is right-aligned and at least 2 narrower), and, while the pills
// show, the chip and the meta text end 4 before pillsMinX. The pills leave
// the meta text its least (metaLeast) where they can: the chip gives way
// first, then the pills show their symbols alone.
struct CardMetaLine {
    static constexpr double metaGap = 4;
    // A chip squeezed narrower than this by the pills is hidden.
    static constexpr double minChipW = 40;
    double timeX = 0;
    double timeW = 0;
    // The project chip at textX; 0 without one.
    double chipW = 0;
    double metaX = 0;
    double metaW = 0;
    // The pills, from the rightmost; x and width.
    QList<QPair<double, double>> pills{};
    double pillH = 0;
    double pillsMinX = 0;
    // While the pills show; a chip width of 0 hides the chip.
    double hoverChipW = 0;
    double hoverMetaX = 0;
    double hoverMetaW = 0;
    // The pills without their titles (a tooltip tells them).
    bool pillSymbolsOnly = false;
    bool operator==(const CardMetaLine&) const = default;
};

// `time` is the time text as shown.
CardMetaLine cardMetaLine(const Row& row, double width, const QString& time);

// The meta line's font.
QFont metaFont();
// The meta text (translated) as shown in `width`: whole when it fits; else
// the text beside `keep` (the author beside the kind) is cut first, so
// `keep` stays whole while it fits at all.
QString metaShown(const QString& meta, const QString& keep, const QFont& font, double width);
// The least of the meta text (translated) worth room before the project
// chip's: `keep` whole beside the first characters of the rest (the
// author), the whole text when `keep` is not at its start or end.
inline constexpr qsizetype metaLeastAuthor = 8;
QString metaLeast(const QString& meta, const QString& keep);

} // namespace quill
