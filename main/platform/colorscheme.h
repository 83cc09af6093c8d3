#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QDBusMessage;

// The desktop's light or dark setting, and its changes while we run: the
// portal's colour scheme and its SettingChanged signal.
namespace quill::platform {

// The desktop's preference: the portal's colour scheme when it answers, else
// the lightness of the palette's window colour.
bool systemPrefersDark();

class ColorSchemeWatch final : public QObject {
    Q_OBJECT
public:
    // `changed` runs on this object's thread for every announcement by the
    // portal itself; other senders are not heard.
    explicit ColorSchemeWatch(std::function<void()> changed, QObject* parent = nullptr);

    static QString service();
    static QString path();
    static QString interface();

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    std::function<void()> changed_;
};

} // namespace quill::platform
