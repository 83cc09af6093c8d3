#include "support.h"

#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

bool waitFor(const std::function<bool()>& pred, int ms) {
    QDeadlineTimer dl(ms);
    // Wakes the loop now and then: some conditions (a file another process
    // writes) come with no event of their own.
    QTimer tick;
    tick.start(5);
    while (!pred()) {
        if (dl.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void drainEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool waitChildrenEnded(int ms) {
    return waitFor(
        [] {
            drainEvents();
            return liveChildren() == 0;
        },
        ms);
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
    Defaults::instance().open(QString());
}

QString TempHome::state() const {
    return dir_.path() + u"/.claude/state/brindlet"_s;
}

} // namespace quill::test
