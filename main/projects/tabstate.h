#pragma once

#include "foundation/records.h"

#include <QMap>
#include <QString>

namespace quill {

// The filter state of one tab, kept per window.
struct TabState {
    QMap<QString, QString> facets;
    Opt<QString> flag;
    qint64 sort = 0;

    bool operator==(const TabState&) const = default;
};

} // namespace quill
