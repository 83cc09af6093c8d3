#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/workers.h"
#include "kit/sheet.h"
#include "platform/desktop.h"
#include "platform/displaylost.h"
#include "platform/instance.h"
#include "platform/limited.h"
#include "platform/signals.h"
#include "widget/widget.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

using namespace quill;

// Wayland lets no program place its own windows; run on X11 when we can.
void preferX11() {
    if (qEnvironmentVariable("QT_QPA_PLATFORM").isEmpty() &&
        !qEnvironmentVariable("DISPLAY").isEmpty())
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// Preferences, metrics, paths, the tools folder, gh and the children's
// environment.
void setUpModuleState() {
    defaults().open(Defaults::standardFile());
    M = Metrics{};
    setupPaths(QDir::homePath());
    toolsDir = chooseToolsDir(toolsCandidate(QCoreApplication::applicationDirPath()), home);
    ghPath = chooseGhPath();
    setupChildEnvironment(home);
}

// Translation, then the application's own services on the desktop.
void installServices() {
    I18n::install();
    platform::installOpeners();
    Sheet::translucent = platform::compositorRunning();
}

// Every way out that runs code: the event loop's end, which SIGTERM,
// SIGINT and SIGHUP become, and the display lost. The hand-off scripts
// still running are asked to end (their time limit ends with us), the
// worker threads are stopped and waited for before the statics their work
// uses go, then what is owed is written.
void leaveCleanly() {
    platform::endLimitedChildren();
    workers::stopAll();
    platform::settleLock();
    settleOwedWrites();
}

void scheduleOnboarding() {
    if (Prefs::flag(u"onboarded"_s, false)) return;
    QTimer::singleShot(1200, [] {
        if (windows().isEmpty()) return;
        windows().first()->showOnboarding();
    });
}

} // namespace

int main(int argc, char** argv) {
    // Which of several starts came last, before anything takes its time.
    const platform::StartTime started = std::chrono::steady_clock::now();
    // Before the application object, which takes a while to build: a
    // signal meanwhile still ends the program cleanly.
    platform::catchSignals();
    preferX11();
    QApplication app(argc, argv);
    app.setApplicationName(u"quillmere"_s);
    app.setQuitOnLastWindowClosed(false);
    platform::quitOnSignals();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &leaveCleanly);
    // Qt's X11 plugin calls exit() when the display goes; it is heard
    // before, while nothing has gone yet.
    platform::whenDisplayLost(&leaveCleanly);
    // A last resort for any other exit(): ahead of the statics made so far.
    workers::stopAllAtExit();
    // What the hand-off scripts left after being asked goes with us.
    std::atexit(&platform::killLimitedChildren);

    // Newest copy wins. The older one writes what it owes on its way out,
    // so it is asked to end and waited for before any of its files is read.
    if (platform::takeOver(platform::lockPath(), std::chrono::seconds(5), started).superseded)
        return 0;
    setUpModuleState();
    relaunched = app.arguments().contains(QString::fromUtf16(relaunchFlag));
    installServices();
    // The primary window; the window list owns it.
    new Widget();
    scheduleOnboarding();
    const int code = app.exec();
    // The windows go before the application object does, the closed ones
    // still waiting for deletion too.
    windows().clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
