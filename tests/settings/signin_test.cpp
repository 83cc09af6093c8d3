/*
 * Checks how the text of gh auth status turns into the sign-in status and the token scopes that
 * the settings show. Sample outputs go through readGhAuth, readTokenScopes and scopesReadable, and
 * then the smaller steps, ghLogin, tokenScopesText and missingScopes, are tried alone on edge
 * cases. The shell lines for installing, signing in and adding scopes are compared as whole texts.
 * The last test runs the real gh, where it is installed, in an empty home, so that the samples are
 * held against a live answer.
 */
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "settings/signin.h"
#include "support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// What `gh auth status` prints, standard output and error merged.
// Debian's 2.23 writes this on standard error, scopes unquoted.
const QString oldSignedIn = uR"(github.com
  ✓ Logged in to github.com as octocat (/home/mina/.config/gh/hosts.yml)
  ✓ Git operations for github.com configured to use https protocol.
  ✓ Token: gho_************************************
  ✓ Token scopes: gist, read:org, repo, workflow)"_s;
// Newer releases write this on standard output, scopes quoted.
const QString newSignedIn = uR"(github.com
  ✓ Logged in to github.com account octocat (keyring)
  - Active account: true
  - Git operations protocol: https
  - Token: gho_************************************
  - Token scopes: 'gist', 'read:org', 'repo', 'workflow')"_s;
// Names a login although the sign-in failed, so finding a name is not enough to call it connected.
const QString newFailed = uR"(github.com
  X Failed to log in to github.com account octocat (default)
  - Active account: true
  - The token in default is invalid.
  - To re-authenticate, run: gh auth login -h github.com
  - To forget about this account, run: gh auth logout -h github.com -u octocat)"_s;
// The older form of a failure names no login and has no scopes line.
const QString oldFailed = uR"(github.com
  X github.com: authentication failed
  - The github.com token in /home/mina/.config/gh/hosts.yml is no longer valid.
  - To re-authenticate, run: gh auth login -h github.com)"_s;
// gh 2.40 and later with two accounts: the active one's token is invalid,
// the other one's fine; and two hosts, another one's account first.
const QString twoAccounts = uR"(github.com
  X Failed to log in to github.com account octocat (keyring)
  - Active account: true
  - The token in keyring is invalid.
  - To re-authenticate, run: gh auth login -h github.com
  - To forget about this account, run: gh auth logout -h github.com -u octocat

  ✓ Logged in to github.com account mona_acme (keyring)
  - Active account: false
  - Git operations protocol: https
  - Token: gho_************************************
  - Token scopes: 'notifications', 'read:org', 'repo')"_s;
// Three accounts are logged in, but only mona_acme is both on github.com and active. boss is
// active on the other host and octo_cat is not active, so both must be passed over.
const QString twoHosts = uR"(ghe.example.com
  ✓ Logged in to ghe.example.com account boss (keyring)
  - Active account: true
  - Git operations protocol: https
  - Token: gho_************************************
  - Token scopes: 'notifications', 'read:org', 'repo'

github.com
  ✓ Logged in to github.com account octo_cat (keyring)
  - Active account: false
  - Git operations protocol: https
  - Token: gho_************************************
  - Token scopes: 'notifications', 'read:org', 'repo'

  ✓ Logged in to github.com account mona_acme (keyring)
  - Active account: true
  - Git operations protocol: https
  - Token: gho_************************************
  - Token scopes: 'repo')"_s;
// A fine-grained token: gh prints no scopes line for it.
const QString fineGrained = uR"(github.com
  ✓ Logged in to github.com account mona (keyring)
  - Active account: true
  - Git operations protocol: https
  - Token: github_pat_**********)"_s;
// Neither a login nor a scopes line, only a sentence that happens to contain the words "logged"
// and "login".
const QString signedOut =
    u"You are not logged into any GitHub hosts. Run gh auth login to authenticate."_s;

// The same status stands for a failed sign-in and for none at all.
const QString notYet = u"아직 로그인 안 함 · 아래 「GitHub 로그인」"_s;
const LabelText unreadable{u"토큰 권한을 읽을 수 없음"_s, SysColor::SecondaryLabel};

TEST(SignIn, ReadsBothFormsOfGhAuthStatus) {
    struct Case {
        const char* what;
        QString output;
        // Its last member, scopeButtons, is given as false just where a login is named but no
        // scopes line belongs to it. With no login at all, or with scopes that can be read, its
        // default stands.
        GhAuth auth;
        LabelText scopes;
    };
    // The required scopes are repo, notifications and read:org. In the first two cases the token
    // has gist, read:org, repo and workflow, so only notifications is missing, and the quotes of
    // the newer form are gone from the shown text. In the case without scopes, section keeps the
    // first five lines, which cuts the real scopes line off, and a line saying none takes its
    // place: that word is shown as it is but grants nothing, so all three are missing.
    const Case cases[] = {
        {"2.23 signed in",
         oldSignedIn,
         {{verbatim(u"octocat"_s) + u" 로 연결됨"_s, SysColor::Green},
          {u"빠진 권한: notifications"_s, SysColor::Orange}},
         {u"gist, read:org, repo, workflow"_s, std::nullopt, u"gist, read:org, repo, workflow"_s}},
        {"newer signed in",
         newSignedIn,
         {{verbatim(u"octocat"_s) + u" 로 연결됨"_s, SysColor::Green},
          {u"빠진 권한: notifications"_s, SysColor::Orange}},
         {u"gist, read:org, repo, workflow"_s, std::nullopt, u"gist, read:org, repo, workflow"_s}},
        // A login is named, but the sign-in failed: its token lists no scopes.
        {"newer failed",
         newFailed,
         {{notYet, SysColor::Orange}, unreadable, false},
         {u"알 수 없음"_s, std::nullopt, QString()}},
        {"failed, yet a scopes line: the verdict for that login",
         u"X Failed to log in to github.com account mina (keyring)\n- Active account: true\n"
         u"- Token scopes: 'repo'"_s,
         {{notYet, SysColor::Orange}, {u"빠진 권한: notifications, read:org"_s, SysColor::Orange}},
         {u"repo"_s, std::nullopt, u"repo"_s}},
        // Only the active account counts, never another block's login or scopes.
        {"the active account failed, another is fine",
         twoAccounts,
         {{notYet, SysColor::Orange}, unreadable, false},
         {u"알 수 없음"_s, std::nullopt, QString()}},
        {"GitHub's active account among two hosts",
         twoHosts,
         {{verbatim(u"mona_acme"_s) + u" 로 연결됨"_s, SysColor::Green},
          {u"빠진 권한: notifications, read:org"_s, SysColor::Orange}},
         {u"repo"_s, std::nullopt, u"repo"_s}},
        {"a fine-grained token",
         fineGrained,
         {{verbatim(u"mona"_s) + u" 로 연결됨"_s, SysColor::Green}, unreadable, false},
         {u"알 수 없음"_s, std::nullopt, QString()}},
        {"a classic token without scopes",
         newSignedIn.section(u'\n', 0, 4) + u"\n  - Token scopes: none"_s,
         {{verbatim(u"octocat"_s) + u" 로 연결됨"_s, SysColor::Green},
          {u"빠진 권한: repo, notifications, read:org"_s, SysColor::Orange}},
         {u"none"_s, std::nullopt, u"none"_s}},
        {"2.23 failed",
         oldFailed,
         {{notYet, SysColor::Orange}, {u"-"_s}},
         {u"알 수 없음"_s, std::nullopt, QString()}},
        {"signed out",
         signedOut,
         {{notYet, SysColor::Orange}, {u"-"_s}},
         {u"알 수 없음"_s, std::nullopt, QString()}},
        // "has" holds no login.
        {"has expired",
         u"Logged in once, but the token has expired"_s,
         {{notYet, SysColor::Orange}, {u"-"_s}},
         {u"알 수 없음"_s, std::nullopt, QString()}},
        {"complete scopes",
         u"Logged in to github.com as mina\nToken scopes: admin:org, notifications, repo"_s,
         {{verbatim(u"mina"_s) + u" 로 연결됨"_s, SysColor::Green},
          {u"필요한 권한 모두 있음"_s, SysColor::Green}},
         {u"admin:org, notifications, repo"_s, std::nullopt, u"admin:org, notifications, repo"_s}},
        {"no scopes line",
         u"Logged in to github.com account mina (keyring)"_s,
         {{verbatim(u"mina"_s) + u" 로 연결됨"_s, SysColor::Green}, unreadable, false},
         {u"알 수 없음"_s, std::nullopt, QString()}},
    };
    for (const Case& c : cases) {
        // Passes false even for the outputs that are signed in, and they must still come out
        // green: the verdict rests on the text and not on how gh ended.
        EXPECT_EQ(readGhAuth(false, c.output), c.auth) << c.what;
        // Here the flag is true for the failed outputs as well, and their scopes must still read
        // as unknown.
        EXPECT_EQ(readTokenScopes(true, c.output), c.scopes) << c.what;
        // The separate question and the verdict above have to agree on every sample, or the
        // buttons would not match the text beside them.
        EXPECT_EQ(scopesReadable(c.output), c.auth.scopeButtons) << c.what;
    }
}

TEST(SignIn, LoginPatterns) {
    struct Case {
        QString output;
        Opt<QString> login;
    };
    // A name may hold hyphens and underscores. "account" wins even when "as" comes on an earlier
    // line, so the fourth case gives first and not octo. "as" has to be a word of its own, which
    // rules out "has" and "alias", and it needs a name after it.
    const Case cases[] = {
        {u"Logged in to github.com account mina-k (keyring)"_s, u"mina-k"_s},
        {u"Logged in to github.com as mina_k"_s, u"mina_k"_s},
        {u"Logged in to github.com account mona_acme (keyring)"_s, u"mona_acme"_s},
        {u"logged in as octo\naccount first"_s, u"first"_s}, // "account" is looked for first
        {u"The token has expired"_s, std::nullopt},
        {u"alias bob"_s, std::nullopt},
        {u"as"_s, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ghLogin(c.output), c.login) << c.output.toStdString();
}

TEST(SignIn, ScopesLine) {
    struct Case {
        QString output;
        QString scopes;
    };
    // Quotes, tabs and spaces around the scopes are dropped. An empty result can mean a scopes
    // line with nothing after the colon or no such line at all, so the text alone cannot tell
    // those two apart.
    const Case cases[] = {
        {u"\n\n  - Token scopes: 'repo'\t \n"_s, u"repo"_s},
        {u"Token scopes: a Token scopes: b"_s, u"b"_s},             // after the last one
        {u"Token scopes none here"_s, u"Token scopes none here"_s}, // no colon: the whole line
        {u"Token scopes:"_s, QString()},
        {u"Token: x"_s, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokenScopesText(c.output), c.scopes) << c.output.toStdString();
}

TEST(SignIn, MissingScopes) {
    struct Case {
        QSet<QString> have;
        QStringList missing;
    };
    // admin:org covers read:org, but write:org does not. The set has no order, so the missing
    // scopes come in the fixed order of the first case, which keeps the shown text stable.
    const Case cases[] = {
        {{}, {u"repo"_s, u"notifications"_s, u"read:org"_s}},
        {{u"repo"_s, u"notifications"_s, u"read:org"_s}, {}},
        {{u"repo"_s, u"notifications"_s, u"admin:org"_s}, {}},
        {{u"read:org"_s, u"gist"_s}, {u"repo"_s, u"notifications"_s}},
        {{u"write:org"_s, u"repo"_s}, {u"notifications"_s, u"read:org"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(missingScopes(c.have), c.missing);
}

TEST(SignIn, CommandLines) {
    const QString h = githubHost();
    EXPECT_EQ(h, u"github.com"_s);
    // Each line, when it fails, keeps its window until Enter.
    const QString held =
        u"; } || { printf '\\n%s ' '실패함 · Enter 키를 누르면 창을 닫음'; read -r _; }"_s;
    // The braces make one group of both commands, so a failure of either reaches the part that
    // holds the window open. Signing in runs only after the install has succeeded. The closing
    // brace is the start of `held`.
    EXPECT_EQ(installLine(h), u"{ sudo apt-get install gh && gh auth login --web -h github.com -s "
                              u"notifications,read:org"_s +
                                  held);
    EXPECT_EQ(loginLine(h),
              u"{ gh auth login --web -h github.com -s notifications,read:org"_s + held);
    EXPECT_EQ(refreshLine(h),
              u"{ gh auth refresh -h github.com -s notifications,read:org"_s + held);
    // Asks for the user scope alone, not for the two the other lines name.
    EXPECT_EQ(billingLine(h), u"{ gh auth refresh -h github.com -s user"_s + held);
}

TEST(SignIn, RealGhSignedOut) {
    const QString gh = chooseGhPath();
    // The path of a program that just fails stands for no gh found.
    if (gh == u"/usr/bin/false"_s) GTEST_SKIP() << "gh is not installed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    test::EnvScope env;
    // An empty home and config folder keep the sign-in of whoever runs the tests out of the
    // answer.
    env.set("HOME", QFile::encodeName(home.path()));
    env.set("GH_CONFIG_DIR", QFile::encodeName(home.path() + u"/gh"_s));
    // gh takes a token from these variables before its stored sign-in, and GH_HOST would change
    // the host it asks about.
    for (const char* name :
         {"GH_TOKEN", "GITHUB_TOKEN", "GH_ENTERPRISE_TOKEN", "GITHUB_ENTERPRISE_TOKEN", "GH_HOST"})
        env.unset(name);

    // ok starts as true so that the check for false below can pass only if the callback has set
    // it.
    bool done = false, ok = true;
    QString output;
    // The callback fills the three locals by reference, and done is set last. Nothing may read the
    // others until the wait below has seen it.
    runOut(gh, {u"auth"_s, u"status"_s}, std::nullopt, [&](bool success, QString text) {
        ok = success;
        output = text;
        done = true;
    });
    ASSERT_TRUE(test::waitFor([&] { return done; }, 30000));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(output.isEmpty()) << "the message comes on standard error";
    // The same texts are expected as for the signed-out sample, so a change in gh's wording that
    // matters shows up here.
    const GhAuth auth = readGhAuth(ok, output);
    EXPECT_EQ(auth.status.text, notYet) << output.toStdString();
    EXPECT_EQ(auth.scopes.text, u"-"_s);
    EXPECT_EQ(readTokenScopes(ok, output).text, u"알 수 없음"_s);
}

} // namespace
} // namespace quill
