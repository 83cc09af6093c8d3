#pragma once

#include "settings/signin.h"

namespace quill {

class Label;

// Puts a reader's result on a label: the text, and the colour and tool tip
// where the reader sets them.
void applyLabelText(Label* label, const LabelText& text);

} // namespace quill
