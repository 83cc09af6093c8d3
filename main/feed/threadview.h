#pragma once

#include "feed/host.h"
#include "feed/thread.h"

#include <functional>

// The thread view and a repository's open threads, read through gh and
// shown in read-only dialogs.
namespace quill {

class InfoSheet;

// Runs the thread's reads side by side; `done` gets them all, on the main
// thread, once the last one has finished.
void readThread(const ThreadRef& ref, std::function<void(const ThreadReads&)> done);

// Opens the thread view of a pull-request or issue address once its reads
// are in, and marks `item` read then; any other address goes to the
// browser when it is https. Nothing happens to a window closed meanwhile.
void showThread(FeedHost* host, const QString& url, const Opt<Item>& item, const QString& me);
// The dialog of a thread that has been read.
InfoSheet* threadDialog(FeedHost* host, const QString& url, const ThreadRef& ref,
                        const ThreadSheet& sheet, const Opt<Item>& item);

// Lists the repository's open pull requests and issues; a row opens its thread.
void showOpenThreads(FeedHost* host, const QString& repo, const QString& me);
InfoSheet* openThreadsDialog(FeedHost* host, const QString& repo, const QString& me,
                             const OpenThreads& list);

} // namespace quill
