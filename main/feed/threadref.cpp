#include "threadref.h"

#include "foundation/app.h"

#include <QStringMatcher>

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
        qsizetype slash = i;
        while (slash < s.size() && s[slash] != u'/')
            ++slash;
        if (slash == s.size() || slash == i) return false; // none, or empty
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

bool alnum(char16_t u) {
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// An owner as GitHub issues logins (validLogin's rule): 1 to 39 ASCII
// letters, digits, "-" and "_" (enterprise-managed logins), starting with a
// letter or digit.
bool ownerOK(QStringView owner) {
    if (owner.isEmpty() || owner.size() > 39 || !alnum(owner.front().unicode())) return false;
    for (QChar c : owner) {
        const char16_t u = c.unicode();
        if (!(alnum(u) || u == u'-' || u == u'_')) return false;
    }
    return true;
}

// A repository name as GitHub takes it: 1 to 100 ASCII letters, digits, "_",
// "." and "-", not starting with "-"; "." and ".." are no names, and no ".."
// anywhere, so the name never climbs out of an API path.
bool nameOK(QStringView name) {
    if (name.isEmpty() || name.size() > 100 || name.front() == u'-') return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
              u == u'_' || u == u'.' || u == u'-'))
            return false;
        if (u == u'.' && i > 0 && name[i - 1] == u'.') return false;
    }
    return name != u".";
}

// Owner, one slash and name, to the very end (no final line feed either).
bool repoOK(QStringView repo) {
    const qsizetype slash = repo.indexOf(u'/');
    return slash >= 0 && ownerOK(repo.first(slash)) && nameOK(repo.sliced(slash + 1));
}

// Decimal digits as a 64-bit number; none beyond its range.
Opt<qint64> number(QStringView digits) {
    qint64 n = 0;
    for (QChar c : digits)
        if (__builtin_mul_overflow(n, 10, &n) || __builtin_add_overflow(n, c.unicode() - u'0', &n))
            return std::nullopt;
    return n;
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
    static const QStringMatcher matcher(prefix);
    const QStringView s(address);
    for (qsizetype at = matcher.indexIn(s); at >= 0; at = matcher.indexIn(s, at + 1)) {
        const Opt<Parsed> p = parseAt(s, at + prefix.size());
        if (!p) continue;
        const Opt<qint64> n = number(p->digits);
        if (!n || !repoOK(p->repo)) return std::nullopt;
        return Found{p->repo, *n, p->isPR};
    }
    return std::nullopt;
}

} // namespace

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
    // The guard let only ASCII through, so lower-casing is a shift.
    char16_t digits[20];
    qsizetype nd = 0;
    for (quint64 n = quint64(f->number);; n /= 10) {
        digits[nd++] = char16_t(u'0' + n % 10);
        if (n < 10) break;
    }
    QString key(f->repo.size() + 1 + nd, Qt::Uninitialized);
    QChar* d = key.data();
    for (QChar c : f->repo)
        *d++ = (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
    *d++ = u'#';
    while (nd > 0)
        *d++ = digits[--nd];
    return key;
}

} // namespace quill
