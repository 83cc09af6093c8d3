#pragma once

#include "kit/infosheet.h"
#include "settings/sections.h"

#include <functional>

class QWidget;

namespace quill {

// Makes the widget of a control section; called once per such section.
using ControlMaker = std::function<QWidget*(const InfoSection&)>;

// An information dialog's sections as the parts its sheet shows.
QList<InfoPart> infoParts(const QList<InfoSection>& sections, const ControlMaker& control);

} // namespace quill
