#include "cardlayout.h"

#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/style.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

struct Wrapped {
    int lines = 0;
    double height = 0;
};

// A text wrapped at `width` the way the body label wraps it, with the font's
// leading under every line; stops once it has more than `limit` lines.
Wrapped wrap(const QString& text, double width, const QFont& f, int limit) {
    QTextLayout layout(text, f);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    Wrapped w;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        w.height += line.ascent() + line.descent() + std::max(0.0, line.leading());
        if (++w.lines > limit) break;
    }
    layout.endLayout();
    return w;
}

} // namespace

// The body font and its line height, made again only when the font scale
// changes, and the bodies measured so far.
struct CardMeasurer::Data {
    double fs = -1;
    QFont font;
    double lineHeight = 0;
    struct Key {
        QString text;
        double width;
        double fs;
        int lines;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return qHashMulti(0, k.text, k.width, k.fs, k.lines);
        }
    };
    std::unordered_map<Key, double, KeyHash> bodies;

    void useScale(double scale) {
        if (fs == scale) return;
        fs = scale;
        font = fontAt(12, fs);
        const QFontMetricsF fm(font);
        lineHeight = std::ceil(fm.ascent() + fm.descent() + std::max(0.0, fm.leading()));
    }

    // The body's measured height, held to `lines` lines and a point. Shaping
    // is what a whole tab's layout costs, so a long text is shaped by growing
    // prefixes: one that already wraps past `lines` settles it, as wrapping
    // never gives a longer text fewer lines. A re-render measures the same
    // bodies again, so results are kept; they are dropped whole when many.
    double bodyHeight(const QString& text, double width, int lines, double scale) {
        useScale(scale);
        Key key{text, width, fs, lines};
        if (auto it = bodies.find(key); it != bodies.end()) return it->second;

        const double cap = lines * lineHeight + 1;
        // Body text runs at most about 8 points a character, so this prefix
        // usually fills more than `lines` lines; a shorter wrap doubles it.
        qsizetype n = (lines + 1) * qsizetype(std::ceil(width / 8));
        double h = cap;
        for (;; n *= 2) {
            if (n >= text.size()) {
                const Wrapped all = wrap(text, width, font, std::numeric_limits<int>::max());
                h = std::min(cap, std::ceil(all.height));
                break;
            }
            if (wrap(text.left(n), width, font, lines).lines > lines) break;
        }
        if (bodies.size() >= 8192) bodies.clear();
        bodies.emplace(std::move(key), h);
        return h;
    }
};

namespace {

// The window's thread's measurer; every other thread makes its own.
CardMeasurer& windowMeasurer() {
    static CardMeasurer m;
    return m;
}

} // namespace

double cardLineHeight(const Metrics& m) {
    return std::ceil(18 * m.fs);
}

QList<double> chipWidths(const Row& row, double fs) {
    const QFont f = fontAt(10.5, fs, Weight::Semibold);
    QList<double> out;
    out.reserve(row.chips.size());
    for (const RowChip& c : row.chips)
        out.append(std::lround(std::min(400.0, std::ceil(fittedWidth(T(c.text), f)) + 14)));
    return out;
}

QList<ChipPlace> flowChips(const QList<double>& widths, double room) {
    QList<ChipPlace> out;
    out.reserve(widths.size());
    double x = 0;
    int line = 0;
    for (double w : widths) {
        if (x > 0 && x + w > room) {
            ++line;
            x = 0;
        }
        out.append({x, line});
        x += w + chipGap;
    }
    return out;
}

CardMeasurer::CardMeasurer() : d_(std::make_unique<Data>()) {}
CardMeasurer::~CardMeasurer() = default;

CardLayout cardLayout(const Row& row, double width, const Metrics& m) {
    return windowMeasurer().layout(row, width, m);
}

CardLayout CardMeasurer::layout(const Row& row, double width, const Metrics& m) {
    CardLayout l;
    const double lineH = cardLineHeight(m);
    l.metaY = m.padV;
    l.titleY = m.padV + lineH + 4;
    double y = l.titleY + lineH;
    if (m.bodyLines > 0 && row.body && !row.body->isEmpty()) {
        l.bodyY = y + 2;
        const double bw = std::max(40.0, width - m.textX() - 14);
        l.bodyH = d_->bodyHeight(T(*row.body), bw, m.bodyLines, m.fs);
        y = l.bodyY + l.bodyH;
    }
    if (!row.chips.isEmpty()) {
        l.chipsY = y + 7;
        const QList<ChipPlace> chips = flowChips(chipWidths(row, m.fs), width - m.textX() - 10);
        const int lines = chips.last().line + 1;
        y = l.chipsY + lines * lineH + (lines - 1) * chipGap;
    }
    if (!row.progress.isEmpty()) {
        l.progY = y + 8;
        y = l.progY + std::ceil(13 * m.fs);
    }
    l.height = std::max(2 * m.padV + (m.showAvatar ? m.avatar : 22), std::ceil(y + m.padV + 1));
    return l;
}

QFont metaFont() {
    return font(11, Weight::Medium);
}

QString metaShown(const QString& meta, const QString& keep, const QFont& f, double width) {
    const QFontMetricsF fm(f);
    const QString one = QString(meta).replace(u'\n', u' ');
    const qsizetype at = keep.isEmpty() ? -1 : one.indexOf(keep);
    if (fm.horizontalAdvance(one) <= width || at < 0)
        return fm.elidedText(one, Qt::ElideRight, width);
    const QString sep = u" · "_s;
    const QString before = one.left(at), after = one.mid(at + keep.size());
    // Cut the side that is not the kind; with no room for a letter of it,
    // the kind alone.
    const double keepW = fm.horizontalAdvance(keep);
    const double least = fm.horizontalAdvance(u"x…"_s);
    if (after.isEmpty() && before.endsWith(sep)) {
        const double room = width - keepW - fm.horizontalAdvance(sep);
        if (room >= least)
            return fm.elidedText(before.chopped(sep.size()), Qt::ElideRight, room) + sep + keep;
    } else if (before.isEmpty() && after.startsWith(sep)) {
        const double room = width - keepW - fm.horizontalAdvance(sep);
        if (room >= least)
            return keep + sep + fm.elidedText(after.mid(sep.size()), Qt::ElideRight, room);
    } else {
        return fm.elidedText(one, Qt::ElideRight, width);
    }
    return fm.elidedText(keep, Qt::ElideRight, width);
}

QString metaLeast(const QString& meta, const QString& keep) {
    const QString sep = u" · "_s;
    const qsizetype at = keep.isEmpty() ? -1 : meta.indexOf(keep);
    if (at < 0) return meta;
    const QString before = meta.left(at), after = meta.mid(at + keep.size());
    const auto head = [](const QString& who) {
        const QString first = graphemeLeft(who, metaLeastAuthor);
        return first.size() < who.size() ? first + u'…' : first;
    };
    if (after.isEmpty() && before.endsWith(sep))
        return head(before.chopped(sep.size())) + sep + keep;
    if (before.isEmpty() && after.startsWith(sep)) return keep + sep + head(after.mid(sep.size()));
    return meta;
}

double cardHeight(const Row& row, double width, const Metrics& m, bool en) {
    return windowMeasurer().height(row, width, m, en);
}

namespace {

// A digest of what a card's height is measured from; never 0, which no row
// was measured for.
quint64 heightKeyOf(const Row& row, double width, const Metrics& m, bool en) {
    const QString* body = row.body ? &*row.body : nullptr;
    return qHashMulti(1, width, m.fs, m.avatar, m.padV, m.bodyLines, m.showAvatar, en,
                      body ? quintptr(body->constData()) : 0, body ? body->size() : -1,
                      row.chips.size(), row.progress.isEmpty()) |
           1;
}

} // namespace

namespace {
std::atomic<quint64> measured{0};
} // namespace

quint64 cardsMeasured() {
    return measured.load(std::memory_order_relaxed);
}

bool heightKept(const Row& row, double width, const Metrics& m, bool en) {
    return row.heightKey == heightKeyOf(row, width, m, en);
}

double CardMeasurer::height(const Row& row, double width, const Metrics& m, bool en) {
    const quint64 key = heightKeyOf(row, width, m, en);
    if (row.heightKey != key) {
        row.height = float(layout(row, width, m).height);
        row.heightKey = key;
        measured.fetch_add(1, std::memory_order_relaxed);
    }
    return row.height;
}

double cardHeight(const Row& row, double width) {
    return cardHeight(row, width, M, I18n::en());
}

double fittedWidth(const QString& text, const QFont& f) {
    const QFontMetricsF fm(f);
    double w = 0;
    for (const QString& line : text.split(u'\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return std::ceil(w);
}

QSizeF pillSize(const QString& title, bool symbol) {
    const double labelW = fittedWidth(T(title), font(11, Weight::Semibold));
    return {std::ceil(labelW) + (symbol ? 23 : 9) + 10, std::ceil(22 * M.fs)};
}

CardMetaLine cardMetaLine(const Row& row, double W, const QString& time) {
    CardMetaLine l;
    const double textX = M.textX();
    l.timeW = std::min(124.0, std::max(44.0, fittedWidth(time, font(10.5)) + 2));
    l.timeX = W - l.timeW - 10;
    l.metaX = textX;
    if (row.showProject && !row.project.isEmpty()) {
        // As the chip view sizes itself: dot, text, padding, at most 55 %
        // of what the time leaves.
        const double text = fittedWidth(shortRepo(row.project), font(10.5, Weight::Semibold));
        const double maxW = (W - textX - l.timeW) * 0.55;
        l.chipW = std::lround(std::min(maxW, std::ceil(text) + 17 + 7));
        l.metaX = textX + l.chipW + 7;
    }
    l.metaW = std::max(20.0, l.timeX - CardMetaLine::metaGap - l.metaX);
    // The kind and who it is from are worth more than the project's full
    // name: the chip gives up room (down to its least) so the kind and the
    // author's first characters show.
    if (l.chipW > 0 && !row.metaKeep.isEmpty()) {
        const double need = fittedWidth(metaLeast(T(row.meta), T(row.metaKeep)), metaFont()) + 1;
        if (l.metaW < need) {
            const double chip =
                std::max(CardMetaLine::minChipW, l.chipW - std::ceil(need - l.metaW));
            l.metaX -= l.chipW - chip;
            l.metaW += l.chipW - chip;
            l.chipW = chip;
        }
    }

    // While the pills show, the meta text keeps its least: the kind and the
    // author's first characters, or the first characters of a text
    // without a kind.
    const QString meta = T(row.meta).replace(u'\n', u' ');
    const QString keep = T(row.metaKeep);
    QString least = metaLeast(meta, keep);
    if (keep.isEmpty() || !meta.contains(keep)) {
        const QString head = graphemeLeft(meta, metaLeastAuthor);
        if (head.size() < meta.size()) least = head + u'…';
    }
    const double need = fittedWidth(least, metaFont()) + 1;
    const auto placePills = [&](bool symbolsOnly) {
        l.pills.clear();
        double px = W - 8;
        for (auto it = row.actions.crbegin(); it != row.actions.crend(); ++it) {
            const QSizeF s = pillSize(symbolsOnly ? QString() : it->title, true);
            l.pills.append({px - s.width(), s.width()});
            l.pillH = s.height();
            px = px - s.width() - 5;
        }
        l.pillsMinX = px;
        const double room = l.pillsMinX - 4;
        // The chip keeps what the meta text's least leaves it, or goes;
        // with the pills' titles gone it is gone already.
        const double chipRoom = room - textX - 7 - need;
        l.hoverChipW =
            symbolsOnly || chipRoom < CardMetaLine::minChipW ? 0 : std::min(l.chipW, chipRoom);
        l.hoverMetaX = l.hoverChipW > 0 ? textX + l.hoverChipW + 7 : textX;
        l.hoverMetaW = std::max(0.0, room - l.hoverMetaX);
        l.pillSymbolsOnly = symbolsOnly;
        return l.hoverMetaW >= need;
    };
    const bool titled = std::any_of(row.actions.cbegin(), row.actions.cend(),
                                    [](const RowAction& a) { return !a.title.isEmpty(); });
    if (!placePills(false) && titled) placePills(true);
    return l;
}

} // namespace quill
