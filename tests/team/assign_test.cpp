/*
 * Checks the functions for handing work to someone: which repositories and people are offered,
 * whether the entries will do, and the calls and texts that follow. It covers both a new issue and
 * adding an assignee to an existing one. The shared feed has mina as the user and bo, jun and lee
 * as members, with different repositories each, so the expected lists show who belongs where.
 * Nothing is sent; the functions are compared by their results alone.
 */
#include "fakes.h"
#include "language.h"
#include "team/assign.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The list is sorted by name, then the project is moved to the front if it is in it. For team/web
// that gives team/web, mina/app, other/lib; the unknown x/y changes nothing and is not added.
TEST(Assign, Repositories) {
    const Opt<Feed> feed = test::teamFeed();
    const QString me = u"mina"_s;
    struct Case {
        const char* what;
        QString login;
        Opt<QString> project;
        QStringList repos;
    } cases[] = {
        {"the user: everything", me, std::nullopt, {u"mina/app"_s, u"other/lib"_s, u"team/web"_s}},
        {"project first", me, u"team/web"_s, {u"team/web"_s, u"mina/app"_s, u"other/lib"_s}},
        {"project elsewhere", me, u"x/y"_s, {u"mina/app"_s, u"other/lib"_s, u"team/web"_s}},
        {"a member: their own", u"bo"_s, std::nullopt, {u"team/web"_s}},
        {"the malformed left out",
         u"jun"_s,
         u"other/lib"_s,
         {u"other/lib"_s, u"mina/app"_s, u"team/web"_s}},
        {"no entry", u"zed"_s, std::nullopt, {}},
        {"letter case matters", u"JUN"_s, std::nullopt, {}},
    };
    // The user gets every repository of the feed, anyone else just those listed under exactly that
    // login, so JUN finds nothing where jun finds three.
    for (const Case& c : cases)
        EXPECT_EQ(assignableRepos(feed, me, c.login, c.project), c.repos) << c.what;
}

TEST(Assign, Opening) {
    const Opt<Feed> feed = test::teamFeed();
    // The three optional arguments are the person, the repository asked for and the current
    // project. With no person given, the user is chosen and also heads the list of people.
    AssignStart s = assignStart(feed, u"mina"_s, std::nullopt, std::nullopt, u"team/web"_s);
    EXPECT_EQ(s.people, (QStringList{u"mina"_s, u"bo"_s, u"jun"_s, u"lee"_s}));
    EXPECT_EQ(s.person, u"mina"_s);
    EXPECT_EQ(s.repos, (QStringList{u"team/web"_s, u"mina/app"_s, u"other/lib"_s}));
    EXPECT_EQ(s.warning, std::nullopt);

    // The asked-for repository goes before the project.
    s = assignStart(feed, u"mina"_s, u"jun"_s, u"mina/app"_s, u"team/web"_s);
    EXPECT_EQ(s.person, u"jun"_s);
    EXPECT_EQ(s.repos, (QStringList{u"mina/app"_s, u"team/web"_s, u"other/lib"_s}));

    // The person was named but shares nothing with the user, so the warning is about that person.
    s = assignStart(feed, u"mina"_s, u"zed"_s, std::nullopt, std::nullopt);
    EXPECT_EQ(test::shown(s.warning), u"zed 와 함께하는 저장소가 없음 · 먼저 저장소에 초대"_s);
    // With neither a feed nor a login there is nobody to name, so the warning is about the list
    // itself.
    s = assignStart(std::nullopt, QString(), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(s.warning, u"구성원 목록을 아직 못 받음 · 잠시 뒤 다시"_s);
}

// Rows with several faults fix the order of the checks: person, repository, title, date. An empty
// title with a badly written date gets the note about the title, and a repository the person is
// not in is reported before the empty title.
TEST(Assign, Checks) {
    const QStringList repos{u"team/web"_s};
    struct Case {
        // The date may be left out. If given, it needs the right shape in plain digits, so
        // full-width ones are refused, and must then be a real day: 29 February passes in 2028, a
        // leap year, but not in 2026.
        QString who, repo, title, due;
        Opt<QString> note;
    } cases[] = {
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u""_s, std::nullopt},
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u"2026-12-20"_s, std::nullopt},
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u"2028-02-29"_s, std::nullopt},
        // The right shape, but no such day.
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u"2026-13-45"_s, u"없는 날짜 · 2026-13-45"_s},
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u"2026-02-31"_s, u"없는 날짜 · 2026-02-31"_s},
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u"2026-02-29"_s, u"없는 날짜 · 2026-02-29"_s},
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u"2026-04-31"_s, u"없는 날짜 · 2026-04-31"_s},
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u"2026-00-10"_s, u"없는 날짜 · 2026-00-10"_s},
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u"0000-01-01"_s, u"없는 날짜 · 0000-01-01"_s},
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u"2026/12/20"_s, u"기한은 2026-12-20 처럼"_s},
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u"2026-1-2"_s, u"기한은 2026-12-20 처럼"_s},
        {u"bo"_s, u"team/web"_s, u"Fix"_s, u"２０２６-12-20"_s, u"기한은 2026-12-20 처럼"_s},
        {u"bo"_s, u"team/web"_s, u""_s, u"2026/12/20"_s, u"할 일을 적어 줘"_s},
        {u"bo"_s, u"mina/app"_s, u""_s, u""_s, u"bo 는 app 구성원이 아님 · 먼저 저장소에 초대"_s},
        {u"bo"_s, u"a/../b"_s, u"Fix"_s, u""_s, u"저장소를 골라 줘"_s},
        {u"bo"_s, u""_s, u"Fix"_s, u""_s, u"저장소를 골라 줘"_s},
        {u""_s, u"team/web"_s, u"Fix"_s, u""_s, u"맡을 사람을 골라 줘"_s},
        {u"b.o"_s, u"x"_s, u""_s, u""_s, u"맡을 사람을 골라 줘"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::shown(assignProblem(c.who, c.repo, c.title, c.due, repos, u"mina"_s)),
                  c.note)
            << c.who.toStdString() << ' ' << c.repo.toStdString() << ' ' << c.due.toStdString();
}

TEST(Assign, IssueText) {
    // Either part may be missing. The blank line appears only between two parts, so a date or a
    // text alone gets no stray line breaks.
    EXPECT_EQ(issueBody(u""_s, u""_s), u""_s);
    EXPECT_EQ(issueBody(u""_s, u"Do it"_s), u"Do it"_s);
    EXPECT_EQ(issueBody(u"2026-12-20"_s, u""_s), u"기한: 2026-12-20"_s);
    EXPECT_EQ(issueBody(u"2026-12-20"_s, u"Do it"_s), u"기한: 2026-12-20\n\nDo it"_s);

    // No method is named because gh api switches to POST once fields are given. The body field is
    // sent even when it is empty.
    EXPECT_EQ(issueArgs(u"team/web"_s, u"Retry"_s, u""_s, u"bo"_s),
              (QStringList{u"api"_s, u"repos/team/web/issues"_s, u"-f"_s, u"title=Retry"_s, u"-f"_s,
                           u"body="_s, u"-f"_s, u"assignees[]=bo"_s}));
    EXPECT_EQ(issueNumber(QString::fromUtf8(test::readFixture(u"team/issue_created.json"_s))), 57);
    // Output that cannot be parsed, that is not an object, or whose number is a string gives 0 in
    // place of an error. The message then simply reads #0.
    EXPECT_EQ(issueNumber(u"not json"_s), 0);
    EXPECT_EQ(issueNumber(u"[1]"_s), 0);
    EXPECT_EQ(issueNumber(u"{\"number\": \"5\"}"_s), 0);
    EXPECT_EQ(test::shown(assignedMessage(u"bo"_s, u"mina/app"_s, 0, u"mina"_s)),
              u"bo 에게 맡김 · app #0"_s);
}

TEST(Assign, ExistingItems) {
    const Opt<Feed> feed = test::teamFeed();
    // Only people who have this repository are offered, with the user first: lee is missing for
    // team/web, and bo for other/lib.
    EXPECT_EQ(assignCandidates(feed, u"mina"_s, u"team/web"_s),
              (QStringList{u"mina"_s, u"bo"_s, u"jun"_s}));
    EXPECT_EQ(assignCandidates(feed, u"mina"_s, u"other/lib"_s),
              (QStringList{u"mina"_s, u"jun"_s, u"lee"_s}));
    // A repository that nobody in the feed has gives no candidates, not even the user.
    EXPECT_TRUE(assignCandidates(feed, u"mina"_s, u"x/y"_s).isEmpty());

    // The method is named here, unlike for a new issue, and the person goes in as a list entry,
    // which the brackets in the field name stand for.
    EXPECT_EQ(assigneeArgs(u"team/web"_s, 7, u"bo"_s),
              (QStringList{u"api"_s, u"-X"_s, u"POST"_s, u"repos/team/web/issues/7/assignees"_s,
                           u"-f"_s, u"assignees[]=bo"_s}));
    // The limit of 80 applies to the reason alone; the Korean text in front is not counted, so 100
    // letters become 80 after it.
    EXPECT_EQ(test::shown(assignFailedMessage(QString(100, u'x'))),
              u"맡기지 못함 · "_s + QString(80, u'x'));
    EXPECT_EQ(test::shown(assignFailedMessage(u"HTTP 422"_s)), u"맡기지 못함 · HTTP 422"_s);
}

} // namespace
} // namespace quill
