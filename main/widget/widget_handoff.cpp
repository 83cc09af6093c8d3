/*
 * Hands items and tasks over to agent sessions through the free functions of the same names, with
 * the widget as host.
 */
#include "handoff/delivery.h"
#include "handoff/focus.h"
#include "handoff/menu.h"
#include "handoff/tasksheet.h"
#include "widget/widget.h"

namespace quill {

void Widget::handoff(const Item& item, const Scenario& entry, const HandoffTarget& target) {
    DeliveryEnv env = DeliveryEnv::current();
    // Delivery may ask for focus after the widget has gone; the guarded pointer then makes the
    // request a no-op.
    env.focus = [w = QPointer(this)](const Session& session, const QString& said) {
        if (w) quill::focusSession(session, w.data(), systemFocusBackend(), said);
    };
    quill::handoff(item, entry, target, this, env);
}

void Widget::sendTask(const QJsonObject& payload, const Opt<Session>& session,
                      const QString& heading, const QString& prefill,
                      std::function<void(bool)> done) {
    quill::sendTask(this, payload, session, heading, prefill, std::move(done));
}

void Widget::focusSession(const Session& session) {
    quill::focusSession(session, this);
}

// Sessions are picked from the current snapshots by the item's repository.
Menu Widget::handoffMenu(const Item& item) {
    return quill::handoffMenu(item, handoffContext(snapshots(), item.repo), this);
}

} // namespace quill
