#include "signin.h"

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
        if (s == u"read:org"_s && have.contains(u"admin:org"_s)) continue;
        out << s;
    }
    return out;
}

QString installLine(const QString& host) {
    return u"sudo apt-get install gh && "_s + loginLine(host);
}

QString brewInstallLine(const QString& host) {
    return u"brew install gh && "_s + loginLine(host);
}

QString loginLine(const QString& host) {
    return u"gh auth login --web -h "_s + host + u" -s notifications,read:org"_s;
}

QString refreshLine(const QString& host) {
    return u"gh auth refresh -h "_s + host + u" -s notifications,read:org"_s;
}

QString billingLine(const QString& host) {
    return u"gh auth refresh -h "_s + host + u" -s user"_s;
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

QString tokenScopesText(const QString& output) {
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.contains(u"Token scopes"_s)) continue;
        const QString mark = u"Token scopes:"_s;
        const qsizetype at = line.lastIndexOf(mark);
        QString rest = at >= 0 ? line.mid(at + mark.size()) : line;
        rest.remove(u'\'');
        return trimBlanks(rest);
    }
    return {};
}

LabelText readTokenScopes(bool, const QString& output) {
    const QString scopes = tokenScopesText(output);
    return {scopes.isEmpty() ? u"알 수 없음"_s : scopes, std::nullopt, scopes};
}

Opt<QString> ghLogin(const QString& output) {
    static const QRegularExpression account(u"account ([A-Za-z0-9-]+)"_s);
    // "as" as a word of its own: "has expired" names no one.
    static const QRegularExpression as(u"\\bas ([A-Za-z0-9-]+)"_s);
    if (const auto m = account.match(output); m.hasMatch()) return m.captured(1);
    if (const auto m = as.match(output); m.hasMatch()) return m.captured(1);
    return std::nullopt;
}

GhAuth readGhAuth(bool, const QString& output) {
    GhAuth out;
    const Opt<QString> login = ghLogin(output);
    const bool signedIn = login && output.contains(u"Logged in"_s);
    if (signedIn)
        out.status = {*login + u" 로 연결됨"_s, SysColor::Green};
    else
        out.status = {u"아직 로그인 안 함 · 아래 「GitHub 로그인」"_s, SysColor::Orange};
    if (!signedIn) {
        out.scopes = {u"-"_s};
        return out;
    }
    QSet<QString> have;
    for (const QString& piece : tokenScopesText(output).split(u',', Qt::SkipEmptyParts)) {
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
