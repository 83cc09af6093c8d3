#pragma once

#include "foundation/records.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// The filter state of each tab of a window.
namespace quill {

// The filter state of one tab, kept per window.
struct TabState {
    QMap<QString, QString> facets;
    Opt<QString> flag;
    qint64 sort = 0;

    bool operator==(const TabState&) const = default;
};

// Tab 0 starts filtered to what is addressed to the user.
TabState defaultState(int tab);

// Stored form: {"facets": {...}, "flag": "...", "sort": n}, "flag" only when set.
// Anything else (not JSON, a member missing or of the wrong type) is none.
Opt<TabState> decodeTabState(const QByteArray& bytes);
QByteArray encodeTabState(const TabState& state);

// The name a tab's state is stored under, before the window's prefix.
QString tabStateKey(int tab);

} // namespace quill
