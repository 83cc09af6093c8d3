#pragma once

#include "kit/infosheet.h"
#include "settings/sections.h"

#include <functional>

class QWidget;

namespace quill {

// Makes the widget of a control section; called once per such section.
using ControlMaker = std::function<QWidget*(const InfoSection&)>;

// An information dialog's sections as the parts its sheet shows; `window`
// is the window the dialog belongs to, told what a link row could not open
// once the dialog has closed.
QList<InfoPart> infoParts(const QList<InfoSection>& sections, const ControlMaker& control,
                          WindowHost* window);

} // namespace quill
