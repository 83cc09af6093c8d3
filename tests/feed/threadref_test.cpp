#include "feed/threadref.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(ThreadRefs, AddressesAndRepositories) {
    struct Case {
        const char* address;
        Opt<ThreadRef> want;
    } cases[] = {
        {"https://github.com/o/r/pull/12#discussion_r1", ThreadRef{u"o/r"_s, 12, true}},
        {"https://github.com/o/r/issues/7/", ThreadRef{u"o/r"_s, 7, false}},
        {"http://github.com/Team/App/pull/3", ThreadRef{u"Team/App"_s, 3, true}},
        {"https://github.com/o/r/pulls/12", std::nullopt},
        {"https://github.com/o/../pull/1", std::nullopt},
        {"https://github.com/o/r+x/pull/1", std::nullopt},
        {"https://github.com/o/r/pull/99999999999999999999", std::nullopt},
        {"https://GitHub.com/o/r/pull/1", std::nullopt},
        {"https://example.com/o/r/pull/1", std::nullopt},
        {"https://github.com/o/r\n/pull/1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(threadRef(QString::fromUtf8(c.address)), c.want) << c.address;

    struct Repo {
        const char* repo;
        bool ok;
    } repos[] = {
        {"o/r", true},    {"Team_1/a.b-c", true}, {"o/r\n", false}, {"o\n/r", false},
        {"\no/r", false}, {"o/r/x", false},       {"o/..", false},  {"o/", false},
    };
    for (const Repo& r : repos)
        EXPECT_EQ(threadRefRepoOK(QString::fromUtf8(r.repo)), r.ok) << r.repo;
}

} // namespace
} // namespace quill
