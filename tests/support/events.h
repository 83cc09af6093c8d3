/*
 * Builds mouse, hover and key events by hand and passes them to QApplication::sendEvent, which
 * returns once they are handled, so a test can check the outcome on its next line. The mouse
 * helpers share one function that settles the button state, and a click is a press and a release
 * at the same point. PressCounter listens from the side as an event filter.
 */
#pragma once

#include "foundation/i18n.h"
#include "language.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

// Synthetic input for views that are never shown: the events go straight to
// the widget, through the application so propagation rules apply.
namespace quill::test {

inline bool mouse(QWidget* w, QEvent::Type type, QPointF at,
                  Qt::KeyboardModifiers mods = Qt::NoModifier,
                  Qt::MouseButton which = Qt::LeftButton) {
    // A move names no button and holds none, so moveTo is a hover and not a drag. A release names
    // its button but holds nothing, as when the last button goes up.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : which;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(which) : Qt::NoButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, mods);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}
inline void press(QWidget* w, QPointF at = {2, 2}) {
    mouse(w, QEvent::MouseButtonPress, at);
}
inline void release(QWidget* w, QPointF at = {2, 2}, Qt::KeyboardModifiers mods = {}) {
    mouse(w, QEvent::MouseButtonRelease, at, mods);
}
inline void click(QWidget* w, QPointF at = {2, 2}) {
    press(w, at);
    release(w, at);
}
inline void moveTo(QWidget* w, QPointF at) {
    mouse(w, QEvent::MouseMove, at);
}
inline void enter(QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &e);
}
inline void leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}
inline void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        // The key code is 0 and only the text is set, so this reaches code that reads text(), not
        // code that matches key(). A character beyond 16 bits arrives as two events, one for each
        // half.
        QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &up);
    }
}
inline void backspace(QWidget* w) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
}

// Counts the mouse presses that reach a view (e.g. a parent a click must
// not propagate to).
struct PressCounter : QObject {
    int presses = 0;
    explicit PressCounter(QObject* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) ++presses;
        // False lets the press go on to the watched object, so counting changes nothing.
        return false;
    }
};

} // namespace quill::test
