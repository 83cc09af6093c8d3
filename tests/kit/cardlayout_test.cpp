/*
 * Checks where a card's meta line puts its project chip, meta text, time and action pills, how
 * status chips flow into rows, and how a meta text too long for its room is shortened. The tests
 * build a Row, run the layout function on it and compare the result with positions worked out
 * again from the same font helpers, so they do not depend on the widths of one particular font.
 * The global metrics M and the language held by I18n are shared state that the measuring reads.
 * They have to be set before a row is measured, and the tests that change them put the defaults
 * back at their end.
 */
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/cardlayout.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The meta text ends clear of the time's text, and while the pills show,
// the project chip and the meta text end clear of the leftmost pill; in
// both languages, at every text size, with the long English time.
TEST(CardMetaLineTest, TextsKeepAGapBeforeTheTimeAndThePills) {
    // An empty string in pills is a pill without a title, which shows its symbol alone; an empty
    // project or time means that part is absent.
    struct Case {
        const char* name;
        bool english;
        double fs;
        QString project;
        QString meta;
        QString time;
        QStringList pills;
    } cases[] = {
        {"clock, Korean",
         false,
         1.0,
         u"team/api-gateway"_s,
         u"seojun-k · 리뷰 요청"_s,
         u"05:57"_s,
         {u"내 세션"_s, u"답글"_s, u"AI"_s, u""_s}},
        {"English clock and age",
         true,
         1.0,
         u"trondel-team/api-gateway"_s,
         u"seojun-k · Review requested"_s,
         u"5:36 AM · 16h ago"_s,
         {u"My session"_s, u"Reply"_s, u"AI"_s, u""_s}},
        {"short meta, large text",
         true,
         1.1,
         u"trondel-team/infra"_s,
         u"Assigned"_s,
         u"12:30 AM · 21h ago"_s,
         {u"My session"_s, u"AI"_s}},
        {"long meta, small text",
         false,
         0.92,
         u"me/quill"_s,
         u"haneul · acceptEdits 모드로 전환 요청 · 승인 대기 중인 작업 여러 건"_s,
         u"어제 05:57"_s,
         {u"AI"_s}},
        {"no time, no project",
         true,
         1.0,
         u""_s,
         u"Comment · bob · a reasonably long line"_s,
         u""_s,
         {u"Reply"_s}},
    };
    const double W = 432;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Language and font scale come before the row is measured, because text widths depend on
        // both. M is built anew first, so nothing from the previous case is left in it.
        I18n::reset(c.english, QByteArray("{}"));
        M = Metrics{};
        M.fs = c.fs;
        Row row(u"k"_s, c.project, Leading::Symbol{u"bell.fill"_s, SysColor::Blue}, c.meta, u"t"_s);
        for (const QString& p : c.pills)
            row.actions.append({p, u"sparkles"_s, {}});
        const CardMetaLine l = cardMetaLine(row, W, c.time);

        // The time's box is right-aligned to W - 10 and its text inside it.
        EXPECT_EQ(l.timeX + l.timeW, W - 10);
        // A text wider than its box counts as filling the box, hence the min. With a box of 60
        // points and a text of 40, the text starts 20 points right of timeX; with a text of 80 it
        // starts at timeX.
        const double timeText = fittedWidth(c.time, font(10.5));
        const double timeLeft = l.timeX + l.timeW - std::min(l.timeW, timeText);
        EXPECT_GE(timeLeft - (l.metaX + l.metaW), 6);
        if (!c.project.isEmpty()) {
            EXPECT_GT(l.chipW, 0);
            // The chip starts at the text's left edge and the meta text follows 7 points after it.
            // Without a project both the chip and that gap go, so the meta text moves to the left
            // edge.
            EXPECT_EQ(l.metaX, M.textX() + l.chipW + 7);
        } else {
            EXPECT_EQ(l.chipW, 0);
            EXPECT_EQ(l.metaX, M.textX());
        }

        // Pills from W - 8 leftwards, 5 apart.
        ASSERT_EQ(l.pills.size(), c.pills.size());
        // The list of pills runs from right to left. The first ends at 432 - 8 = 424; if it were
        // 40 wide it would start at 384, and the next would end at 379.
        double right = W - 8;
        for (const auto& [x, w] : l.pills) {
            EXPECT_EQ(x + w, right);
            right = x - 5;
        }
        // pillsMinX already includes the gap of 5 to the left of the last pill, so it is not that
        // pill's own left edge.
        EXPECT_EQ(l.pillsMinX, right);
        const double pillsLeft = l.pills.last().first;
        // A width of 0 means the chip is hidden while the pills show, so the least width and the
        // gap are checked just for a chip that is there. The 9 points are the 5 included in
        // pillsMinX and 4 more.
        if (l.hoverChipW > 0) {
            EXPECT_GE(l.hoverChipW, CardMetaLine::minChipW);
            EXPECT_GE(pillsLeft - (M.textX() + l.hoverChipW), 9);
        }
        if (l.hoverMetaW > 0) {
            EXPECT_GE(pillsLeft - (l.hoverMetaX + l.hoverMetaW), 9);
        }
    }
    // The language and the metrics outlive the test, so both go back to their defaults for the
    // tests that follow.
    I18n::reset(false, std::nullopt);
    M = Metrics{};
}

// Adds pills to one row step by step: none and one leave the chip's width alone, four narrow it,
// and five leave it no room.
TEST(CardMetaLineTest, APillSqueezedChipNarrowsThenHides) {
    M = Metrics{};
    Row row(u"k"_s, u"trondel-team/api-gateway"_s, Leading::Symbol{u"bell.fill"_s, SysColor::Blue},
            u"m"_s, u"t"_s);
    const CardMetaLine bare = cardMetaLine(row, 432, u"05:57"_s);
    EXPECT_EQ(bare.hoverChipW, bare.chipW);
    row.actions = {{u"AI"_s, u"sparkles"_s, {}}};
    const CardMetaLine one = cardMetaLine(row, 432, u"05:57"_s);
    EXPECT_EQ(one.hoverChipW, one.chipW);
    // Three pills with titles and one with a symbol alone, enough to reach into the chip's room.
    row.actions = {{u"My session"_s, u"sparkles"_s, {}},
                   {u"Reply"_s, u"sparkles"_s, {}},
                   {u"AI"_s, u"sparkles"_s, {}},
                   {u""_s, u"pin"_s, {}}};
    const CardMetaLine three = cardMetaLine(row, 432, u"05:57"_s);
    EXPECT_LT(three.hoverChipW, three.chipW);
    // It leaves the meta text its room after the usual gap.
    const double meta = fittedWidth(u"m"_s, metaFont()) + 1;
    // Solved for the chip from left to right: text edge, chip, gap of 7, meta text with one spare
    // point, gap of 4, then pillsMinX. The chip gets what the others leave, so a change to one of
    // these gaps has to be made here too.
    EXPECT_EQ(three.hoverChipW, three.pillsMinX - 4 - meta - 7 - M.textX());
    QList<RowAction> more = row.actions;
    more.prepend({u"Hand off to a session"_s, u"sparkles"_s, {}});
    row.actions = more;
    // The fifth pill leaves less than the chip's least width, and the chip then goes altogether
    // instead of being drawn as a stub.
    EXPECT_EQ(cardMetaLine(row, 432, u"05:57"_s).hoverChipW, 0);
}

// While the pills show, the meta text keeps its least (the kind whole and
// the author's first characters): the project chip gives way first, then
// the pills show their symbols alone. In both languages, at the normal and
// the large text size, on the card of a 448 px window.
TEST(CardMetaLineTest, WhilePillsShowTheMetaKeepsItsLeast) {
    // What becomes of the chip, in the order in which the room runs out.
    enum class Chip { Whole, Narrowed, Hidden };
    // The actions are listed from left to right as they appear on the card, so the pin, which
    // comes last, sits at the right edge.
    const QList<RowAction> feed = {{u"내 세션"_s, u"arrow.uturn.forward"_s, {}},
                                   {u"답글"_s, u"arrowshape.turn.up.left"_s, {}},
                                   {u"AI"_s, u"sparkles"_s, {}},
                                   {QString(), u"pin"_s, {}}};
    const QList<RowAction> noReply = {feed[0], feed[2], feed[3]};
    const struct {
        const char* what;
        bool english;
        double fs;
        QString project;
        QList<RowAction> pills;
        Chip chip;
        bool symbolsOnly;
    } cases[] = {
        {"Korean, normal, a short project", false, 1.0, u"me/tool"_s, noReply, Chip::Whole, false},
        {"Korean, normal, a long project", false, 1.0, u"trondel-team/api-gateway"_s, noReply,
         Chip::Narrowed, false},
        {"English, normal", true, 1.0, u"trondel-team/api-gateway"_s, noReply, Chip::Hidden, false},
        {"English, large, three pills", true, 1.1, u"trondel-team/api-gateway"_s, noReply,
         Chip::Hidden, true},
        {"English, large, four pills", true, 1.1, u"trondel-team/api-gateway"_s, feed, Chip::Hidden,
         true},
    };
    const double W = 432;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        I18n::reset(c.english, std::nullopt);
        M = Metrics{};
        M.fs = c.fs;
        Row row(u"k"_s, c.project, Leading::Symbol{u"bell.fill"_s, SysColor::Blue},
                u"seojun-k · 리뷰 요청"_s, u"t"_s);
        // metaKeep is the part of the meta text that has to stay whole, here the kind; the author
        // in front of it may be shortened.
        row.metaKeep = u"리뷰 요청"_s;
        row.actions = c.pills;
        const CardMetaLine l = cardMetaLine(row, W, u"Yesterday 5:36 AM"_s);

        // The text is cut to the very width the layout gave it, so this covers the layout and the
        // cutting together. Both strings go through T() because the translated text is what has to
        // fit.
        const QString shown = metaShown(T(row.meta), T(row.metaKeep), metaFont(), l.hoverMetaW);
        EXPECT_TRUE(shown.contains(T(row.metaKeep))) << qPrintable(shown);
        EXPECT_TRUE(shown.startsWith(u"seojun"_s)) << qPrintable(shown);
        EXPECT_GE(l.pills.last().first - (l.hoverMetaX + l.hoverMetaW), 9);

        // Zero is tested first, since a hidden chip is also narrower than chipW and would
        // otherwise count as narrowed.
        const Chip chip = l.hoverChipW == 0        ? Chip::Hidden
                          : l.hoverChipW < l.chipW ? Chip::Narrowed
                                                   : Chip::Whole;
        EXPECT_EQ(chip, c.chip) << l.hoverChipW << " of " << l.chipW;
        if (chip == Chip::Hidden) {
            EXPECT_EQ(l.hoverMetaX, M.textX());
        } else {
            EXPECT_GE(l.hoverChipW, CardMetaLine::minChipW);
            EXPECT_EQ(l.hoverMetaX, M.textX() + l.hoverChipW + 7);
        }
        EXPECT_EQ(l.pillSymbolsOnly, c.symbolsOnly);
        double right = W - 8;
        for (qsizetype i = 0; i < l.pills.size(); ++i) {
            // The layout goes from the right while the actions are listed from the left, so the
            // index is turned round: with three pills, i = 0 is action 2.
            const RowAction& a = c.pills[c.pills.size() - 1 - i];
            // A pill that shows its symbol alone is as wide as one with an empty title. The switch
            // holds for the whole row of pills, not for single ones.
            const double w = pillSize(c.symbolsOnly ? QString() : a.title, true).width();
            EXPECT_EQ(l.pills[i], qMakePair(right - w, w)) << i;
            right -= w + 5;
        }
    }
    I18n::reset(false, std::nullopt);
    M = Metrics{};
}

// Chips stand 5 apart, and the gap counts towards the room: 45 + 5 + 50 = 100 still fits, 45 + 5 +
// 51 = 101 starts a new row. In the last case 60 + 5 + 30 = 95 leaves no room for another 60, and
// the final 10 would end at 110.
TEST(CardLayoutTest, ChipsFlowOntoMoreRowsAndNoneIsLeftOut) {
    struct Case {
        const char* name;
        QList<double> widths;
        double room;
        // The x position and the row of the chip, both counted from 0.
        QList<ChipPlace> want;
    } cases[] = {
        {"none", {}, 100, {}},
        {"one row", {30, 30, 30}, 100, {{0, 0}, {35, 0}, {70, 0}}},
        {"exactly the room", {45, 50}, 100, {{0, 0}, {50, 0}}},
        {"one point over starts a row", {45, 51}, 100, {{0, 0}, {0, 1}}},
        {"a chip wider than the room has a row of its own",
         {20, 150, 20},
         100,
         {{0, 0}, {0, 1}, {0, 2}}},
        {"each row fills before the next",
         {60, 30, 60, 30, 10},
         100,
         {{0, 0}, {65, 0}, {0, 1}, {65, 1}, {0, 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flowChips(c.widths, c.room), c.want) << c.name;
}

// The demo's English project row keeps every chip at the default width:
// a second row grows the card instead of dropping "Tokens 7d".
TEST(CardLayoutTest, ChipRowsGrowTheCard) {
    for (const double fs : {1.0, 1.1}) {
        M.fs = fs;
        Row r(u"k"_s, QString(), Leading::Symbol{u"bell.fill"_s, SysColor::Blue}, u"meta"_s,
              u"title"_s);
        r.chips = {{u"Unpushed 2"_s, SysColor::Orange},
                   {u"Session 1"_s, SysColor::Green},
                   {u"Open PRs 3"_s, SysColor::Blue},
                   {u"Tokens 7d 1.2M"_s, SysColor::Purple}};
        const double W = 432;
        // The room runs from the text's left edge to 10 points before the card's right edge.
        const QList<ChipPlace> at = flowChips(chipWidths(r), W - M.textX() - 10);
        // Has to stop the test here if it fails, because last() must not be called on an empty
        // list.
        ASSERT_EQ(at.size(), 4);
        const int lines = at.last().line + 1;
        // The same row with one chip needs a single chip row, so the difference in height comes
        // from the extra rows alone. With two rows that is one line height and one chipGap.
        Row one = r;
        one.chips = r.chips.mid(0, 1);
        EXPECT_EQ(cardLayout(r, W).height - cardLayout(one, W).height,
                  (lines - 1) * (cardLineHeight() + chipGap))
            << fs;
    }
    M = Metrics{};
}

TEST(CardLayoutTest, TheAuthorGivesWayToTheKind) {
    const QFont f = metaFont();
    const QFontMetricsF fm(f);
    // The widths in the table are measured in the font under test, so a case means the same on a
    // machine with other fonts.
    auto w = [&](const QString& t) { return fm.horizontalAdvance(t); };
    const QString who = u"yerin-choi"_s, kind = u"Review requested"_s;
    struct Case {
        const char* name;
        QString meta, keep;
        double width;
        // What must show whole, and whether it is cut at all.
        QString whole;
        // Whether an ellipsis shows. An author dropped entirely leaves none, which is why the case
        // with the kind alone expects false.
        bool cut;
    } cases[] = {
        {"fits", who + u" · "_s + kind, kind, w(who + u" · "_s + kind), who + u" · "_s + kind,
         false},
        {"author first, cut", who + u" · "_s + kind, kind, w(u"yer… · "_s + kind) + 1, kind, true},
        {"author last, cut", kind + u" · "_s + who, kind, w(kind + u" · yer…"_s) + 1, kind, true},
        {"no room for the author: the kind alone", who + u" · "_s + kind, kind, w(kind) + 2, kind,
         false},
        {"nothing to keep: cut at the end", who + u" · "_s + kind, QString(), w(who), u"yerin"_s,
         true},
    };
    for (const Case& c : cases) {
        const QString shown = metaShown(c.meta, c.keep, f, c.width);
        EXPECT_TRUE(shown.contains(c.whole)) << c.name << ": " << qPrintable(shown);
        EXPECT_EQ(shown.contains(u'…'), c.cut) << c.name << ": " << qPrintable(shown);
        // Half a point of tolerance for rounding in the text measurement.
        EXPECT_LE(w(shown), c.width + 0.5) << c.name;
    }
    // Too narrow even for the kind: the kind is what is cut, not dropped.
    EXPECT_TRUE(metaShown(who + u" · "_s + kind, kind, f, w(u"Review"_s)).startsWith(u"Rev"_s));
}

// A long project name gives room to the kind and the author's first eight
// characters, the chip down to its least; a chip that leaves room for all
// keeps its width. In both languages, at the normal and the large text size.
TEST(CardLayoutTest, TheProjectChipGivesRoomToTheKindAndTheAuthor) {
    const QString longRepo = u"trondel-team/api-gateway-service"_s;
    // The rows have no actions here, so it is the long time text and the font scale that squeeze
    // the chip.
    const struct {
        const char* what;
        bool english;
        double fs;
        QString project, meta, keep, time;
        // Whether the chip is narrower than its text wants.
        bool chipCut;
    } cases[] = {
        {"English, large, an author of eight", true, 1.1, longRepo, u"seojun-k · 리뷰 요청"_s,
         u"리뷰 요청"_s, u"Yesterday 5:36 AM"_s, true},
        {"English, large, a short author", true, 1.1, longRepo, u"haneul · 승인 요청"_s,
         u"승인 요청"_s, u"Yesterday 4:48 AM"_s, true},
        {"English, large, a long author", true, 1.1, longRepo, u"yerin-choi-dev · 멘션"_s,
         u"멘션"_s, u"Yesterday 3:24 AM"_s, true},
        {"English, normal, the kind first", true, 1.0, longRepo, u"리뷰 요청 · doyun-park"_s,
         u"리뷰 요청"_s, u"Yesterday 1:54 AM"_s, true},
        {"Korean, large", false, 1.1, longRepo, u"doyun-park · 팀 멘션"_s, u"팀 멘션"_s,
         u"어제 01:54"_s, false},
        {"room for all: the chip whole", true, 1.1, u"me/tool"_s, u"seojun-k · 리뷰 요청"_s,
         u"리뷰 요청"_s, u"5:36 AM"_s, false},
    };
    for (const auto& c : cases) {
        I18n::reset(c.english, std::nullopt);
        M = Metrics{};
        M.fs = c.fs;
        Row r(u"k"_s, c.project, Leading::Symbol{u"bell.fill"_s, SysColor::Blue}, c.meta,
              u"title"_s);
        r.metaKeep = c.keep;
        r.showProject = true;
        const CardMetaLine l = cardMetaLine(r, 432, c.time);
        EXPECT_GE(l.chipW, CardMetaLine::minChipW) << c.what;
        // The width the chip would take if nothing pressed on it: its shortened name in the chip's
        // font plus the fixed 17 and 7 points.
        const double chipText =
            fittedWidth(T(shortRepo(c.project)), font(10.5, Weight::Semibold)) + 17 + 7;
        // A chip as wide as that wish rounded to whole points counts as uncut.
        EXPECT_EQ(l.chipW < std::lround(chipText), c.chipCut) << c.what << ": " << l.chipW;

        const QString shown = metaShown(T(r.meta), T(r.metaKeep), metaFont(), l.metaW);
        EXPECT_TRUE(shown.contains(T(r.metaKeep))) << c.what << ": " << qPrintable(shown);
        // Taking the kind and the separator out of the meta text leaves the author, whichever side
        // it stood on.
        const QString who = T(r.meta).remove(T(r.metaKeep)).remove(u" · "_s);
        // An author of up to eight characters has to show whole; of "doyun-park" at least
        // "doyun-pa" has to be there.
        EXPECT_TRUE(shown.contains(graphemeLeft(who, 8))) << c.what << ": " << qPrintable(shown);
    }
    I18n::reset(false, std::nullopt);
    M = Metrics{};
}

// The least text keeps the kind whole and shortens an author of more than eight characters:
// "yerin-choi" has ten and becomes "yerin-ch…", while "seojun-k" has exactly eight and stays. The
// order of the parts is kept, and a text that is nothing but the kind comes back unchanged.
TEST(CardLayoutTest, TheLeastOfTheMetaText) {
    const struct {
        QString meta, keep, least;
    } cases[] = {
        {u"seojun-k · Review requested"_s, u"Review requested"_s, u"seojun-k · Review requested"_s},
        {u"yerin-choi · Mention"_s, u"Mention"_s, u"yerin-ch… · Mention"_s},
        {u"Mention · yerin-choi"_s, u"Mention"_s, u"Mention · yerin-ch…"_s},
        {u"bob · Mention"_s, u"Mention"_s, u"bob · Mention"_s},
        {u"Assigned"_s, u"Assigned"_s, u"Assigned"_s},
        {u"a · Mention · b"_s, u"Mention"_s, u"a · Mention · b"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(metaLeast(c.meta, c.keep), c.least) << qPrintable(c.meta);
}

} // namespace
} // namespace quill
