#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <sys/types.h>

namespace quill::test {

// A dbus-daemon that starts no service (quietbus.conf), its configuration
// and socket in a folder the caller owns. It ends with the object, or with
// the process should that die first.
class BusDaemon final {
public:
    explicit BusDaemon(const QString& folder);
    ~BusDaemon();
    BusDaemon(const BusDaemon&) = delete;
    BusDaemon& operator=(const BusDaemon&) = delete;

    // Empty when the daemon did not start.
    QString address() const { return address_; }

private:
    pid_t pid_ = -1;
    QString address_;
};

// What a test program could otherwise read or write of the machine's,
// replaced for the program's life: HOME, the XDG config, data, cache, state
// and runtime folders point into a scratch folder, and the session bus is a
// daemon of its own (the user's bus would reach the user's desktop, and one
// started with the machine's configuration starts whatever is installed).
// Made first thing in main, before the application object reads any of it.
class ScratchSession final {
public:
    ScratchSession();
    ~ScratchSession();
    ScratchSession(const ScratchSession&) = delete;
    ScratchSession& operator=(const ScratchSession&) = delete;

private:
    QTemporaryDir dir_;
    std::unique_ptr<BusDaemon> bus_;
};

} // namespace quill::test
