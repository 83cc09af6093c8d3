/*
 * Covers the work card in two halves. The first turns the feed, the user's login and a project
 * into sorted lines and a note with the overall share, with no widget involved. The second builds
 * the card from a finished summary and hands a picked login on to the host. The card can outlive
 * that host, so a pick has to cope with its absence.
 */
#include "gridhost_fake.h"
#include "kit/charts.h"
#include "team/workcard.h"
#include "team/workcardview.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

WorkItem workItem(const QString& repo, const QString& state) {
    WorkItem w;
    w.repo = repo;
    w.state = state;
    return w;
}

// Members and report are given apart because a line needs both: a login that is a member or the
// user, and an entry in the report. A member without an entry gets no line.
Feed feedWith(const QStringList& members, const QMap<QString, MemberWork>& people) {
    Feed f;
    f.members = members;
    f.work = WorkInfo{u"2024-05-01"_s, people};
    return f;
}

TEST(WorkSummary, LinesAndNote) {
    // The note adds up the lines. In the second case that is 0+4+1 of 9+4+4, or 5/17, which is
    // 29.4 and shows as 29%; amy comes before zed because both have a total of 4. In the last case
    // the stored 9 of 9 gives way to a recount of the two items in o/a.
    struct Case {
        const char* name;
        Opt<Feed> feed;
        QString me;
        Opt<QString> project;
        QList<WorkLine> lines;
        QString note;
    } cases[] = {
        {"no feed", std::nullopt, u"me"_s, std::nullopt, {}, QString()},
        {"most work first, equal totals by login",
         feedWith({u"zed"_s, u"amy"_s, u"bo"_s},
                  {{u"zed"_s, {4, 1, {}}}, {u"amy"_s, {4, 4, {}}}, {u"bo"_s, {9, 0, {}}}}),
         u"me"_s,
         std::nullopt,
         {{u"bo"_s, 0, 9}, {u"amy"_s, 4, 4}, {u"zed"_s, 1, 4}},
         u"5/17 완료 · 29%"_s},
        {"a total of 0 still gets a line and adds nothing",
         feedWith({u"amy"_s, u"bo"_s}, {{u"amy"_s, {0, 0, {}}}, {u"bo"_s, {3, 2, {}}}}),
         u"me"_s,
         std::nullopt,
         {{u"bo"_s, 2, 3}, {u"amy"_s, 0, 0}},
         u"2/3 완료 · 67%"_s},
        {"nothing assigned: empty note",
         feedWith({u"amy"_s}, {{u"amy"_s, {0, 0, {}}}}),
         u"me"_s,
         std::nullopt,
         {{u"amy"_s, 0, 0}},
         QString()},
        {"the user's own work is a line like any other",
         feedWith({u"amy"_s}, {{u"amy"_s, {1, 1, {}}}, {u"me"_s, {2, 1, {}}}}),
         u"me"_s,
         std::nullopt,
         {{u"me"_s, 1, 2}, {u"amy"_s, 1, 1}},
         u"2/3 완료 · 67%"_s},
        {"not signed in: no line of the user",
         feedWith({u"amy"_s}, {{u"amy"_s, {1, 1, {}}}, {u""_s, {2, 1, {}}}}),
         QString(),
         std::nullopt,
         {{u"amy"_s, 1, 1}},
         u"1/1 완료 · 100%"_s},
        {"the user listed among the members counts once",
         feedWith({u"me"_s, u"amy"_s}, {{u"me"_s, {2, 1, {}}}}),
         u"me"_s,
         std::nullopt,
         {{u"me"_s, 1, 2}},
         u"1/2 완료 · 50%"_s},
        {"recounted in the project",
         feedWith({u"amy"_s}, {{u"amy"_s,
                                {9,
                                 9,
                                 {workItem(u"o/a"_s, u"closed"_s), workItem(u"o/b"_s, u"closed"_s),
                                  workItem(u"o/a"_s, u"open"_s)}}}}),
         u"me"_s,
         u"o/a"_s,
         {{u"amy"_s, 1, 2}},
         u"1/2 완료 · 50%"_s},
    };
    for (const Case& c : cases) {
        const WorkSummary s = workSummary(c.feed, c.me, c.project);
        EXPECT_EQ(s.lines, c.lines) << c.name;
        EXPECT_EQ(s.note, c.note) << c.name;
    }
}

// 1/200 is exactly half a percent and becomes 1%, 1/8 is 12.5 and becomes 13%. A total of 0 gives
// an empty note, so there is no share to work out.
TEST(WorkSummary, NoteRoundsHalvesAwayFromZero) {
    struct Case {
        qint64 done, total;
        QString note;
    } cases[] = {
        {1, 200, u"1/200 완료 · 1%"_s}, {1, 3, u"1/3 완료 · 33%"_s}, {2, 3, u"2/3 완료 · 67%"_s},
        {1, 8, u"1/8 완료 · 13%"_s},    {0, 5, u"0/5 완료 · 0%"_s},  {0, 0, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workNote(c.done, c.total), c.note) << c.done << "/" << c.total;
}

TEST(WorkCardView, LinesNoteAndPick) {
    test::FakeGridHost host;
    // Written by hand, note included: the card shows what it is given and works nothing out
    // itself.
    const WorkSummary s{{{u"bo"_s, 0, 9}, {u"amy"_s, 4, 4}}, u"4/13 완료 · 31%"_s};
    // The test owns the card and deletes it through the pointer.
    std::unique_ptr<WorkCard> card(workCard(320, s, &host));
    EXPECT_EQ(card->width(), 320);
    EXPECT_EQ(card->lines(), (QList<WorkCard::Line>{{u"bo"_s, 0, 9}, {u"amy"_s, 4, 4}}));
    EXPECT_EQ(card->note(), s.note);
    // An unset handler can't be called, so the test stops here if the card came without one.
    ASSERT_TRUE(card->onPick);
    card->onPick(u"amy"_s);
    EXPECT_EQ(host.calls, QStringList{u"showProfile amy"_s});

    // Once the window is gone a pick does nothing.
    auto gone = std::make_unique<test::FakeGridHost>();
    // This card is made while its host still exists and is then left without it, so the handler
    // has to notice by itself that the host has gone.
    std::unique_ptr<WorkCard> orphan(workCard(320, s, gone.get()));
    gone.reset();
    orphan->onPick(u"amy"_s);
}

} // namespace
} // namespace quill
