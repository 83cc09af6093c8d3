#include "focus.h"

#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/workers.h"
#include "platform/x11windows.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThreadPool>
#include <limits>

using namespace Qt::StringLiterals;

namespace quill {

Opt<qint64> parsePid(const QString& text) {
    static const QRegularExpression re(u"\\A[+-]?[0-9]+\\z"_s);
    if (!re.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString statParent(const QByteArray& stat) {
    // "pid (comm) state ppid ...": the command may hold blanks and parentheses.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return {};
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2) return {};
    return QString::fromLatin1(fields[1]);
}

QString procParentText(qint64 pid) {
    // Only plain positive ids name a process folder (never "self").
    if (pid <= 0) return {};
    const Opt<QByteArray> stat =
        readRegularFile(u"/proc/"_s + QString::number(pid) + u"/stat"_s, 4096);
    return stat ? statParent(*stat) : QString();
}

Opt<qint64> ownerOnWalk(qint64 pid, const std::function<bool(qint64)>& owns,
                        const std::function<QString(qint64)>& parentText) {
    qint64 x = pid;
    int steps = 0;
    for (;;) {
        if (owns(x)) return x;
        const QString text = parentText(x);
        if (text.isEmpty()) return std::nullopt;
        if (++steps >= 15) return std::nullopt;
        const Opt<qint64> parent = parsePid(text);
        if (!parent || *parent < 2) return std::nullopt;
        x = *parent;
    }
}

FocusBackend systemFocusBackend() {
    return {platform::topLevelWindowsByPid, platform::activateTopLevel, procParentText};
}

bool focusProcess(qint64 pid, const FocusBackend& backend) {
    const QHash<qint64, quint32> windows =
        backend.windows ? backend.windows() : QHash<qint64, quint32>();
    if (windows.isEmpty()) return false;
    // Window owners are 32-bit process ids; a larger id owns nothing.
    const auto owns = [&windows](qint64 p) {
        return p > 0 && p <= std::numeric_limits<qint32>::max() && windows.contains(p);
    };
    const Opt<qint64> owner = ownerOnWalk(pid, owns, backend.parentText);
    if (!owner) return false;
    return backend.activate && backend.activate(windows.value(*owner));
}

QString focusNotFoundAfter(const QString& said) {
    // Translated apart: no message reads as the two joined. What is said
    // is the footer's language already and stays as it is.
    return verbatim(T(said)) + u" · "_s + focusNotFoundText;
}

void focusSession(const Session& session, HandoffHost* host, FocusBackend backend,
                  const QString& said) {
    const qint64 pid = session.pid;
    HostRef alive(host);
    const QString notFound = said.isEmpty() ? focusNotFoundText : focusNotFoundAfter(said);
    workers::shared()->start(
        [pid, host, notFound, alive = std::move(alive), backend = std::move(backend)]() mutable {
            const bool found = focusProcess(pid, backend);
            // The guard moves along to the main thread, where it is read.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [found, host, notFound, alive = std::move(alive)] {
                    if (!found && alive) host->flash(notFound);
                },
                Qt::QueuedConnection);
        });
}

} // namespace quill
