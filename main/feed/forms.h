#pragma once

#include "feed/compose.h"
#include "feed/host.h"

// The reply and review forms. Each opens over its window, shown first, and
// sends through gh; an address that is no thread (or, for a review, no pull
// request) opens nothing and gives null.
namespace quill {

class FormSheet;

// The reply form for an item, quoting its body.
FormSheet* composeComment(FeedHost* host, const Item& item, const QString& me);
FormSheet* composeComment(FeedHost* host, const QString& url, const QString& repo,
                          const Opt<QString>& title, const Opt<QString>& quote,
                          const Opt<Item>& item, const QString& me);
FormSheet* composeReview(FeedHost* host, const Item& item, const QString& me);
FormSheet* composeReview(FeedHost* host, const QString& url, const QString& repo,
                         const Opt<QString>& title, const Opt<Item>& item, const QString& me);

} // namespace quill
