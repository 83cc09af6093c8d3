#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QDBusMessage;

// The desktop's light or dark setting changing while we run: the portal's
// SettingChanged signal for the appearance colour scheme.
namespace quill::platform {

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
