#include "fakes.h"
#include "foundation/app.h"
#include "team/roster.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(Roster, MalformedNamesLeftOut) {
    const Opt<Feed> feed = test::teamFeed();
    // "../etc" could climb out of the API path.
    EXPECT_EQ(adminRepos(feed), (QStringList{u"team/web"_s, u"mina/app"_s}));
    EXPECT_EQ(memberRepos(feed, u"jun"_s).keys(),
              (QStringList{u"mina/app"_s, u"other/lib"_s, u"team/web"_s}));
    EXPECT_TRUE(memberRepos(feed, u"nobody"_s).isEmpty());

    // Exact login, letter case included; a repository with ".." dropped.
    QList<qint64> ids;
    for (const Invite& inv : invitesOf(feed, u"guest"_s))
        ids << inv.id;
    EXPECT_EQ(ids, (QList<qint64>{11, 12}));
    EXPECT_TRUE(invitesOf(feed, u"GUEST"_s).isEmpty());

    EXPECT_TRUE(adminRepos(std::nullopt).isEmpty());
    EXPECT_TRUE(invitesOf(std::nullopt, u"guest"_s).isEmpty());
}

TEST(Roster, People) {
    const Opt<Feed> feed = test::teamFeed();
    // The user first, then the members by code point; "ann.x" and "-bad"
    // are no GitHub logins.
    EXPECT_EQ(people(feed, u"mina"_s), (QStringList{u"mina"_s, u"bo"_s, u"jun"_s, u"lee"_s}));
    EXPECT_EQ(people(feed, QString()), (QStringList{u"bo"_s, u"jun"_s, u"lee"_s}));
    EXPECT_TRUE(people(std::nullopt, QString()).isEmpty());
    EXPECT_EQ(people(std::nullopt, u"mina"_s), QStringList{u"mina"_s});
}

TEST(Roster, ProfileAddress) {
    EXPECT_EQ(profileAddress(u"jun-2"_s), u"https://"_s + githubHost() + u"/jun-2"_s);
    for (const QString& bad : {u""_s, u"a/b"_s, u"a b"_s, u"../x"_s, u"x?y"_s, u"-x"_s})
        EXPECT_EQ(profileAddress(bad), std::nullopt) << bad.toStdString();
}

} // namespace
} // namespace quill
