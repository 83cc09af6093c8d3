/*
 * Checks the functions behind repository access without opening a form: whether an invitation may
 * go out, the argument lists for the GitHub calls, the messages shown afterwards, and the lists
 * and default choices drawn from a feed. The user is mina throughout, so a repository under that
 * login is shown by its short name, "app", while team/web keeps its owner. The last test needs a
 * window, and takes a fake one that records what it was asked to flash and collect. Expected texts
 * are Korean, with one passage switched to English.
 */
#include "events.h"
#include "fakewindow.h"
#include "language.h"
#include "team/access.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

const QStringList admin{u"team/web"_s, u"mina/app"_s};

// Rows without a note must pass. The length limit is tried on both sides, 39 and 40 letters, and
// the position of the signs matters: a hyphen may end a login but not begin it, and an underscore
// may stand inside but not in front.
TEST(Invite, ChecksInOrder) {
    const QString loginNote = u"GitHub 아이디를 확인해 줘 (영문·숫자·하이픈·밑줄, 39자 이내)"_s;
    struct Case {
        QString login;
        QString repo;
        Opt<QString> note;
    } cases[] = {
        {u"a"_s, u"team/web"_s, std::nullopt},
        {QString(39, u'a'), u"team/web"_s, std::nullopt},
        {u"octo-"_s, u"team/web"_s, std::nullopt},
        {u"o-c-t-o"_s, u"mina/app"_s, std::nullopt},
        {QString(40, u'a'), u"team/web"_s, loginNote},
        {u"-octo"_s, u"team/web"_s, loginNote},
        {u"mona_acme"_s, u"team/web"_s, std::nullopt},
        {u"_octo"_s, u"team/web"_s, loginNote},
        {u"octo.cat"_s, u"team/web"_s, loginNote},
        {u""_s, u"team/web"_s, loginNote},
        {u"octo cat"_s, u"team/web"_s, loginNote},
        {u"mina"_s, u"team/web"_s, u"나 자신은 초대할 수 없음"_s},
        {u"MiNa"_s, u"team/web"_s, u"나 자신은 초대할 수 없음"_s},
        // The login is checked before the repository.
        {u"octo.cat"_s, u"x/y"_s, loginNote},
        {u"octocat"_s, u"x/y"_s, u"저장소를 골라 줘"_s},
        {u"octocat"_s, u""_s, u"저장소를 골라 줘"_s},
    };
    // The user's own login is mina, so the row with MiNa shows that the comparison with oneself
    // ignores letter case.
    for (const Case& c : cases)
        EXPECT_EQ(inviteProblem(c.login, c.repo, u"mina"_s, admin), c.note)
            << c.login.toStdString();
}

TEST(Invite, CommandLinesAndMessages) {
    EXPECT_EQ(accountArgs(u"octocat"_s), QStringList{u"users/octocat"_s});
    EXPECT_EQ(collaboratorArgs(u"team/web"_s, u"octocat"_s, u"maintain"_s),
              (QStringList{u"api"_s, u"-X"_s, u"PUT"_s, u"repos/team/web/collaborators/octocat"_s,
                           u"-f"_s, u"permission=maintain"_s}));
    // Any answer is an invitation; none is a permission change.
    EXPECT_EQ(test::shown(invitedMessage(u"octocat"_s, u"team/web"_s, u"push"_s, u"{\"id\":1}"_s,
                                         u"mina"_s)),
              u"octocat 에게 team/web 초대를 보냄 (쓰기) · 수락하면 구성원으로 보임"_s);
    // Empty output is what tells a changed permission from a new invitation. The wording depends
    // on that alone, not on the permission asked for.
    EXPECT_EQ(
        test::shown(invitedMessage(u"octocat"_s, u"mina/app"_s, u"admin"_s, QString(), u"mina"_s)),
        u"octocat 의 app 권한을 관리 로 맞춤"_s);

    EXPECT_EQ(initialRepo(admin, u"mina/app"_s), u"mina/app"_s);
    // Not administered: the first in feed order, unsorted.
    EXPECT_EQ(initialRepo(admin, u"other/lib"_s), u"team/web"_s);
    // With no wish at all the result is the same as for a repository that is not in the list.
    EXPECT_EQ(initialRepo(admin, std::nullopt), u"team/web"_s);
}

TEST(Access, SharedRepositories) {
    const Opt<Feed> feed = test::teamFeed();
    // other/lib is the member's but not administered by the user.
    EXPECT_EQ(sharedRepos(feed, u"jun"_s),
              (QList<SharedRepo>{{u"mina/app"_s, u"push"_s}, {u"team/web"_s, u"write"_s}}));
    EXPECT_EQ(test::shown(permLines(sharedRepos(feed, u"jun"_s), u"mina"_s)),
              u"app · 지금 쓰기\nteam/web · 지금 쓰기"_s);
    // No shared repository gives an empty list, not an error; the forms turn that into their own
    // warning.
    EXPECT_TRUE(sharedRepos(feed, u"lee"_s).isEmpty());
    EXPECT_TRUE(sharedRepos(feed, u"guest"_s).isEmpty());

    // Upper case sorts before lower case.
    Feed f;
    f.admin_repos = QStringList{u"a/b"_s, u"A/z"_s, u"a/a"_s};
    // The words differ per repository so that a permission attached to the wrong name would be
    // possible to tell apart, but only the order is compared here. By character code A is 65 and a
    // is 97, so A/z leads, then a/a and a/b.
    f.member_repos = QMap<QString, StrMap>{
        {u"x"_s, {{u"a/b"_s, u"pull"_s}, {u"A/z"_s, u"push"_s}, {u"a/a"_s, u"admin"_s}}}};
    EXPECT_EQ(repoNames(sharedRepos(f, u"x"_s)), (QStringList{u"A/z"_s, u"a/a"_s, u"a/b"_s}));
}

// Both spellings of a level, such as pull and read or push and write, lead to one index. An
// unknown word, an empty one and a missing one all fall back to 2, the place of push.
TEST(Access, InitialPermission) {
    struct Case {
        Opt<QString> word;
        int index;
    } cases[] = {
        {u"pull"_s, 0},     {u"read"_s, 0},  {u"triage"_s, 1}, {u"push"_s, 2}, {u"write"_s, 2},
        {u"maintain"_s, 3}, {u"admin"_s, 4}, {u"owner"_s, 2},  {u""_s, 2},     {std::nullopt, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(permIndex(c.word), c.index) << c.word.value_or(u"none"_s).toStdString();
}

TEST(Access, RemoveAndCancel) {
    EXPECT_EQ(removeArgs(u"team/web"_s, u"jun"_s),
              (QStringList{u"api"_s, u"-X"_s, u"DELETE"_s, u"repos/team/web/collaborators/jun"_s}));
    EXPECT_EQ(test::shown(removedMessage(u"jun"_s, u"mina/app"_s, u"mina"_s)),
              u"jun 을 app 에서 내보냄"_s);
    EXPECT_EQ(test::shown(permChangedMessage(u"jun"_s, u"team/web"_s, u"triage"_s, u"mina"_s)),
              u"jun · team/web 권한을 분류 로 바꿈"_s);

    const Invite pending{11, u"guest"_s, u"team/web"_s, u"push"_s, {}, false};
    const Invite expired{12, u"guest"_s, u"mina/app"_s, u"admin"_s, {}, true};
    // An invitation with no permission and no expiry mark still gets a line. The permission's
    // place stays empty, which leaves the two spaces before the number in the expected text.
    const Invite bare{13, u"guest"_s, u"team/web"_s, {}, {}, {}};
    EXPECT_EQ(inviteLine(pending, u"mina"_s), u"team/web · 쓰기 (#11)"_s);
    EXPECT_EQ(inviteLine(expired, u"mina"_s), u"app · 관리 · 만료 (#12)"_s);
    EXPECT_EQ(inviteLine(bare, u"mina"_s), u"team/web ·  (#13)"_s);
    // The path is built from the invitation's own repository and number, so an expired one is
    // cancelled in the same way as a pending one.
    EXPECT_EQ(cancelArgs(expired),
              (QStringList{u"api"_s, u"-X"_s, u"DELETE"_s, u"repos/mina/app/invitations/12"_s}));
    EXPECT_EQ(test::shown(cancelledMessage(u"guest"_s, u"mina/app"_s, u"mina"_s)),
              u"guest 의 app 초대를 취소함"_s);

    test::English en(R"({"쓰기": "Write", "관리": "Admin", " · 만료": " · expired"})");
    EXPECT_EQ(inviteLine(pending, u"mina"_s), u"team/web · Write (#11)"_s);
    EXPECT_EQ(inviteLine(expired, u"mina"_s), u"app · Admin · expired (#12)"_s);
}

TEST(Access, WarnsWithoutAdministeredRepositories) {
    test::FakeTeamWindow host;
    EXPECT_EQ(adminReposOrWarn(&host), (QStringList{u"team/web"_s, u"mina/app"_s}));
    EXPECT_TRUE(host.flashes.isEmpty());

    // The second list is not empty but holds just a malformed name. It must count as having no
    // repository, with the same warning and the same request for new team data.
    for (const QStringList& list : {QStringList(), QStringList{u"../x"_s}}) {
        host.flashes.clear();
        host.collects.clear();
        host.snap.feed->admin_repos = list;
        EXPECT_EQ(adminReposOrWarn(&host), std::nullopt);
        EXPECT_EQ(host.flashes,
                  QStringList{u"내가 관리자인 저장소 목록을 아직 못 받음 · 잠시 뒤 다시"_s});
        EXPECT_EQ(host.collects, QStringList{u"team"_s});
    }
    // Without a feed there is no list to read at all, and the answer is again no value instead of
    // a crash.
    host.snap.feed.reset();
    EXPECT_EQ(adminReposOrWarn(&host), std::nullopt);
}

} // namespace
} // namespace quill
