#include "threadref.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace quill {

Opt<ThreadRef> threadRef(const QString& address) {
    static const QRegularExpression re(u"github\\.com/([^/]+/[^/]+)/(pull|issues)/([0-9]+)"_s);
    const QRegularExpressionMatch m = re.match(address);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 number = m.captured(3).toLongLong(&ok, 10);
    if (!ok || !threadRefRepoOK(m.captured(1))) return std::nullopt;
    return ThreadRef{m.captured(1), number, m.captured(2) == u"pull"_s};
}

bool threadRefRepoOK(const QString& repo) {
    static const QRegularExpression re(u"\\A[A-Za-z0-9_.-]+/[A-Za-z0-9_.-]+\\z"_s);
    return re.match(repo).hasMatch() && !repo.contains(u".."_s);
}

} // namespace quill
