/*
 * Tests how a GitHub address becomes a thread reference, which repository names are accepted, and
 * how an address becomes a key for comparing threads. The tables put addresses or names beside the
 * expected result, with an empty result for anything that names no thread. Paired checks keep
 * related functions in step: the yes-or-no test with the full parser, and the owner rule with the
 * login rule.
 */
#include "feed/threadref.h"

#include "foundation/process.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace quill {

// GoogleTest finds this printer through the namespace of ThreadRef, so it has to stand in quill
// itself. Inside the unnamed namespace below, the lookup by argument type would miss it and
// failures would print raw bytes.
void PrintTo(const ThreadRef& r, std::ostream* os) {
    *os << r.repo.toStdString() << " #" << r.number << (r.isPR ? " pull" : " issue");
}

namespace {

TEST(ThreadRefTest, Addresses) {
    // The number must fit a signed 64-bit integer: 9223372036854775807 is the largest accepted,
    // and one more gives no result instead of a wrapped value. Leading zeros vanish, so 0042 is
    // 42, while the repository keeps its capitals. Host and path words are matched with exact
    // case, and the dot in the host is a real dot, as githubXcom shows.
    struct Case {
        QString address;
        Opt<ThreadRef> want;
    } cases[] = {
        {u"https://github.com/o/r/pull/12#discussion_r1"_s, ThreadRef{u"o/r"_s, 12, true}},
        {u"https://github.com/o/r/issues/7/"_s, ThreadRef{u"o/r"_s, 7, false}},
        // The scheme plays no part; neither does what follows the number.
        {u"http://github.com/o/r/pull/3/files"_s, ThreadRef{u"o/r"_s, 3, true}},
        {u"see github.com/o/r/issues/9 please"_s, ThreadRef{u"o/r"_s, 9, false}},
        {u"https://github.com/Owner/Repo/pull/0042"_s, ThreadRef{u"Owner/Repo"_s, 42, true}},
        {u"https://github.com/o/r/pull/9223372036854775807"_s,
         ThreadRef{u"o/r"_s, 9223372036854775807LL, true}},
        {u"https://github.com/o/r/pull/9223372036854775808"_s, std::nullopt},
        {u"https://github.com/o/r/pulls/12"_s, std::nullopt},
        {u"https://github.com/o/r/commit/abc"_s, std::nullopt},
        {u"https://github.com/o/r/Pull/12"_s, std::nullopt},
        {u"https://GITHUB.COM/o/r/pull/12"_s, std::nullopt},
        {u"https://githubXcom/o/r/pull/12"_s, std::nullopt},
        {u"https://github.com/o/../pull/1"_s, std::nullopt},
        {u"https://github.com/o/r..x/pull/1"_s, std::nullopt},
        {u"https://github.com/o/r b/pull/1"_s, std::nullopt},
        {u"https://github.com/o/ř/pull/1"_s, std::nullopt},
        // A line feed inside the repository part is no repository.
        {u"https://github.com/o/r\n/pull/1"_s, std::nullopt},
        {u"https://github.com/o/r/pull/"_s, std::nullopt},
        // Digits of other scripts are not a number.
        {u"https://github.com/o/r/pull/١٢"_s, std::nullopt},
        {u"https://github.com/a/b/c/pull/1"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(threadRef(c.address), c.want) << qPrintable(c.address);
        // Both functions run on each address, so a quick check can never promise a thread that the
        // parser then fails to deliver.
        EXPECT_EQ(hasThreadRef(c.address), c.want.has_value()) << qPrintable(c.address);
    }
}

TEST(ThreadRefTest, RepositoryGuard) {
    // The lengths are tested on both sides of their limits: 39 and 40 characters for the owner,
    // 100 and 101 for the name. Owner and name follow different rules: ".github" is fine as a
    // name, but a dot in the owner is not. A trailing line feed is refused too, which a pattern
    // ending in "$" could let through.
    struct Case {
        QString repo;
        bool ok;
    } cases[] = {
        {u"o/r"_s, true},
        {u"My-Org/repo_1.x"_s, true},
        {u"o/.github"_s, true},
        {u"mona_acme/r"_s, true},
        {u"o/r-"_s, true},
        {QString(39, u'o') + u"/r"_s, true},
        {QString(40, u'o') + u"/r"_s, false},
        {u"o/"_s + QString(100, u'r'), true},
        {u"o/"_s + QString(101, u'r'), false},
        {u"o/r\n"_s, false},
        {u"o/r/x"_s, false},
        {u"o/"_s, false},
        {u"/r"_s, false},
        {u"/"_s, false},
        {u"o..x/r"_s, false},
        {u"o/.."_s, false},
        {u"o/a..b"_s, false},
        {u"o/r "_s, false},
        {u"o/r\u00e9"_s, false},
        {u""_s, false},
        // Owners and names may not start with "-" or be "." or "..".
        {u"./x"_s, false},
        {u"../x"_s, false},
        {u"x/."_s, false},
        {u"-x/y"_s, false},
        {u"x/-y"_s, false},
        {u"-/-"_s, false},
        // An owner is a login: no "." in it, and it starts with a letter or digit.
        {u"a.b/r"_s, false},
        {u"_/_"_s, false},
        {u"_acme/r"_s, false},
        {u"a_/r"_s, true},
        {u"9-_/r"_s, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(threadRefRepoOK(c.repo), c.ok) << qPrintable(c.repo);
    // The owner part follows the login rule exactly.
    for (const QString& owner : {u"_"_s, u"_x"_s, u"-x"_s, u"x_"_s, u"x-"_s, u"x.y"_s, u"x y"_s,
                                 u"0"_s, QString(39, u'a'), QString(40, u'a'), u""_s})
        EXPECT_EQ(threadRefRepoOK(owner + u"/r"_s), validLogin(owner)) << qPrintable(owner);
}

TEST(ThreadRefTest, KeysLowerTheRepositoryAndDropLeadingZeros) {
    // The first two addresses differ in capitals, leading zeros, kind and tail, yet share the key
    // owner/repo#42. Leaving the kind out is sound because GitHub numbers issues and pull requests
    // of a repository in one sequence. A local path or a commit has no key.
    struct Case {
        QString url;
        Opt<QString> key;
    } cases[] = {
        {u"https://github.com/Owner/Repo/pull/0042/files"_s, u"owner/repo#42"_s},
        {u"https://github.com/owner/repo/issues/42#issuecomment-1"_s, u"owner/repo#42"_s},
        {u"https://github.com/owner/repo/commit/42"_s, std::nullopt},
        {u"/Users/me/src/repo"_s, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(threadKey(c.url), c.key) << qPrintable(c.url);
}

} // namespace
} // namespace quill
