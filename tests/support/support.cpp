/*
 * Gives tests their files, waits, small or read-only disks and a temporary home. waitChildrenEnded
 * and rewriteKeepingTimes rest on waitFor, which runs the event loop between checks, so callbacks
 * and timers run while a test waits. The classes change process or system state in their
 * constructors, and their destructors undo it or detach from it before any temporary folder they
 * own is removed.
 */
#include "support.h"

#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quill::test {

QString fixture(const QString& name) {
    return QStringLiteral(QUILL_FIXTURES) + u'/' + name;
}

QByteArray readFixture(const QString& name) {
    return readFile(fixture(name));
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes, int mode) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(bytes);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

QString shellScript(const QString& dir, const QString& name, const QByteArray& body) {
    const QString path = dir + u'/' + name;
    writeFile(path, "#!/bin/sh\n" + body, 0755);
    return path;
}

std::function<std::optional<QString>(const QString&)> programsIn(const QString& dir) {
    return [dir](const QString& name) -> std::optional<QString> {
        const QFileInfo file(dir + u'/' + name);
        if (file.isFile() && file.isExecutable()) return file.filePath();
        return std::nullopt;
    };
}

void rewriteKeepingTimes(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) return;
    // The kernel stamps changes from its coarse clock.
    const auto after = [](const timespec& a, const timespec& b) {
        return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
    };
    // A change within the same clock tick would get an equal change time, so the write waits for a
    // strictly later one.
    waitFor([&] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return after(now, st.st_ctim);
    });
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) break;
        done += n;
    }
    // Writing moved the modification time, so both saved times go back last; the change time
    // cannot be set this way and stays new.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(fd, times);
    ::close(fd);
}

bool waitFor(const std::function<bool()>& pred, int ms) {
    QDeadlineTimer dl(ms);
    // Wakes the loop now and then: some conditions (a file another process
    // writes) come with no event of their own.
    QTimer tick;
    tick.start(5);
    // The predicate is asked before the deadline, so one that holds at once succeeds even with 0
    // ms.
    while (!pred()) {
        if (dl.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void drainEvents() {
    QCoreApplication::sendPostedEvents();
    // Deletions posted at the current loop level are skipped unless asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool waitChildrenEnded(int ms) {
    return waitFor(
        [] {
            // Completions run before the count, so a child that one of them starts is still
            // counted.
            drainEvents();
            return liveChildren() == 0;
        },
        ms);
}

SmallDisk::SmallDisk(qint64 bytes, qint64 inodes) {
    QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (inodes > 0) options += ",nr_inodes=" + QByteArray::number(inodes);
    mounted_ = ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", 0,
                       options.constData()) == 0;
}

SmallDisk::~SmallDisk() {
    // Runs before dir_ removes the folder; detaching works even while a file in it is open.
    if (mounted_) ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

// Needs mounted(): on an ordinary folder the loops would run until its whole disk is full.
// O_APPEND lets a second call go on after an earlier filler.
void SmallDisk::fill() {
    const QByteArray name = QFile::encodeName(path() + u"/.filler"_s);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const QByteArray block(4096, 'x');
    // Whole blocks, then single bytes into the last partial one.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
}

void SmallDisk::release() {
    ::unlink(QFile::encodeName(path() + u"/.filler"_s).constData());
}

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : path_(path) {
    const QByteArray name = QFile::encodeName(path);
    if (::geteuid() != 0) {
        held_ = ::chmod(name.constData(), 0500) == 0;
        return;
    }
    // A new bind mount does not take the read-only flag, so a remount sets it. mounted_ is noted
    // in between, so the destructor detaches the mount even when the remount fails.
    if (::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0) return;
    mounted_ = true;
    held_ =
        ::mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
    const QByteArray name = QFile::encodeName(path_);
    // As root both flags can be set, and the mount is what must go; the folder's own mode was not
    // changed.
    if (mounted_)
        ::umount2(name.constData(), MNT_DETACH);
    else if (held_)
        ::chmod(name.constData(), 0700);
}

int runAllTests(int& argc, char** argv) {
    I18n::reset(false, std::nullopt);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const QDeadlineTimer deadline(15000);
    while (liveChildren() > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return result;
}

TempHome::TempHome() {
    QDir(dir_.path()).mkpath(u".claude/state/brindlet"_s);
    QDir(dir_.path()).mkpath(u".config"_s);
    setupPaths(dir_.path());
    Defaults::instance().open(dir_.path() + u"/.config/defaults.json"_s);
}

TempHome::~TempHome() {
    // The store gets an empty path while the folder still exists, as dir_ is destroyed after this
    // body.
    Defaults::instance().open(QString());
}

QString TempHome::state() const {
    return dir_.path() + u"/.claude/state/brindlet"_s;
}

} // namespace quill::test
