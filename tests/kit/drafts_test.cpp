/*
 * Checks the two halves of keeping unsent form text: deciding whether a closed form holds anything
 * worth keeping, and storing the result under a key. The decision yields either a draft or
 * nothing, and storing nothing under a key removes what was there.
 */
#include "kit/drafts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(Drafts, WhatIsWorthKeeping) {
    // The comparison is with the form as it opened, not with an empty one, so clearing a prefilled
    // title counts as a change.
    const Draft opened{{u"title"_s, u"Fix"_s}, {u"body"_s, u""_s}};
    const struct {
        const char* what;
        Draft now;
        Opt<Draft> kept;
    } cases[] = {
        {"untouched", opened, std::nullopt},
        {"typed into the area",
         {{u"title"_s, u"Fix"_s}, {u"body"_s, u"why"_s}},
         Draft{{u"title"_s, u"Fix"_s}, {u"body"_s, u"why"_s}}},
        {"a prefilled field cleared",
         {{u"title"_s, u""_s}, {u"body"_s, u""_s}},
         Draft{{u"title"_s, u""_s}, {u"body"_s, u""_s}}},
        {"typed and put back", {{u"title"_s, u"Fix"_s}, {u"body"_s, u""_s}}, std::nullopt},
        {"only spaces count too",
         {{u"title"_s, u"Fix"_s}, {u"body"_s, u" "_s}},
         Draft{{u"title"_s, u"Fix"_s}, {u"body"_s, u" "_s}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(draftToKeep(opened, c.now), c.kept) << c.what;
}

TEST(Drafts, KeptPerKeyUntilDropped) {
    Drafts d;
    d.keep(u"reply a"_s, Draft{{u"body"_s, u"one"_s}});
    d.keep(u"reply b"_s, Draft{{u"body"_s, u"two"_s}});
    EXPECT_EQ(d.find(u"reply a"_s), (Draft{{u"body"_s, u"one"_s}}));
    EXPECT_EQ(d.find(u"review a"_s), std::nullopt) << "another form of the same item";
    // Closed again untouched: nothing to keep any more.
    d.keep(u"reply a"_s, std::nullopt);
    EXPECT_EQ(d.find(u"reply a"_s), std::nullopt);
    // Both ways of removing are used by now, so the size must be back to zero with no empty entry
    // left behind.
    d.drop(u"reply b"_s);
    EXPECT_EQ(d.size(), 0);
}

} // namespace
} // namespace quill
