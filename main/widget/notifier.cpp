/*
 * Ties the notifier's lifetime to its widget through QObject parenthood.
 */
#include "notifier.h"

#include "widget/widget.h"

namespace quill {

Notifier::Notifier(Widget* widget) : QObject(widget), widget_(widget) {}

void Notifier::check(const Opt<Feed>&) {}

} // namespace quill
