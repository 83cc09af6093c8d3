/*
 * Checks the fold logic from the bottom up: how keys are spelled, how a stored value becomes a
 * set, how a toggle changes that set, and how the result is written to and read from the defaults.
 * The later tests cover the modifier keys that fold everything, the texts for empty tabs, and the
 * English translations of the feed's Korean texts.
 */
#include "feed/folds.h"

#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "support.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Lets the tables list keys in any order, since sets compare without regard to order or
// duplicates.
QSet<QString> set(const QStringList& l) {
    return QSet<QString>(l.begin(), l.end());
}

// The leading number is the tab's, here 0 for Inbox, 1 for Sent and 2 for Team, which keeps equal
// titles on different tabs apart. Sections add "s" and threads add "t", so a section and a thread
// of the same name do not share a key either.
TEST(FoldsTest, KeyForms) {
    EXPECT_EQ(panelFoldKey(Tab::Team, u"구성원"_s), u"2|구성원"_s);
    EXPECT_EQ(sectionFoldKey(Tab::Inbox, u"오늘"_s), u"0|s|오늘"_s);
    EXPECT_EQ(threadFoldKey(Tab::Sent, u"k"_s), u"1|t|k"_s);
}

// Anything but a list made up of strings reads as no folds. One number in the list discards the
// whole of it, so "a" does not survive in the mixed case.
TEST(FoldsTest, StoredValue) {
    struct Case {
        const char* name;
        QJsonValue stored;
        QStringList want;
    } cases[] = {
        {"absent", QJsonValue(QJsonValue::Undefined), {}},
        {"a list", QJsonArray{u"b"_s, u"a"_s}, {u"a"_s, u"b"_s}},
        {"a text", QJsonValue(u"0|s|오늘"_s), {}},
        {"a mixed list", QJsonArray{u"a"_s, 3}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foldSet(c.stored), set(c.want)) << c.name;
}

// With `all` given, the state of the clicked key decides for the whole group. In the third case
// today is open, so all three sections end up folded although yesterday already was; in the fourth
// today is folded, so the group is removed. The key starting with 1 belongs to another tab and
// stays in both.
TEST(FoldsTest, Toggling) {
    const QStringList all{u"0|s|오늘"_s, u"0|s|어제"_s, u"0|s|이전"_s};
    struct Case {
        const char* name;
        QStringList before;
        QString key;
        Opt<QStringList> all;
        QStringList after;
    } cases[] = {
        {"fold one", {}, u"0|s|오늘"_s, std::nullopt, {u"0|s|오늘"_s}},
        {"unfold one", {u"0|s|오늘"_s, u"x"_s}, u"0|s|오늘"_s, std::nullopt, {u"x"_s}},
        {"all on an open header folds every section",
         {u"0|s|어제"_s, u"1|s|오늘"_s},
         u"0|s|오늘"_s,
         all,
         {u"0|s|오늘"_s, u"0|s|어제"_s, u"0|s|이전"_s, u"1|s|오늘"_s}},
        {"all on a folded header unfolds every section",
         {u"0|s|오늘"_s, u"1|s|오늘"_s},
         u"0|s|오늘"_s,
         all,
         {u"1|s|오늘"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toggledFolds(set(c.before), c.key, c.all), set(c.after)) << c.name;
}

TEST(FoldsTest, StoredSortedAndBackWhereItStarted) {
    test::TempHome home;
    // Stored deliberately out of order, because the array comparison below depends on order and so
    // proves that the list is sorted when written.
    for (const QString& k : {u"1|t|k"_s, u"0|s|오늘"_s, u"2|구성원"_s, u"0|s|어제"_s})
        storeFoldToggle(k, std::nullopt);
    const QStringList sorted{u"0|s|어제"_s, u"0|s|오늘"_s, u"1|t|k"_s, u"2|구성원"_s};
    EXPECT_EQ(defaults().object(u"foldedSections"_s).toArray(), QJsonArray::fromStringList(sorted));
    EXPECT_EQ(readFolds(), set(sorted));
    // Yesterday is folded at this point, so the group toggle unfolds both Inbox sections and
    // leaves the thread and the panel.
    storeFoldToggle(u"0|s|어제"_s, QStringList{u"0|s|어제"_s, u"0|s|오늘"_s});
    EXPECT_EQ(foldList(readFolds()), (QStringList{u"1|t|k"_s, u"2|구성원"_s}));
    // The first call unfolds the thread and the second folds it again, so the list must equal the
    // one before.
    storeFoldToggle(u"1|t|k"_s, std::nullopt);
    storeFoldToggle(u"1|t|k"_s, std::nullopt);
    EXPECT_EQ(foldList(readFolds()), (QStringList{u"1|t|k"_s, u"2|구성원"_s}));

    // A stored value of the wrong type counts as empty, so the next toggle replaces the number
    // with a list holding just the new key.
    defaults().set(u"foldedSections"_s, 42);
    storeFoldToggle(u"a"_s, std::nullopt);
    EXPECT_EQ(defaults().object(u"foldedSections"_s).toArray(), QJsonArray{u"a"_s});
}

// The last case shows that an extra modifier does not get in the way: Shift still counts when
// Control is held, though Control alone does not.
TEST(FoldsTest, AltOrShiftFoldsAll) {
    EXPECT_FALSE(foldsAll(Qt::NoModifier));
    EXPECT_FALSE(foldsAll(Qt::ControlModifier));
    EXPECT_TRUE(foldsAll(Qt::AltModifier));
    EXPECT_TRUE(foldsAll(Qt::ShiftModifier));
    EXPECT_TRUE(foldsAll(Qt::ShiftModifier | Qt::ControlModifier));
}

TEST(FoldsTest, EveryTabHasItsOwnEmptyText) {
    QSet<QString> seen;
    for (const Tab tab : allTabs)
        seen.insert(emptyText(tab));
    // The set merges equal texts, so two tabs sharing one would bring the size below six.
    EXPECT_EQ(seen.size(), 6);
    EXPECT_FALSE(seen.contains(filteredEmptyText()));
    EXPECT_EQ(emptySymbol(false), u"checkmark.circle"_s);
    EXPECT_EQ(emptySymbol(true), u"line.3.horizontal.decrease.circle"_s);
}

// The feed's own texts as the views show them in the English interface.
TEST(FeedTextsTest, EnglishEntries) {
    // The switch to English is global state, so it has to come before the lookups in the loop and
    // be undone at the end.
    I18n::reset(true, std::nullopt);
    struct Case {
        QString ko, en;
    } cases[] = {
        {emptyText(Tab::Inbox), u"No new notifications"_s},
        {emptyText(Tab::Sent), u"Nothing sent"_s},
        {emptyText(Tab::Team), u"No recent team activity"_s},
        {emptyText(Tab::Agents), u"No agent activity in the last 7 days"_s},
        {emptyText(Tab::Commits), u"No AI commits in the last 7 days"_s},
        {emptyText(Tab::Projects), u"No projects"_s},
        {filteredEmptyText(), u"Nothing matches the filters"_s},
        {u"고정"_s, u"Pinned"_s},
        {u"나머지"_s, u"Others"_s},
        {u"고정한 프로젝트"_s, u"Pinned projects"_s},
        {u"작업 중"_s, u"Working"_s},
        {u"대기"_s, u"Idle"_s},
        {u"최근 종료 · 7일"_s, u"Ended · last 7 days"_s},
        {u"정리 필요"_s, u"Dirty"_s},
        {u"정리됨"_s, u"Clean"_s},
        {u"최근 7일 토큰 많은 순"_s, u"Most tokens in the last 7 days"_s},
        {u"오늘"_s, u"Today"_s},
        {u"어제"_s, u"Yesterday"_s},
        {u"이번 주"_s, u"This week"_s},
        {u"이전"_s, u"Earlier"_s},
        {u"날짜 없음"_s, u"No date"_s},
        {u"tool    리뷰 요청 2 · 댓글 1"_s, u"tool    Review requested 2 · Comment 1"_s},
        {u"bob/lib    PR 3"_s, u"bob/lib    PR 3"_s},
        {u"펼치기"_s, u"Expand"_s},
        {u"접기"_s, u"Collapse"_s},
        {u"펼치기 (Alt 누르고 누르면 모두)"_s, u"Expand (Alt-click for all)"_s},
        {u"접기 (Alt 누르고 누르면 모두)"_s, u"Collapse (Alt-click for all)"_s},
        {u"답 접기"_s, u"Hide earlier replies"_s},
        {u"이전 답 1개 더 보기"_s, u"1 more earlier reply"_s},
        {u"이전 답 4개 더 보기"_s, u"4 more earlier replies"_s},
        {u"답 1"_s, u"1 reply"_s},
        {u"답 12"_s, u"12 replies"_s},
        {u"내 활동"_s, u"My activity"_s},
        {u"봇"_s, u"Bot"_s},
        {u"팀원"_s, u"Team member"_s},
        {u"내 PR · me"_s, u"My PR · me"_s},
        {u"내 이슈"_s, u"My Issue"_s},
        {u"alice · 댓글"_s, u"alice · Comment"_s},
        {u"내 세션"_s, u"My session"_s},
        {u"답글"_s, u"Reply"_s},
        {u"알 수 없음"_s, u"Unknown"_s},
        {u"AI 작업"_s, u"AI work"_s},
        {u"프로젝트"_s, u"Projects"_s},
        {u"3 / 10건  ·  갱신 -"_s, u"3 / 10 items  ·  updated -"_s},
        {u"구성원"_s, u"Members"_s},
        {u"1명"_s, u"1 member"_s},
        {u"4명"_s, u"4 members"_s},
    };
    // Lines built from parts are covered too: the project name, spacing and counts stay while the
    // words around them change, and a count of 1 takes the singular, as in "1 reply" against "12
    // replies".
    for (const Case& c : cases)
        EXPECT_EQ(T(c.ko), c.en) << qPrintable(c.ko);
    // Reached even after a mismatch, since EXPECT_EQ does not leave the test, so tests that run
    // later in this process do not inherit English.
    I18n::reset(false, std::nullopt);
}

} // namespace
} // namespace quill
