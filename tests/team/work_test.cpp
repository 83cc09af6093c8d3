/*
 * Pins down how the work of one member is taken from the feed. Without a project the stored entry
 * comes back untouched; with one, the items are filtered by repository and the counts made again
 * from what is left. No match gives no value, which is kept apart from an entry whose counts are
 * zero.
 */
#include "team/work.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The other fields keep their defaults; the number is what tells the items apart in the results.
WorkItem workItem(const QString& repo, qint64 n, const QString& state) {
    WorkItem w;
    w.repo = repo;
    w.n = n;
    w.state = state;
    return w;
}

// There is no member list in this feed, so a login is found through the report's people alone.
Feed feedWith(const QMap<QString, MemberWork>& people) {
    Feed f;
    f.work = WorkInfo{u"2024-05-01"_s, people};
    return f;
}

TEST(WorkOf, RecountedForTheProject) {
    // The stored counts are deliberately off: they stand only without a project.
    const MemberWork ann{9,
                         7,
                         {workItem(u"o/a"_s, 1, u"closed"_s), workItem(u"o/b"_s, 2, u"closed"_s),
                          workItem(u"o/a"_s, 3, u"open"_s), workItem(u"o/c"_s, 4, u"Closed"_s)}};
    const MemberWork bob{1, 0, {workItem(u"o/b"_s, 5, u"open"_s)}};
    const Opt<Feed> feed = feedWith({{u"ann"_s, ann}, {u"bob"_s, bob}});

    // An empty total means that no value at all is expected. For ann in o/a, items 1 and 3 remain
    // and one is closed, so the stored 9 and 7 turn into 2 and 1.
    struct Case {
        const char* name;
        QString login;
        Opt<QString> project;
        Opt<qint64> total, done;
        QList<qint64> numbers;
    } cases[] = {
        {"no project: as stored", u"ann"_s, std::nullopt, 9, 7, {1, 2, 3, 4}},
        {"two in the project, one closed", u"ann"_s, u"o/a"_s, 2, 1, {1, 3}},
        {"only exactly \"closed\" is done", u"ann"_s, u"o/c"_s, 1, 0, {4}},
        {"nothing in the project", u"bob"_s, u"o/a"_s, std::nullopt, std::nullopt, {}},
        {"project key compared exactly", u"ann"_s, u"O/A"_s, std::nullopt, std::nullopt, {}},
        {"not a member", u"cy"_s, std::nullopt, std::nullopt, std::nullopt, {}},
        {"login compared exactly", u"Ann"_s, std::nullopt, std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const Opt<MemberWork> w = workOf(feed, c.login, c.project);
        // Ends the test on a mismatch, so the counts below are read just when both sides have
        // them.
        ASSERT_EQ(w.has_value(), c.total.has_value()) << c.name;
        if (!w) continue;
        EXPECT_EQ(w->total, *c.total) << c.name;
        EXPECT_EQ(w->done, *c.done) << c.name;
        QList<qint64> numbers;
        for (const WorkItem& i : w->items)
            numbers << i.n;
        EXPECT_EQ(numbers, c.numbers) << c.name;
    }
}

TEST(WorkOf, NoWorkWithoutAReport) {
    // A feed without a report, as opposed to the report with no people in it further down; both
    // give nothing.
    Feed noWork;
    EXPECT_EQ(workOf(std::nullopt, u"ann"_s, std::nullopt), std::nullopt);
    EXPECT_EQ(workOf(noWork, u"ann"_s, std::nullopt), std::nullopt);
    EXPECT_EQ(workOf(feedWith({}), u"ann"_s, std::nullopt), std::nullopt);
    // A member with an empty entry still has it, as stored.
    EXPECT_EQ(workOf(feedWith({{u"ann"_s, MemberWork{}}}), u"ann"_s, std::nullopt), MemberWork{});
}

} // namespace
} // namespace quill
