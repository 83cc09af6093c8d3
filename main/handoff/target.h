#pragma once

#include "foundation/records.h"

#include <QPair>
#include <QString>

namespace quill {

// One destination of a hand-off; built on demand, never stored.
struct HandoffTarget {
    // 0 a running session or agent, 1 an ended agent to resume, 2 a new session.
    int kind = 2;
    QString name{};
    Opt<qint64> pid{};
    Opt<QString> sid{};
    QString harness{};
    Opt<QString> cwd{};
    bool busy = false;
    Opt<QString> branch{};
    double lastAt = 0;
    bool made = false;

    bool operator==(const HandoffTarget&) const = default;
};

// A hand-off request: title, then instruction.
using Scenario = QPair<QString, QString>;

} // namespace quill
