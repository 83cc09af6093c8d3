#include "limited.h"

#include "foundation/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace quill::platform {

namespace {

// A limited child's process group, from the child's start until what it
// started has been told to end for good. Plain data: the last step runs in
// exit(), when Qt may have gone.
struct Group {
    // The leader's pid, which names the group.
    qint64 id = 0;
    // Reaped, the leader's pid may be taken by another process, which may
    // lead a group of its own: the id no longer names ours.
    bool reaped = false;
    // Sent SIGTERM; then SIGKILL, once.
    bool told = false;
    bool killed = false;
    // Those in the group when it was told, each as a pidfd, which names
    // that process and never one that takes its number later.
    std::vector<int> members;
};

// Never destroyed: exit() reads it after the statics have gone.
std::vector<std::shared_ptr<Group>>& groups() {
    static auto* all = new std::vector<std::shared_ptr<Group>>;
    return *all;
}

void forget(const std::shared_ptr<Group>& g) {
    std::erase(groups(), g);
}

// A process's group and start time from /proc/PID/stat.
Opt<std::pair<qint64, QByteArray>> groupAndStart(qint64 pid) {
    const Opt<QByteArray> stat = readRegularFile(u"/proc/%1/stat"_s.arg(pid), 4096);
    if (!stat) return std::nullopt;
    // After the command's closing parenthesis: state, ppid, pgrp, ... the
    // start time 20th.
    const QList<QByteArray> f = stat->mid(stat->lastIndexOf(')') + 2).split(' ');
    if (f.size() < 20) return std::nullopt;
    bool ok = false;
    const qint64 group = f[2].toLongLong(&ok);
    if (!ok) return std::nullopt;
    return std::pair{group, f[19]};
}

// Debian 12's C library declares its pidfd wrappers without C linkage.
int pidfdOpen(qint64 pid) {
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
}

std::vector<int> membersOf(qint64 group) {
    std::vector<int> fds;
    const QStringList all = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : all) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok) continue;
        const auto before = groupAndStart(pid);
        if (!before || before->first != group) continue;
        const int fd = pidfdOpen(pid);
        if (fd < 0) continue;
        // The same process, not one that took its number in between.
        if (groupAndStart(pid) == before)
            fds.push_back(fd);
        else
            ::close(fd);
    }
    return fds;
}

// Asks the group to end while its leader still holds its id.
void tell(Group& g) {
    if (g.told || g.reaped) return;
    g.told = true;
    g.members = membersOf(g.id);
    ::kill(pid_t(-g.id), SIGTERM);
}

// Kills what is left: the whole group while the leader still holds its id,
// else each process that was in it when it was told.
void finish(Group& g) {
    if (std::exchange(g.killed, true)) return;
    if (!g.reaped)
        ::kill(pid_t(-g.id), SIGKILL);
    else
        for (const int fd : g.members)
            ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
    for (const int fd : g.members)
        ::close(fd);
    g.members.clear();
}

// Ends the group at the limit: asked first, then killed once the grace
// has passed. The group outlives its leader while any of its members runs.
void endGroup(const std::shared_ptr<Group>& g) {
    tell(*g);
    QTimer::singleShot(groupGraceMs, QCoreApplication::instance(), [g] {
        finish(*g);
        forget(g);
    });
}

} // namespace

void endLimitedChildren() {
    for (const std::shared_ptr<Group>& g : groups())
        tell(*g);
}

void killLimitedChildren() {
    for (const std::shared_ptr<Group>& g : std::exchange(groups(), {}))
        finish(*g);
}

bool runLimited(const QString& exe, const QStringList& args, int limitMs,
                std::function<void(const RunResult&)> done) {
    auto* p = new QProcess;
    track(p);
    p->setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that what it starts ends with it at the limit
    // instead of living on under init.
    p->setChildProcessModifier([] { ::setpgid(0, 0); });
    if (!launch(*p, exe, args)) {
        delete p;
        return false;
    }
    auto group = std::make_shared<Group>();
    group->id = p->processId();
    groups().push_back(group);
    auto* limit = new QTimer(p);
    limit->setSingleShot(true);
    auto late = std::make_shared<bool>(false);
    QObject::connect(limit, &QTimer::timeout, p, [late, group] {
        *late = true;
        endGroup(group);
    });
    // Only the end is kept: a chatty child must not fill the memory, and
    // the last lines say how it ended.
    constexpr qsizetype keep = 16 * 1024;
    auto out = std::make_shared<QByteArray>();
    const auto gather = [p, out] {
        out->append(p->readAllStandardOutput());
        if (out->size() <= keep) return;
        qsizetype cut = out->size() - keep;
        // Never start inside a UTF-8 sequence.
        while (cut < out->size() && (uchar(out->at(cut)) & 0xC0) == 0x80)
            ++cut;
        out->remove(0, cut);
    };
    QObject::connect(p, &QProcess::readyReadStandardOutput, p, gather);
    // A killed child still ends through finished, so done runs exactly once.
    QObject::connect(p, &QProcess::finished, p,
                     [p, done, late, out, gather, group](int code, QProcess::ExitStatus st) {
                         // Qt has reaped the leader by now.
                         group->reaped = true;
                         // What a script that ended by itself left running
                         // (a terminal it opened) is not ours to end.
                         if (!group->told) forget(group);
                         gather();
                         p->deleteLater();
                         RunResult r;
                         r.end = *late ? RunEnd::TimedOut : RunEnd::Exited;
                         if (!*late && st == QProcess::NormalExit) r.code = code;
                         r.ok = r.code == 0;
                         r.output = QString::fromUtf8(*out).trimmed();
                         if (done) done(r);
                     });
    limit->start(std::max(0, limitMs));
    return true;
}

} // namespace quill::platform
