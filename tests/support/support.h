#pragma once

#include "printers.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <utility>

namespace quill::test {

QString fixture(const QString& name);
QByteArray readFixture(const QString& name);
// The whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes, int mode = 0644);
// An executable /bin/sh script of that body in the folder; its path.
QString shellScript(const QString& dir, const QString& name, const QByteArray& body);
// Finds programs as the runner does, but only the executable files of that
// name in the folder, whatever the machine has installed elsewhere.
std::function<std::optional<QString>(const QString& name)> programsIn(const QString& dir);
// Writes the bytes over the file in place and puts its access and
// modification times back, as `cp -p` or `touch -r` do. It first waits for
// the system's file clock to pass the file's last change, so the rewrite
// is told apart by its change time alone.
void rewriteKeepingTimes(const QString& path, const QByteArray& bytes);

// Spins the event loop until the predicate holds or the time runs out. The
// default is generous: a loaded two-core machine under the sanitizers takes
// seconds to start a few interpreters.
bool waitFor(const std::function<bool()>& pred, int ms = 15000);

// Runs what is queued now: posted calls and events, and the deletions they
// leave for the event loop.
void drainEvents();

// Waits until every child the process runner started has ended and its
// completion has run, and so has that of any child a completion started.
// What a test checks afterwards cannot change because of a child any more.
bool waitChildrenEnded(int ms = 15000);

// The body of every test program's main, once its application exists: runs
// the tests in Korean, whatever the machine's locale, then lets the children
// a test left running end, so none is counted as leaked at exit.
int runAllTests(int& argc, char** argv);

// A temporary home with the state folder, a private config folder for the
// preference store, and the module paths pointed at it.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return dir_.path(); }
    QString state() const;

private:
    QTemporaryDir dir_;
};

// A tmpfs of a few pages on a new folder, for a disk that fills up; with
// `inodes`, one that holds no more than that many files and folders.
// Mounting needs root (and a system that lets it); tests skip without it.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes = 64 * 1024, qint64 inodes = 0);
    ~SmallDisk();
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    // Takes every free block, as another program filling the disk would.
    void fill();
    // Gives them back.
    void release();

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// Makes a folder read-only for this process: its mode without write bits,
// or for root (whom modes do not stop) a read-only bind mount over it.
// held() is false when neither was possible.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    bool held() const { return held_; }

private:
    QString path_;
    bool held_ = false;
    bool mounted_ = false;
};

// Sets environment variables for the life of the object and puts them back.
class EnvScope {
public:
    void set(const char* name, const QByteArray& value) {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }
    ~EnvScope() {
        // Backwards, so a name set twice ends with its first value.
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    void remember(const char* name) {
        if (qEnvironmentVariableIsSet(name))
            saved_.append({name, qgetenv(name)});
        else
            saved_.append({name, std::nullopt});
    }
    QList<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

} // namespace quill::test
