#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "kit/sheet.h"
#include "platform/desktop.h"
#include "platform/instance.h"
#include "widget/widget.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    using namespace quill;
    // Wayland lets no program place its own windows; run on X11 when we can.
    if (qEnvironmentVariable("QT_QPA_PLATFORM").isEmpty() &&
        !qEnvironmentVariable("DISPLAY").isEmpty())
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    app.setApplicationName(u"quillmere"_s);
    app.setQuitOnLastWindowClosed(false);

    // 1. Preferences and metrics.
    defaults().open(Defaults::standardFile());
    M = Metrics{};

    // 2-6. Paths, tools, gh and the children's environment.
    setupPaths(QDir::homePath());
    toolsDir = chooseToolsDir(toolsCandidate(QCoreApplication::applicationDirPath()), home);
    ghPath = chooseGhPath();
    setupChildEnvironment(home);

    // 7. Newest instance wins.
    platform::takeOver(platform::lockPath());

    // 8, 9. Translation, then the application's own services.
    I18n::install();
    platform::installOpeners();
    Sheet::translucent = platform::compositorRunning();

    // 10. The primary window.
    new Widget();

    // 11. First-run guide.
    if (!Prefs::flag(u"onboarded"_s, false)) {
        QTimer::singleShot(1200, [] {
            if (windows().isEmpty()) return;
            windows().first()->showOnboarding();
        });
    }
    return app.exec();
}
