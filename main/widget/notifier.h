#pragma once

#include "foundation/records.h"

#include <QObject>
#include <QPointer>

namespace quill {

class Widget;

// Desktop notifications for new unread items.
class Notifier final : public QObject {
    Q_OBJECT
public:
    explicit Notifier(Widget* widget);
    bool authorized() const { return authorized_; }
    void check(const Opt<Feed>& feed);

private:
    QPointer<Widget> widget_;
    bool authorized_ = false;
};

} // namespace quill
