/*
 * Checks the menu for one member: its entries, and what choosing them asks of the host.
 * test::choose picks an entry by its title, and the fake host logs the calls or stores the new tab
 * state. Entries consult the host when chosen and not when the menu is built, so one menu is used
 * across a change of project and even after its host is destroyed.
 */
#include "fakes.h"
#include "foundation/process.h"
#include "team/membermenu.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(MemberMenu, EntriesInOrder) {
    test::FakeTeamHost host;
    const Menu m = memberMenu(u"jun"_s, &host);
    EXPECT_EQ(test::titles(m, test::Marks::Plain),
              (QStringList{u"프로필 보기"_s, u"jun 활동만 보기"_s, u"---"_s, u"업무 맡기기…"_s,
                           u"저장소에 초대"_s, u"권한 바꾸기"_s, u"브랜치 초대"_s,
                           u"저장소에서 내보내기"_s, u"---"_s, u"GitHub 프로필"_s}));
    QStringList symbols;
    for (const MenuEntry& e : m) {
        // Separators carry no symbol, so ten titles leave eight symbols.
        if (e.separator) continue;
        EXPECT_TRUE(e.enabled) << e.title.toStdString();
        EXPECT_FALSE(e.checked) << e.title.toStdString();
        symbols << e.symbol.value_or(QString());
    }
    EXPECT_EQ(symbols,
              (QStringList{u"person.crop.circle"_s, u"line.3.horizontal.decrease"_s, u"checklist"_s,
                           u"person.badge.plus"_s, u"key"_s, u"arrow.triangle.branch"_s,
                           u"person.badge.minus"_s, u"arrow.up.right.square"_s}));
}

TEST(MemberMenu, Actions) {
    test::FakeTeamHost host;
    const Menu m = memberMenu(u"jun"_s, &host);
    // The project is read when the entry is chosen.
    for (const QString& title : {u"프로필 보기"_s, u"업무 맡기기…"_s, u"저장소에 초대"_s})
        EXPECT_TRUE(test::choose(m, title));
    // The same menu now passes team/web where it gave a dash before. The permission, branch and
    // removal entries pass the login alone.
    host.current = u"team/web"_s;
    for (const QString& title : {u"업무 맡기기…"_s, u"저장소에 초대"_s, u"권한 바꾸기"_s,
                                 u"브랜치 초대"_s, u"저장소에서 내보내기"_s})
        EXPECT_TRUE(test::choose(m, title));
    EXPECT_EQ(host.calls,
              (QStringList{u"showProfile jun"_s, u"assignForm jun -"_s, u"inviteForm jun -"_s,
                           u"assignForm jun team/web"_s, u"inviteForm jun team/web"_s,
                           u"permForm jun"_s, u"branchForm jun"_s, u"removeForm jun"_s}));
}

TEST(MemberMenu, FilterToThePerson) {
    test::FakeTeamHost host;
    TabState s;
    s.facets = {{u"who"_s, u"bo"_s}, {u"kind"_s, u"PR"_s}};
    s.flag = u"mine"_s;
    s.sort = 1;
    host.states[Tab::Team] = s;
    EXPECT_TRUE(test::choose(memberMenu(u"jun"_s, &host), u"jun 활동만 보기"_s));
    // s is a copy of the stored state, so changing who from bo to jun makes it the expected
    // result: kind, flag and sort must survive.
    s.facets[u"who"_s] = u"jun"_s;
    EXPECT_EQ(host.states[Tab::Team], s);
    EXPECT_EQ(host.calls, (QStringList{u"setState 2"_s, u"render top"_s}));
}

TEST(MemberMenu, ProfilePage) {
    QList<QUrl> opened;
    // The opener is global and refers to a local list, so it has to be cleared before the test
    // ends.
    setUrlOpener([&opened](const QUrl& u, const std::function<void(bool)>& answer) {
        opened << u;
        answer(true);
    });
    Menu m;
    {
        test::FakeTeamHost host;
        m = memberMenu(u"jun"_s, &host);
        // A login with a space must open nothing, which leaves jun's page alone in the list.
        test::choose(memberMenu(u"bad login"_s, &host), u"GitHub 프로필"_s);
    }
    // The window is gone: the page still opens, the rest does nothing.
    EXPECT_TRUE(test::choose(m, u"GitHub 프로필"_s));
    EXPECT_TRUE(test::choose(m, u"프로필 보기"_s));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://github.com/jun"_s)});
    setUrlOpener({});
}

} // namespace
} // namespace quill
