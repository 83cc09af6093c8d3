/*
 * Reads and writes the look preferences and the pinned items through the `defaults()` store. The
 * preference getters ask the store on each call and bring their own fallback, while the pinned
 * list is read once into a static `State` and written back whole after a toggle. `M` is a computed
 * copy, so a change to font size, density, body or avatar shows in it only after `updateMetrics()`
 * has run.
 */
#include "prefs.h"

#include "defaults.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

Metrics metricsFor(qint64 fontSize, qint64 density, bool showBody, bool showAvatar) {
    static constexpr double scales[] = {0.92, 1.0, 1.1};
    Metrics m;
    // Stored values outside the table are clamped: 7 reads as 2 and gives 1.1, -1 reads as 0 and
    // gives 0.92.
    m.fs = scales[std::clamp<qint64>(fontSize, 0, 2)];
    if (density == 0) {
        m.bodyLines = 1, m.padV = 7, m.avatar = 28;
    } else if (density == 2) {
        m.bodyLines = 3, m.padV = 13, m.avatar = 40;
    } else {
        m.bodyLines = 2, m.padV = 10, m.avatar = 36;
    }
    // Comes after the density branches because it overrides the line count they set.
    if (!showBody) m.bodyLines = 0;
    m.showAvatar = showAvatar;
    return m;
}

void updateMetrics() {
    M = metricsFor(Prefs::fontSize(), Prefs::density(), Prefs::showBody(), Prefs::showAvatar());
}

// Doubling before the rounding gives the half steps: 13 at 1.1 is 14.3, doubled 28.6, rounded 29,
// so 14.5.
double scaledSize(double size, double fs) {
    return std::round(size * fs * 2) / 2;
}

namespace Prefs {

double num(const QString& key, double def) {
    return defaults().number(key).value_or(def);
}
qint64 integer(const QString& key, qint64 def) {
    return defaults().integer(key).value_or(def);
}
bool flag(const QString& key, bool def) {
    return defaults().boolean(key).value_or(def);
}
void set(const QString& key, const QJsonValue& value) {
    defaults().set(key, value);
}

double bgOpacity() {
    return num(u"bgOpacity"_s, 0.8);
}
qint64 material() {
    return integer(u"material"_s, 1);
}
qint64 theme() {
    return integer(u"theme"_s, 0);
}
qint64 density() {
    return integer(u"density"_s, 1);
}
qint64 fontSize() {
    return integer(u"fontSize"_s, 1);
}
qint64 dockSide() {
    return integer(u"dockSide"_s, 1);
}
bool idleDim() {
    return flag(u"idleDim"_s, false);
}
double idleAlpha() {
    return num(u"idleAlpha"_s, 0.55);
}
bool sound() {
    return flag(u"sound"_s, true);
}
bool showBody() {
    return flag(u"showBody"_s, true);
}
bool showAvatar() {
    return flag(u"showAvatar"_s, true);
}
bool showCharts() {
    return flag(u"showCharts"_s, true);
}
qint64 timeStyle() {
    return integer(u"timeStyle"_s, 0);
}
qint64 lang() {
    return integer(u"lang"_s, 0);
}
qint64 windowLevel() {
    return integer(u"windowLevel"_s, 0);
}
qint64 accent() {
    return integer(u"accent"_s, 0);
}

const QStringList& lookKeys() {
    static const QStringList keys{u"bgOpacity"_s,  u"material"_s,  u"theme"_s,      u"density"_s,
                                  u"fontSize"_s,   u"dockSide"_s,  u"idleDim"_s,    u"idleAlpha"_s,
                                  u"sound"_s,      u"showBody"_s,  u"showAvatar"_s, u"autoHeight"_s,
                                  u"showCharts"_s, u"timeStyle"_s, u"accent"_s};
    return keys;
}

const QStringList& frameKeys() {
    static const QStringList keys{u"width"_s, u"height"_s, u"posX"_s, u"posTop"_s, u"dockScreen"_s};
    return keys;
}

// Entries that are not strings are skipped, and duplicates collapse in the set.
QSet<QString> folded() {
    QSet<QString> out;
    for (const QJsonValue& v : defaults().object(u"foldedSections"_s).toArray())
        if (v.isString()) out.insert(v.toString());
    return out;
}

void toggleFold(const QString& name) {
    QSet<QString> names = folded();
    // `remove` returns false when the name was not in the set, which is the case where it has to
    // be added.
    if (!names.remove(name)) names.insert(name);
    QStringList sorted(names.begin(), names.end());
    // A QSet has no fixed order, so sorting makes equal sets store as the same array.
    std::sort(sorted.begin(), sorted.end());
    set(u"foldedSections"_s, QJsonArray::fromStringList(sorted));
}

} // namespace Prefs

namespace PinStore {

namespace {
struct State {
    bool loaded = false;
    QList<Item> items;
};
State& state() {
    static State s;
    return s;
}
const QString pinKey = u"pinnedItems"_s;

void load() {
    State& s = state();
    if (s.loaded) return;
    // Set before the read, so missing or undecodable data leaves an empty list and is not read
    // again until `unload()`.
    s.loaded = true;
    s.items.clear();
    const auto bytes = defaults().data(pinKey);
    if (!bytes) return;
    auto decoded = decodeItems(*bytes);
    if (decoded.value) s.items = std::move(*decoded.value);
}

void store() {
    defaults().setData(pinKey, encodeItems(state().items));
}
} // namespace

const QList<Item>& items() {
    load();
    return state().items;
}

bool has(const QString& key) {
    load();
    return std::any_of(state().items.cbegin(), state().items.cend(),
                       [&](const Item& i) { return i.key == key; });
}

void toggle(const Item& item) {
    load();
    QList<Item>& list = state().items;
    // `removeIf` returns how many items it dropped. Zero means the key was not pinned, and the
    // item goes to the front to keep the newest first.
    if (list.removeIf([&](const Item& i) { return i.key == item.key; }) == 0) list.prepend(item);
    store();
}

void clear() {
    load();
    state().items.clear();
    defaults().remove(pinKey);
}

void unload() {
    // Replacing the whole state also resets `loaded`, which is what makes the next use read the
    // store.
    state() = {};
}

} // namespace PinStore

} // namespace quill
