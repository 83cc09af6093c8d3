#pragma once

#include "feed/host.h"
#include "feed/rows.h"

#include <functional>

// The context menus of notification and sent cards, as entry lists. Every
// action holds the window weakly and leaves it alone once it is gone.
namespace quill {

// Everything that can be done with a notification.
Menu notifMenu(const Item& item, const FeedView& view, FeedHost* host);
// Everything that can be done with one of the user's own items; `open` does
// what a click on its card does. Without a window only opening and copying
// are left.
Menu sentMenu(const Item& item, const QString& me, FeedHost* host, std::function<void()> open);

// A person's GitHub page; none for a text that is no login.
Opt<QString> profileAddress(const QString& login);

} // namespace quill
