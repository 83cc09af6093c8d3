#include "threadref.h"

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// The address at one occurrence of the host: host "/" owner "/" name "/"
// ("pull" | "issues") "/" digits. Owner and name are any text without a
// slash; the digits run as far as they go.
struct Parsed {
    QStringView repo;
    QStringView digits;
    bool isPR = false;
};

Opt<Parsed> parseAt(QStringView s, qsizetype at) {
    qsizetype i = at;
    auto segment = [&](QStringView& out) {
        const qsizetype slash = s.indexOf(u'/', i);
        if (slash <= i) return false; // none, or empty
        out = s.sliced(i, slash - i);
        i = slash + 1;
        return true;
    };
    QStringView owner, name, kind;
    if (!segment(owner) || !segment(name) || !segment(kind)) return std::nullopt;
    if (kind != u"pull" && kind != u"issues") return std::nullopt;
    qsizetype end = i;
    while (end < s.size() && s[end] >= u'0' && s[end] <= u'9')
        ++end;
    if (end == i) return std::nullopt;
    return Parsed{s.sliced(at, owner.size() + 1 + name.size()), s.sliced(i, end - i),
                  kind == u"pull"};
}

bool repoOK(QStringView repo) {
    // Two non-empty names of ASCII letters, digits, "_", "." and "-" around
    // one slash, to the very end (no final line feed either), without "..".
    auto allowed = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'_' || u == u'.' || u == u'-';
    };
    const qsizetype slash = repo.indexOf(u'/');
    if (slash <= 0 || slash == repo.size() - 1) return false;
    for (qsizetype i = 0; i < repo.size(); ++i)
        if (i != slash && !allowed(repo[i])) return false;
    return !repo.contains(u"..");
}

struct Found {
    QStringView repo;
    qint64 number = 0;
    bool isPR = false;
};

// The first place where the host, a slash and a whole address follow;
// whatever comes after the number (a fragment, /files) is ignored. Letter
// case matters throughout. Every row asks this, so no regular expression
// and no copies: it is the feed's hottest text test.
Opt<Found> find(const QString& address) {
    static const QString prefix = githubHost() + u'/';
    const QStringView s(address);
    for (qsizetype at = s.indexOf(prefix); at >= 0; at = s.indexOf(prefix, at + 1)) {
        const Opt<Parsed> p = parseAt(s, at + prefix.size());
        if (!p) continue;
        bool ok = false;
        const qint64 number = p->digits.toLongLong(&ok, 10);
        if (!ok || !repoOK(p->repo)) return std::nullopt;
        return Found{p->repo, number, p->isPR};
    }
    return std::nullopt;
}

} // namespace

QString githubHost() {
    return u"github.com"_s;
}

Opt<ThreadRef> threadRef(const QString& address) {
    const Opt<Found> f = find(address);
    if (!f) return std::nullopt;
    return ThreadRef{f->repo.toString(), f->number, f->isPR};
}

bool hasThreadRef(const QString& address) {
    return find(address).has_value();
}

bool threadRefRepoOK(const QString& repo) {
    return repoOK(repo);
}

Opt<QString> threadKey(const QString& url) {
    const Opt<Found> f = find(url);
    if (!f) return std::nullopt;
    QString key = f->repo.toString().toLower();
    key += u'#';
    key += QString::number(f->number);
    return key;
}

} // namespace quill
