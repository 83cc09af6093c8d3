#include "threadref.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace quill {

QString githubHost() {
    return u"github.com"_s;
}

Opt<ThreadRef> threadRef(const QString& address) {
    // Unanchored: the address may sit anywhere in the text, and whatever
    // follows the number (a fragment, /files) is ignored. [0-9], not \d,
    // which would also take other scripts' digits.
    static const QRegularExpression re(QRegularExpression::escape(githubHost()) +
                                       u"/([^/]+/[^/]+)/(pull|issues)/([0-9]+)"_s);
    const QRegularExpressionMatch m = re.match(address);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 number = m.capturedView(3).toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    const QString repo = m.captured(1);
    if (!threadRefRepoOK(repo)) return std::nullopt;
    return ThreadRef{repo, number, m.capturedView(2) == u"pull"};
}

bool threadRefRepoOK(const QString& repo) {
    // \z, not $: "$" also matches before a final line feed.
    static const QRegularExpression re(u"^[A-Za-z0-9_.-]+/[A-Za-z0-9_.-]+\\z"_s);
    return re.match(repo).hasMatch() && !repo.contains(u".."_s);
}

Opt<QString> threadKey(const QString& url) {
    const Opt<ThreadRef> ref = threadRef(url);
    if (!ref) return std::nullopt;
    return ref->repo.toLower() + u'#' + QString::number(ref->number);
}

} // namespace quill
