/*
 * Copies a LabelText onto a Label, and does nothing when the label is null.
 */
#include "signinview.h"

#include "kit/view.h"

namespace quill {

void applyLabelText(Label* label, const LabelText& text) {
    if (!label) return;
    label->setText(text.text);
    if (text.color) label->setColor(Tint(*text.color));
    if (text.tip) label->setTip(*text.tip);
}

} // namespace quill
