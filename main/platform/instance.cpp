#include "instance.h"

#include "foundation/defaults.h"
#include "foundation/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quill::platform {

bool isOlderInstance(const ProcessFacts& recorded, const ProcessFacts& self) {
    return recorded.pid > 0 && recorded.pid != self.pid && !recorded.exe.isEmpty() &&
           recorded.exe == self.exe && recorded.uid >= 0 && recorded.uid == self.uid;
}

ProcessFacts factsOf(qint64 pid) {
    ProcessFacts f;
    f.pid = pid;
    const QString proc = u"/proc/"_s + QString::number(pid);
    f.exe = QFileInfo(proc + u"/exe"_s).symLinkTarget();
    struct stat st {};
    if (::stat(QFile::encodeName(proc).constData(), &st) == 0) f.uid = qint64(st.st_uid);
    return f;
}

ProcessFacts selfFacts() {
    return factsOf(qint64(::getpid()));
}

QString lockPath() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QFileInfo(Defaults::standardFile()).absolutePath();
    return dir + u"/team.trondel.quillmere.pid"_s;
}

std::optional<qint64> takeOver(const QString& path) {
    std::optional<qint64> ended;
    if (const Opt<QByteArray> text = readRegularFile(path, 32)) {
        bool ok = false;
        const qint64 pid = text->trimmed().toLongLong(&ok);
        if (ok) {
            const ProcessFacts recorded = factsOf(pid);
            if (isOlderInstance(recorded, selfFacts()) && ::kill(pid_t(pid), SIGTERM) == 0)
                ended = pid;
        }
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    writePrivateFile(path, QByteArray::number(qint64(::getpid())));
    return ended;
}

} // namespace quill::platform
