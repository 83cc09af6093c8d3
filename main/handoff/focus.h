#pragma once

#include "handoff/host.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

// Bringing a session's terminal window forward: walk up from the session's
// process to the first one that owns a window, and activate that window.
namespace quill {

// A process id as "ps -o ppid=" prints it: an optional sign, then digits.
Opt<qint64> parsePid(const QString& text);
// The parent id field of /proc/PID/stat, as text; empty when unreadable.
QString statParent(const QByteArray& stat);
// The parent id of a live process as text, from /proc; empty when it is gone.
QString procParentText(qint64 pid);

// The first of the process and its ancestors for which `owns` holds: at most
// 15 processes, stopping at the root, at a parent that cannot be read, or at
// text that is no process id.
Opt<qint64> ownerOnWalk(qint64 pid, const std::function<bool(qint64)>& owns,
                        const std::function<QString(qint64)>& parentText);

inline const QString focusNotFoundText = QStringLiteral("세션 창을 찾지 못함 (tmux·원격 세션)");
// No window found after the footer said `said`: both, `said` first. Each is
// translated on its own, since a message may hold the separator itself.
QString focusNotFoundAfter(const QString& said);

// What the search looks at; tests put fakes here. Called off the main thread.
struct FocusBackend {
    // Top-level windows by the process id that owns them.
    std::function<QHash<qint64, quint32>()> windows;
    std::function<bool(quint32)> activate;
    std::function<QString(qint64)> parentText;
};
// /proc and the X display.
FocusBackend systemFocusBackend();

// The whole search, synchronously: true when a window on the walk was
// activated.
bool focusProcess(qint64 pid, const FocusBackend& backend);

// Searches in the background; the footer says so when no window was found,
// after `said` when given: the message it would otherwise replace at once.
void focusSession(const Session& session, HandoffHost* host,
                  FocusBackend backend = systemFocusBackend(), const QString& said = QString());

} // namespace quill
