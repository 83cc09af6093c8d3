/*
 * Checks the menus of feed rows: which entries a notification or a sent item gets, and what
 * happens when they are run. A menu is built from an item, the view and a fake window, its entries
 * are found by title and their actions called directly. The effects end up in the window's
 * recorded calls and flashes, in `opened` and in `copied`. The URL opener, the clipboard writer
 * and the pin store are global, so they are set before a test and cleared after it.
 */
#include "feed/itemmenus.h"
#include "kit/menuview.h"
#include "menus.h"

#include "fakewindow.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "language.h"
#include "support.h"

#include <QFile>
#include <QMenu>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::entry;
using test::titles;

using test::issue7;
using test::pr12;
// Names a commit and so no thread: nothing to view in the widget, reply to or review.
const QString commitUrl = u"https://github.com/me/tool/commit/abc123"_s;

// The key is built from the last two parts of the address, so `commitUrl` gives "k-commit/abc123".
// Using two parts keeps an issue and a pull request with the same number apart.
Item notif(const QString& url, const Opt<QString>& who = u"bob"_s,
           const Opt<QString>& thread = u"9001"_s) {
    return Item{.key = u"k-"_s + url.section(u'/', -2),
                .kind = u"댓글"_s,
                .repo = u"me/tool"_s,
                .who = who,
                .title = u"Parser"_s,
                .body = u"**good** catch"_s,
                .url = url,
                .thread = thread,
                .dir = u"/w/tool"_s};
}

class ItemMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops pins loaded by an earlier test, so that the store starts from this test's
        // temporary home.
        PinStore::unload();
        // Records the address and answers at once with `takes`, which lets a test play a browser
        // that refuses.
        setUrlOpener([this](const QUrl& u, const std::function<void(bool)>& answer) {
            opened << u.toString();
            answer(takes);
        });
        setClipboardWriter([this](const QString& t) { copied << t; });
        view.me = u"me"_s;
    }
    // The opener and the writer capture this fixture, so they have to be removed before it is
    // destroyed.
    void TearDown() override {
        setUrlOpener({});
        setClipboardWriter({});
        PinStore::unload();
        I18n::reset(false, std::nullopt);
    }

    test::TempHome home;
    FeedView view;
    // Held by pointer because a test destroys the window while menus built for it are still in
    // use.
    std::unique_ptr<test::FakeFeedWindow> host = std::make_unique<test::FakeFeedWindow>();
    QStringList opened;
    // Whether a browser takes what is opened.
    bool takes = true;
    QStringList copied;
};

TEST_F(ItemMenusTest, NotificationMenuEntries) {
    // The fake window puts the repository and the folder it was given into this title, so the list
    // below also checks what was handed over.
    const QString project = u"project me/tool /w/tool"_s;
    struct Case {
        const char* name;
        Item item;
        QStringList want;
    } cases[] = {
        {"a pull request",
         notif(pr12),
         {u"위젯에서 보기 (본문·댓글·리뷰)"_s, u"브라우저에서 열기"_s, u"읽음 처리"_s,
          u"링크 복사"_s, u"맨 위에 고정"_s, u"---"_s, u"답글 달기"_s,
          u"리뷰 남기기 (승인·수정 요청·의견)"_s, u"---"_s, u"내 세션에서 처리"_s, u"AI에 맡기기"_s,
          u"bob 프로필"_s, u"bob 것만 보기"_s, project}},
        {"an issue: no review",
         notif(issue7),
         {u"위젯에서 보기 (본문·댓글·리뷰)"_s, u"브라우저에서 열기"_s, u"읽음 처리"_s,
          u"링크 복사"_s, u"맨 위에 고정"_s, u"---"_s, u"답글 달기"_s, u"---"_s,
          u"내 세션에서 처리"_s, u"AI에 맡기기"_s, u"bob 프로필"_s, u"bob 것만 보기"_s, project}},
        {"no thread address: no view, reply or review, one separator",
         notif(commitUrl),
         {u"브라우저에서 열기"_s, u"읽음 처리"_s, u"링크 복사"_s, u"맨 위에 고정"_s, u"---"_s,
          u"내 세션에서 처리"_s, u"AI에 맡기기"_s, u"bob 프로필"_s, u"bob 것만 보기"_s, project}},
        {"a bot",
         notif(commitUrl, u"dependabot[bot]"_s),
         {u"브라우저에서 열기"_s, u"읽음 처리"_s, u"링크 복사"_s, u"맨 위에 고정"_s, u"---"_s,
          u"내 세션에서 처리"_s, u"AI에 맡기기"_s, project}},
        {"no author",
         notif(commitUrl, std::nullopt),
         {u"브라우저에서 열기"_s, u"읽음 처리"_s, u"링크 복사"_s, u"맨 위에 고정"_s, u"---"_s,
          u"내 세션에서 처리"_s, u"AI에 맡기기"_s, project}},
    };
    for (const Case& c : cases) {
        const Menu m = notifMenu(c.item, view, host.get());
        // Plain titles carry no mark for submenus. The order and the separators are compared too,
        // so an entry left out must not leave two separators in a row.
        EXPECT_EQ(titles(m, test::Marks::Plain), c.want) << c.name;
        EXPECT_TRUE(entry(m, u"읽음 처리"_s).enabled) << c.name;
        for (const MenuEntry& e : m)
            EXPECT_FALSE(e.checked) << c.name;
    }
    // Without a thread id there is nothing to mark on GitHub.
    const Menu noThread = notifMenu(notif(pr12, u"bob"_s, std::nullopt), view, host.get());
    // The entry stays in the menu but is disabled, so its place does not depend on the thread id.
    EXPECT_FALSE(entry(noThread, u"읽음 처리"_s).enabled);
    EXPECT_EQ(entry(noThread, u"내 세션에서 처리"_s).symbol, u"arrow.uturn.forward"_s);
    EXPECT_TRUE(entry(noThread, u"내 세션에서 처리"_s).isSubmenu);
    EXPECT_EQ(titles(entry(noThread, u"내 세션에서 처리"_s).submenu, test::Marks::Plain),
              QStringList{u"handoff"_s});
    EXPECT_EQ(titles(entry(noThread, u"AI에 맡기기"_s).submenu, test::Marks::Plain),
              QStringList{u"session"_s});
    // An entry that opens a submenu has no action of its own.
    EXPECT_FALSE(entry(noThread, u"AI에 맡기기"_s).action);
}

TEST_F(ItemMenusTest, PinEntriesAndAssignment) {
    const Item it = notif(pr12);
    const Item other1 = notif(issue7), other2 = notif(commitUrl);
    struct Case {
        const char* name;
        QList<Item> pins;
        // The run of pin entries expected right after the copy entry. Removing all pins is offered
        // when this item is pinned along with others: with two other pins and this one free, the
        // plain pin entry stands alone.
        QStringList want;
    } cases[] = {
        {"not pinned", {other1, other2}, {u"맨 위에 고정"_s}},
        {"the only pin", {it}, {u"고정 해제"_s}},
        {"one of three", {other1, it, other2}, {u"고정 해제"_s, u"고정 모두 해제 (3)"_s}},
    };
    for (const Case& c : cases) {
        view.pins = c.pins;
        const QStringList t = titles(notifMenu(it, view, host.get()), test::Marks::Plain);
        // If the copy entry were not found, -1 + 1 would give 0 and the comparison below would
        // fail on the first title.
        const qsizetype at = t.indexOf(u"링크 복사"_s) + 1;
        EXPECT_EQ(t.mid(at, c.want.size()), c.want) << c.name;
        // `value()` yields an empty text past the end, so a menu that is too short fails the check
        // instead of stopping the program.
        EXPECT_EQ(t.value(at + c.want.size()), u"---"_s) << c.name;
    }
    view.pins = {};
    // The window supplies this entry or none. When there is one it goes between copying and
    // pinning.
    host->assign = submenuItem(u"팀원에게 맡기기"_s, u"checklist"_s, {menuItem(u"carol"_s)});
    const QStringList t = titles(notifMenu(it, view, host.get()), test::Marks::Plain);
    EXPECT_EQ(t.mid(t.indexOf(u"링크 복사"_s), 3),
              (QStringList{u"링크 복사"_s, u"팀원에게 맡기기"_s, u"맨 위에 고정"_s}));
    EXPECT_TRUE(host->calls.contains(u"assignMenu "_s + pr12));
}

TEST_F(ItemMenusTest, NotificationMenuActions) {
    const Item it = notif(pr12);
    Menu m = notifMenu(it, view, host.get());
    entry(m, u"위젯에서 보기 (본문·댓글·리뷰)"_s).action();
    entry(m, u"브라우저에서 열기"_s).action();
    // Read once the browser's answer came.
    test::drainEvents();
    // Marking by hand also redraws the list in place, hence the "render keep" that the browser
    // entry does not cause.
    entry(m, u"읽음 처리"_s).action();
    entry(m, u"답글 달기"_s).action();
    entry(m, u"리뷰 남기기 (승인·수정 요청·의견)"_s).action();
    // Building the menu has already called the window, so the comparison starts at the first
    // action's call. The first "markRead" comes from the browser's answer, the second from the
    // entry itself.
    EXPECT_EQ(
        host->calls.mid(host->calls.indexOf(u"showThread "_s + pr12 + u" item"_s)),
        (QStringList{u"showThread "_s + pr12 + u" item"_s, u"markRead "_s + it.key,
                     u"markRead "_s + it.key, u"render keep"_s, u"composeComment "_s + it.key,
                     u"composeReview "_s + pr12 + u" me/tool title=Parser item "_s + it.key}));
    EXPECT_EQ(opened, QStringList{pr12});

    entry(m, u"링크 복사"_s).action();
    EXPECT_EQ(copied, QStringList{pr12});

    // The session menu marks the item read once an instruction was sent.
    EXPECT_EQ(test::shown(host->heading), u"댓글 · tool\nParser"_s);
    EXPECT_EQ(host->payload.value(u"key"_s).toString(), it.key);
    // Asserted first, since calling an empty function throws.
    ASSERT_TRUE(host->after);
    host->calls.clear();
    host->after();
    EXPECT_EQ(host->calls, QStringList{u"markRead "_s + it.key});

    // The profile page, and the tab shown narrowed to the author.
    host->tab = Tab::Team;
    // Starts with a filter on the kind. Narrowing to the author has to add "who" beside it and
    // leave the other values as they were.
    host->states.insert(Tab::Team, TabState{{{u"kind"_s, u"댓글"_s}}, u"team"_s, 1});
    host->calls.clear();
    entry(m, u"bob 프로필"_s).action();
    entry(m, u"bob 것만 보기"_s).action();
    EXPECT_EQ(opened.last(), u"https://github.com/bob"_s);
    EXPECT_EQ(host->states.value(Tab::Team),
              (TabState{{{u"kind"_s, u"댓글"_s}, {u"who"_s, u"bob"_s}}, u"team"_s, 1}));
    EXPECT_FALSE(host->states.contains(Tab::Inbox)) << "only the tab shown";
    // Opening the profile adds no call on the window; the filter change draws the list from the
    // top.
    EXPECT_EQ(host->calls, QStringList{u"render top"_s});
}

TEST_F(ItemMenusTest, PinActions) {
    const Item it = notif(pr12);
    Menu m = notifMenu(it, view, host.get());
    entry(m, u"맨 위에 고정"_s).action();
    EXPECT_TRUE(PinStore::has(it.key));
    // Pins a second item straight through the store, which does not redraw.
    PinStore::toggle(notif(issue7));
    // The menu counts the pins in the view and not those in the store, so the view has to be
    // brought up to date before the menu is built again.
    view.pins = PinStore::items();
    m = notifMenu(it, view, host.get());
    entry(m, u"고정 모두 해제 (2)"_s).action();
    EXPECT_TRUE(PinStore::items().isEmpty());
    EXPECT_FALSE(defaults().data(u"pinnedItems"_s)) << "the preference goes altogether";
    // One redraw for pinning and one for removing both pins.
    EXPECT_EQ(host->calls.count(u"render keep"_s), 2);
}

// No browser opening the address leaves the item unread and says so in the
// footer; an address that is none to open still marks it read.
TEST_F(ItemMenusTest, BrowserEntryMarksReadUnlessNoBrowserOpenedIt) {
    const Item page = notif(pr12);
    // The browser refuses from here on. Marking the item read must wait for the answer and not
    // happen on the click.
    takes = false;
    entry(notifMenu(page, view, host.get()), u"브라우저에서 열기"_s).action();
    test::drainEvents();
    EXPECT_EQ(opened, QStringList{pr12});
    EXPECT_FALSE(host->calls.contains(u"markRead "_s + page.key));
    EXPECT_EQ(host->flashes, QStringList{T(webOpenFailedText(pr12))});

    opened.clear();
    host->flashes.clear();
    // A plain http address is not handed to the browser, so there is no answer to wait for and no
    // failure to report.
    Item it = notif(u"http://github.com/me/tool/pull/12"_s);
    const Menu m = notifMenu(it, view, host.get());
    entry(m, u"브라우저에서 열기"_s).action();
    test::drainEvents();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(host->flashes.isEmpty());
    EXPECT_EQ(host->calls.last(), u"markRead "_s + it.key);
    // The plain scheme still names a thread.
    EXPECT_EQ(titles(m, test::Marks::Plain).first(), u"위젯에서 보기 (본문·댓글·리뷰)"_s);
}

TEST_F(ItemMenusTest, ProfileAddress) {
    EXPECT_EQ(profileAddress(u"bob"_s), u"https://github.com/bob"_s);
    EXPECT_EQ(profileAddress(u"Bob-2"_s), u"https://github.com/Bob-2"_s);
    // Each of these would lead somewhere other than a profile or cannot be a login. The last one
    // has 40 characters, one more than GitHub allows.
    for (const QString& bad : {u"a/b"_s, u"-bob"_s, u"bob?tab=x"_s, u"a b"_s, u""_s,
                               u"../settings"_s, QString(40, u'a')})
        EXPECT_FALSE(profileAddress(bad)) << qPrintable(bad);
    // An author no login can be gets the entries, but nothing opens.
    const Menu m = notifMenu(notif(pr12, u"a/b"_s), view, host.get());
    entry(m, u"a/b 프로필"_s).action();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ItemMenusTest, ActionsLeaveAClosedWindowAlone) {
    const Item it = notif(pr12);
    const Menu m = notifMenu(it, view, host.get());
    host.reset();
    // Separators and submenu entries have no action and are passed over.
    for (const MenuEntry& e : m)
        if (e.action) e.action();
    // What needs no window still happens.
    EXPECT_EQ(copied, QStringList{pr12});
    // The page and the profile are opened from values the menu holds itself; what follows on the
    // window is dropped.
    EXPECT_EQ(opened, (QStringList{pr12, u"https://github.com/bob"_s}));
    EXPECT_TRUE(notifMenu(it, view, nullptr).isEmpty());
}

// ---- sent rows

Item sent(const QString& url, const QString& kind = u"PR"_s) {
    // The key takes just the last part of the address here, as in "s-abc123" for `commitUrl`.
    // There is no thread id, as a sent item has nothing to mark read.
    return Item{.key = u"s-"_s + url.section(u'/', -1),
                .kind = kind,
                .repo = u"me/tool"_s,
                .who = u"me"_s,
                .title = u"Parser"_s,
                .body = u"본문"_s,
                .url = url,
                .dir = u"/w/tool"_s};
}

TEST_F(ItemMenusTest, SentMenuEntries) {
    // A sent row hands over no folder, although its item has one: "-" stands where a notification
    // gives "/w/tool".
    const QString project = u"project me/tool -"_s;
    struct Case {
        const char* name;
        Item item;
        // Whether the window has someone to assign. The case without a thread address sets it and
        // still expects no such entry.
        bool assign;
        QStringList want;
    } cases[] = {
        {"an issue",
         sent(issue7, u"이슈"_s),
         false,
         {u"열기"_s, u"링크 복사"_s, u"위젯에서 보기 (본문·댓글·리뷰)"_s, u"답글 달기"_s,
          u"AI에 맡기기"_s, project}},
        {"a pull request with someone to assign",
         sent(pr12),
         true,
         {u"열기"_s, u"링크 복사"_s, u"위젯에서 보기 (본문·댓글·리뷰)"_s, u"답글 달기"_s,
          u"리뷰 남기기"_s, u"팀원에게 맡기기"_s, u"AI에 맡기기"_s, project}},
        {"no thread address",
         sent(commitUrl),
         true,
         {u"열기"_s, u"링크 복사"_s, u"AI에 맡기기"_s, project}},
        {"an instruction to an agent",
         sent(u"/w/tool"_s, u"AI 지시"_s),
         false,
         {u"열기"_s, u"링크 복사"_s, project}},
    };
    for (const Case& c : cases) {
        // Set before the menu is built, as the entry is asked from the window at that time.
        host->assign = c.assign ? Opt<MenuEntry>(submenuItem(u"팀원에게 맡기기"_s, u"checklist"_s,
                                                             {menuItem(u"carol"_s)}))
                                : std::nullopt;
        const RowRef row = sentRow(c.item, view, host.get());
        // The menu is a function that builds the entries when called, so it has to be there before
        // the next line runs it.
        ASSERT_TRUE(row->menu) << c.name;
        EXPECT_EQ(titles(row->menu(), test::Marks::Plain), c.want) << c.name;
    }
}

TEST_F(ItemMenusTest, SentMenuActions) {
    const Item it = sent(pr12);
    const RowRef row = sentRow(it, view, host.get());
    const Menu m = row->menu();
    // With the preference unset this shows the thread in the widget, so "showThread" is expected
    // twice: once from here and once from the view entry.
    entry(m, u"열기"_s).action();
    entry(m, u"위젯에서 보기 (본문·댓글·리뷰)"_s).action();
    entry(m, u"답글 달기"_s).action();
    entry(m, u"리뷰 남기기"_s).action();
    entry(m, u"링크 복사"_s).action();
    EXPECT_EQ(
        host->calls.mid(host->calls.indexOf(u"showThread "_s + pr12 + u" item"_s)),
        (QStringList{u"showThread "_s + pr12 + u" item"_s, u"showThread "_s + pr12 + u" item"_s,
                     u"composeComment "_s + it.key,
                     u"composeReview "_s + pr12 + u" me/tool title=Parser item "_s + it.key}));
    EXPECT_EQ(copied, QStringList{pr12});
    EXPECT_FALSE(host->after) << "a sent item is not marked read by the session menu";
    EXPECT_EQ(test::shown(host->heading), u"PR · tool\nParser"_s);

    // "Open" follows the preference like a click.
    defaults().set(u"openMode"_s, 1);
    // The menu was built before the preference changed, so the action must read it when it runs.
    entry(m, u"열기"_s).action();
    EXPECT_EQ(opened, QStringList{pr12});
    EXPECT_FALSE(host->calls.join(u' ').contains(u"markRead"_s));

    // Once the window is gone only opening and copying are offered.
    host.reset();
    // The row outlives the window and builds a shorter menu from its own item.
    EXPECT_EQ(titles(row->menu(), test::Marks::Plain), (QStringList{u"열기"_s, u"링크 복사"_s}));
}

TEST_F(ItemMenusTest, EnglishTitles) {
    I18n::reset(true, std::nullopt);
    // Two pins, one of them the item itself, so that the entry for removing all pins is among the
    // titles checked.
    view.pins = {notif(pr12), notif(issue7)};
    QStringList all = titles(notifMenu(notif(pr12), view, host.get()), test::Marks::Plain);
    all += titles(sentRow(sent(pr12), view, host.get())->menu(), test::Marks::Plain);
    for (const QString& t : all)
        EXPECT_FALSE(I18n::hasHangul(t)) << t.toStdString();
    EXPECT_TRUE(all.contains(u"Unpin all (2)"_s));
    EXPECT_TRUE(all.contains(u"bob's profile"_s));
}

} // namespace
} // namespace quill
