#pragma once

#include "kit/formsheet.h"
#include "team/host.h"

#include <QPointer>
#include <functional>

// How the team forms see a gh run through: the kit deletes a form once it
// closes, so a run holds it weakly and asks whether it is still on screen.
namespace quill {

// Closing the form (Escape, cancel, another dialog) ends it for good.
inline bool stillOpen(const QPointer<FormSheet>& form) {
    return form && Sheet::current() == form.data();
}

// After a read step: the write follows only while the form is open and its
// window exists. A form left without its window closes.
inline bool mayWrite(const HostRef<TeamHost>& ref, const QPointer<FormSheet>& form) {
    if (!stillOpen(form)) return false;
    if (ref) return true;
    form->close(CloseReason::Dismissed);
    return false;
}

// The end of a write. A success closes the form when it is still open and,
// while the window exists, says so and starts the collector run; a failure
// shows in the form only while it is open.
inline void finishWrite(const HostRef<TeamHost>& ref, const QPointer<FormSheet>& form, bool ok,
                        const QString& failure, const std::function<QString(TeamHost*)>& message,
                        const Opt<Collector>& collectKind) {
    if (!ok) {
        if (stillOpen(form)) form->fail(failure);
        return;
    }
    if (stillOpen(form)) form->close(CloseReason::Done);
    if (TeamHost* h = ref.get()) {
        h->flash(message(h));
        if (collectKind) h->collect(*collectKind);
    }
}

} // namespace quill
