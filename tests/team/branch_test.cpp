/*
 * Checks the plain functions behind the branch dialog without a window or a child process: which
 * repositories can be chosen, whether a branch name is accepted, what arguments gh gets, and how
 * its answers become a pull request number or a failure text. Branch checks and lookup answers are
 * tables, so one row stands for one rule. The results are compared as Korean source text; where
 * outside text is set into a message, the expectation wraps it in verbatim or the message goes
 * through test::shown first.
 */
#include "fakes.h"
#include "language.h"
#include "team/branch.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(Branch, Repositories) {
    const Opt<Feed> feed = test::teamFeed();
    // Administered ones and the member's own, once each, sorted.
    EXPECT_EQ(branchRepos(feed, u"jun"_s),
              (QStringList{u"mina/app"_s, u"other/lib"_s, u"team/web"_s}));
    // zed brings no repository of its own, so the two administered ones remain, while jun's list
    // above also has other/lib.
    EXPECT_EQ(branchRepos(feed, u"zed"_s), (QStringList{u"mina/app"_s, u"team/web"_s}));
    EXPECT_TRUE(branchRepos(std::nullopt, u"jun"_s).isEmpty());

    const QStringList repos = branchRepos(feed, u"jun"_s);
    EXPECT_EQ(projectOrFirst(repos, u"team/web"_s), u"team/web"_s);
    // A project outside the list cannot be preselected, so it falls back to the first entry, just
    // as having no project does.
    EXPECT_EQ(projectOrFirst(repos, u"else/where"_s), u"mina/app"_s);
    EXPECT_EQ(projectOrFirst(repos, std::nullopt), u"mina/app"_s);
}

TEST(Branch, Checks) {
    const QStringList repos{u"team/web"_s};
    const QString bad = u"브랜치 이름을 확인해 줘"_s;
    // The rows of 200 and 201 characters sit on either side of the length limit. Two dots are
    // refused both as a whole path segment and inside a name, though single dots, slashes,
    // underscores and hyphens pass.
    struct Case {
        QString repo;
        QString branch;
        // Empty when the pair is accepted, otherwise the note to show.
        Opt<QString> note;
    } cases[] = {
        {u"team/web"_s, u"feat/login.v2_x-y"_s, std::nullopt},
        {u"team/web"_s, QString(200, u'b'), std::nullopt},
        {u"team/web"_s, QString(201, u'b'), bad},
        {u"team/web"_s, u"feat/../main"_s, bad},
        {u"team/web"_s, u"a..b"_s, bad},
        {u"team/web"_s, u"feat login"_s, bad},
        {u"team/web"_s, u"feat:login"_s, bad},
        {u"team/web"_s, u""_s, bad},
        {u"team/web"_s, u"feat/로그인"_s, bad},
        // The repository is checked first.
        {u"team/app"_s, u""_s, u"저장소를 골라 줘"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(branchProblem(c.repo, c.branch, repos), c.note) << c.branch.toStdString();
}

TEST(Branch, CommandLines) {
    // The head filter needs the owner in front of the branch, so the part of team/web before the
    // slash is used a second time: team:feat/login.
    EXPECT_EQ(pullLookupArgs(u"team/web"_s, u"feat/login"_s),
              QStringList{u"repos/team/web/pulls?state=open&head=team:feat/login"_s});
    // The brackets after the field name make gh send a JSON array, here with the one login in it.
    EXPECT_EQ(
        reviewArgs(u"team/web"_s, 41, u"jun"_s),
        (QStringList{u"api"_s, u"-X"_s, u"POST"_s, u"repos/team/web/pulls/41/requested_reviewers"_s,
                     u"-f"_s, u"reviewers[]=jun"_s}));
    // The slash inside release/1.2 goes into the path unescaped.
    EXPECT_EQ(pushArgs(u"team/web"_s, u"release/1.2"_s, u"jun"_s),
              (QStringList{u"api"_s, u"-X"_s, u"POST"_s,
                           u"repos/team/web/branches/release/1.2/protection/restrictions/users"_s,
                           u"-f"_s, u"users[]=jun"_s}));
    // The owner is left out when it is the signed-in user: mina/app becomes app for mina, while
    // team/web below stays whole.
    EXPECT_EQ(test::shown(reviewMessage(u"jun"_s, u"mina/app"_s, 41, u"mina"_s)),
              u"jun 에게 app #41 리뷰를 요청함"_s);
    EXPECT_EQ(test::shown(pushMessage(u"jun"_s, u"team/web"_s, u"main"_s, u"mina"_s)),
              u"jun 이 team/web main 에 push 할 수 있게 함"_s);
}

TEST(Branch, PullLookup) {
    auto doc = [](const char* json) { return Opt<QJsonDocument>(QJsonDocument::fromJson(json)); };
    // The branch and what gh said are kept as they are.
    const QString none =
        verbatim(u"feat/x"_s) + u" 브랜치에 열린 PR 이 없음 · 먼저 PR 을 만들어 줘"_s;
    struct Case {
        const char* what;
        Opt<QJsonDocument> value;
        QString error;
        // Holds a number or a failure text. Both are empty when the answer has the wrong shape and
        // gh gave no error; a well-formed list without a usable number gives the text about no
        // open pull request. So 7.0 counts as 7, but 3.5 and "3" count as no number.
        PullLookup want;
    } cases[] = {
        {"the first of two",
         QJsonDocument::fromJson(test::readFixture(u"team/pulls_two.json"_s)),
         QString(),
         {41, QString()}},
        {"a whole float", doc(R"([{"number": 7.0}])"), QString(), {7, QString()}},
        {"command failed",
         std::nullopt,
         u"HTTP 403: Resource not accessible"_s,
         {std::nullopt, verbatim(u"HTTP 403: Resource not accessible"_s)}},
        {"not JSON", std::nullopt, QString(), {std::nullopt, QString()}},
        {"an object", doc(R"({"number": 3})"), QString(), {std::nullopt, QString()}},
        {"not all objects", doc(R"([{"number": 3}, 4])"), QString(), {std::nullopt, QString()}},
        {"empty", doc("[]"), QString(), {std::nullopt, none}},
        {"no number", doc(R"([{"id": 3}])"), QString(), {std::nullopt, none}},
        {"text number", doc(R"([{"number": "3"}])"), QString(), {std::nullopt, none}},
        {"fraction", doc(R"([{"number": 3.5}])"), QString(), {std::nullopt, none}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readPullLookup(c.value, c.error, u"feat/x"_s), c.want) << c.what;
}

TEST(Branch, PushFailure) {
    const QString rule =
        u"이 브랜치에 push 제한 보호 규칙이 없거나 개인 저장소임 (조직 저장소에서만 됨)"_s;
    EXPECT_EQ(pushFailure(u"gh: Not Found (HTTP 404)"_s), rule);
    EXPECT_EQ(pushFailure(u"HTTP 404: Not Found"_s), rule);
    // The words alone are enough to be recognised, without the status code.
    EXPECT_EQ(pushFailure(u"{\"message\":\"Not Found\"}"_s), rule);
    EXPECT_EQ(pushFailure(u"HTTP 422: Validation Failed"_s),
              verbatim(u"HTTP 422: Validation Failed"_s));
    // No error text stays empty rather than turning into the rule message.
    EXPECT_EQ(pushFailure(QString()), QString());
}

} // namespace
} // namespace quill
