/*
 * Reads the text printed by `gh auth status` into label texts and missing scopes, and builds the
 * shell lines that sign in or widen a token. Reading starts in activeAccount, which cuts the
 * output down to one account, so that a login and scopes from different accounts are not mixed.
 * ghLogin and tokenScopesText then search that block, and readGhAuth combines their results. No
 * state is kept between calls beyond constant lists and patterns.
 */
#include "signin.h"

#include "foundation/i18n.h"
#include "foundation/process.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace quill {

const QStringList& neededScopes() {
    static const QStringList scopes{u"repo"_s, u"notifications"_s, u"read:org"_s};
    return scopes;
}

QStringList missingScopes(const QSet<QString>& have) {
    QStringList out;
    for (const QString& s : neededScopes()) {
        if (have.contains(s)) continue;
        // With {"repo", "admin:org"} this skips "read:org", so only "notifications" is reported as
        // missing.
        if (s == u"read:org"_s && have.contains(u"admin:org"_s)) continue;
        out << s;
    }
    return out;
}

namespace {
// "repo" is not in the -s list because gh asks for it by default at login.
QString login(const QString& host) {
    return u"gh auth login --web -h "_s + host + u" -s notifications,read:org"_s;
}
} // namespace

QString installLine(const QString& host) {
    // The && starts the login only after a successful install, and heldOnFailure wraps the whole
    // chain once.
    return heldOnFailure(u"sudo apt-get install gh && "_s + login(host));
}

QString loginLine(const QString& host) {
    return heldOnFailure(login(host));
}

QString refreshLine(const QString& host) {
    return heldOnFailure(u"gh auth refresh -h "_s + host + u" -s notifications,read:org"_s);
}

// The "user" scope is not among neededScopes, so missingScopes does not report it.
QString billingLine(const QString& host) {
    return heldOnFailure(u"gh auth refresh -h "_s + host + u" -s user"_s);
}

namespace {

QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.mid(b, e - b);
}

} // namespace

// Each "Logged in to" or "Failed to log in to" line opens a new block, and blocks marked active
// are kept. The result is empty when the output has account blocks but none is active.
QString activeAccount(const QString& output) {
    const QStringList lines = output.split(u'\n');
    const auto starts = [](const QString& line) {
        return line.contains(u"Logged in to"_s) || line.contains(u"Failed to log in to"_s);
    };
    QList<QStringList> active;
    QStringList block;
    const auto close = [&] {
        // The list's contains compares whole lines, which is why lines are trimmed before they go
        // into the block.
        if (block.contains(u"- Active account: true"_s)) active << block;
        block.clear();
    };
    bool blocks = false;
    for (const QString& raw : lines) {
        const QString line = trimBlanks(raw);
        if (line.startsWith(u"- Active account:"_s)) blocks = true;
        if (starts(line)) close();
        block << line;
    }
    // No further opening line follows the last account, so its block has to be closed here.
    close();
    if (!blocks) return output;
    // Several hosts each have an active account: GitHub's own comes first.
    for (const QStringList& b : active)
        if (b.first().contains(u" to "_s + githubHost() + u' ')) return b.join(u'\n');
    return active.isEmpty() ? QString() : active.first().join(u'\n');
}

QString tokenScopesText(const QString& output) {
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.contains(u"Token scopes"_s)) continue;
        const QString mark = u"Token scopes:"_s;
        // "- Token scopes: 'repo', 'read:org'" becomes "repo, read:org". A line without the colon
        // is kept whole.
        const qsizetype at = line.lastIndexOf(mark);
        QString rest = at >= 0 ? line.mid(at + mark.size()) : line;
        rest.remove(u'\'');
        return trimBlanks(rest);
    }
    return {};
}

LabelText readTokenScopes(bool, const QString& output) {
    const QString scopes = tokenScopesText(activeAccount(output));
    // An empty tip still counts as set, so applyLabelText replaces an earlier tool tip with it.
    return {scopes.isEmpty() ? u"알 수 없음"_s : scopes, std::nullopt, scopes};
}

Opt<QString> ghLogin(const QString& output) {
    // Enterprise-managed logins hold "_" (name_shortcode).
    static const QRegularExpression account(u"account ([A-Za-z0-9_-]+)"_s);
    // "as" as a word of its own: "has expired" names no one.
    static const QRegularExpression as(u"\\bas ([A-Za-z0-9_-]+)"_s);
    // The pattern needs a space after "account", so the line "- Active account: true" does not
    // yield "true" as a login.
    if (const auto m = account.match(output); m.hasMatch()) return m.captured(1);
    if (const auto m = as.match(output); m.hasMatch()) return m.captured(1);
    return std::nullopt;
}

bool scopesReadable(const QString& output) {
    const QString block = activeAccount(output);
    return !ghLogin(block) || block.contains(u"Token scopes"_s);
}

GhAuth readGhAuth(bool, const QString& output) {
    GhAuth out;
    const QString block = activeAccount(output);
    // A failed login may still name its account, so the name alone does not turn the status green.
    const Opt<QString> login = ghLogin(block);
    if (login && block.contains(u"Logged in"_s))
        out.status = {verbatim(*login) + u" 로 연결됨"_s, SysColor::Green};
    else
        out.status = {u"아직 로그인 안 함 · 아래 「GitHub 로그인」"_s, SysColor::Orange};
    if (!login) {
        out.scopes = {u"-"_s};
        return out;
    }
    // A fine-grained token has no scopes to list: gh prints no such line.
    if (!scopesReadable(output)) {
        out.scopes = {u"토큰 권한을 읽을 수 없음"_s, SysColor::SecondaryLabel};
        out.scopeButtons = false;
        return out;
    }
    QSet<QString> have;
    for (const QString& piece : tokenScopesText(block).split(u',', Qt::SkipEmptyParts)) {
        const QString s = trimBlanks(piece);
        if (!s.isEmpty()) have.insert(s);
    }
    const QStringList missing = missingScopes(have);
    if (missing.isEmpty())
        out.scopes = {u"필요한 권한 모두 있음"_s, SysColor::Green};
    else
        out.scopes = {u"빠진 권한: "_s + missing.join(u", "_s), SysColor::Orange};
    return out;
}

} // namespace quill
