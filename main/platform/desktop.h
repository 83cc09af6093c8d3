#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

class QSystemTrayIcon;

// The tray bell, sounds, the compositor and the openers that need a display.
namespace quill::platform {

// The bell in the tray: an image the caller paints (the unread count drawn
// in) and a title that goes into its tool tip; a click calls `onClick`. A
// tray can come and go while we run: the bell follows it.
class StatusItem final : public QObject {
    Q_OBJECT
public:
    explicit StatusItem(QObject* parent = nullptr);
    std::function<void()> onClick;
    void setTitle(const QString& title);
    QString title() const { return title_; }
    void setIcon(const QImage& icon);
    // Whether the bell is in a tray now.
    bool shown() const { return shown_; }
    // Looks for a tray again and puts the bell in or takes it out; runs by
    // itself when an XEmbed tray manager or a StatusNotifier watcher comes
    // or goes.
    void recheck();
    static bool available();
    // Tests say whether there is a tray; an empty function asks the desktop.
    static void setAvailability(std::function<bool()> probe);

Q_SIGNALS:
    void shownChanged(bool shown);

private:
    QSystemTrayIcon* tray_ = nullptr;
    QString title_;
    QImage icon_;
    bool shown_ = false;
};

// A translucent window shows through only when a compositor runs.
bool compositorRunning();

// The alert sound: the notification's own sound when notifications work,
// else canberra-gtk-play when installed, else the bell.
void playAlertSound();

// Installs the URL opener and the clipboard writer of the process helpers.
void installOpeners();

// Gives the memory freed after a large read back to the system: reading a
// feed of thousands of items leaves the heap full of freed pieces.
void releaseFreeMemory();

} // namespace quill::platform
