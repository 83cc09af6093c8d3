#pragma once

#include "foundation/records.h"

#include <QString>

// GitHub pull requests and issues as their web addresses name them.
namespace quill {

// A GitHub issue or pull request, as its web address names it.
struct ThreadRef {
    QString repo;
    qint64 number = 0;
    bool isPR = false;

    bool operator==(const ThreadRef&) const = default;
};

// The first GitHub pull-request or issue address in the text; none when
// there is none, when the number does not fit 64 bits, or when the
// repository fails threadRefRepoOK. The repository keeps its letter case.
Opt<ThreadRef> threadRef(const QString& address);
// The same test without building the result.
bool hasThreadRef(const QString& address);
// owner/name as GitHub allows them: an owner as validLogin takes it (at most
// 39 letters, digits, "-" and "_", starting with a letter or digit); a name
// of at most 100 letters, digits, "_", "." and "-", without "..", not
// starting with "-".
bool threadRefRepoOK(const QString& repo);

// The one key by which the feed tells that two items belong to the same
// thread: the repository lower-cased, "#", the number.
Opt<QString> threadKey(const QString& url);

} // namespace quill
