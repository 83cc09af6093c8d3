#pragma once

#include "records.h"

#include <QJsonObject>

namespace quill {

// The last decoded state files of one window, each absent until its file
// was read once. Everything that decides what a window shows reads these.
struct Snapshots {
    Opt<Feed> feed{};
    Opt<Ops> ops{};
    Opt<AgentsFile> agents{};
    // account.json, read as a free-form object.
    Opt<QJsonObject> account{};
};

} // namespace quill
