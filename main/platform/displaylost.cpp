#include "displaylost.h"

#include <QGuiApplication>
#include <QMutex>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>
#include <utility>
#include <xcb/xcb.h>

namespace quill::platform {

namespace {

// Set while the handler is installed, under the same lock: a message on
// another thread in between waits for it instead of calling nothing.
QBasicMutex installing;
QtMessageHandler previous = nullptr;

QtMessageHandler previousHandler() {
    const QMutexLocker locked(&installing);
    return previous;
}

std::function<void()>& onLost() {
    static std::function<void()> fn;
    return fn;
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Said first: the log keeps why the program ends.
    previousHandler()(type, context, message);
    // The thread first: only the window's thread reads or clears the callback.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || !onLost() || !displayLost()) return;
    // Once: what it runs may print too.
    const std::function<void()> lost = std::exchange(onLost(), {});
    lost();
}

} // namespace

bool displayLost() {
    const auto* app =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = app ? app->connection() : nullptr;
    return c && xcb_connection_has_error(c);
}

void whenDisplayLost(std::function<void()> lost) {
    if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) return;
    onLost() = std::move(lost);
    const QMutexLocker locked(&installing);
    if (!previous) previous = qInstallMessageHandler(handler);
}

} // namespace quill::platform
