#pragma once

#include "../settings/dialogs.h"
#include "fakes.h"
#include "sheets.h"

namespace quill::test {

// A FakeTeamHost whose dialogs open over the kit's stand-in panel.
class FakeTeamWindow final : public FakeTeamHost {
public:
    FakeTeamWindow() { sheets = &panel; }

    FakeSheetHost panel;
};

} // namespace quill::test
