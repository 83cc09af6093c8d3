/*
 * Turns the program to English and looks for Korean left in the team dialogs, menus and messages,
 * and for outside text that translation has altered. Dialogs are really built over a fake window
 * and their widgets searched; messages are built from their Korean source and put through T. The
 * language is global, so the fixture sets it before each test and puts it back afterwards.
 */
#include "events.h"
#include "fakewindow.h"
#include "foundation/i18n.h"
#include "kit/formsheet.h"
#include "kit/infosheet.h"
#include "language.h"
#include "team/access.h"
#include "team/assign.h"
#include "team/branch.h"
#include "team/forms.h"
#include "team/membermenu.h"
#include "team/profile.h"
#include "team/profilesheet.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Whatever Korean an English dialog still shows, with where it is.
QStringList hangulTexts(Sheet* s) {
    // Searches labels, placeholders, combo box items and segment labels at any depth below the
    // body. What is typed in a line edit is not looked at, since that belongs to the user.
    QStringList out;
    for (Label* l : s->body()->findChildren<Label*>())
        if (I18n::hasHangul(l->text())) out << l->text();
    for (QLineEdit* e : s->body()->findChildren<QLineEdit*>())
        if (I18n::hasHangul(e->placeholderText())) out << e->placeholderText();
    for (QComboBox* c : s->body()->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            if (I18n::hasHangul(c->itemText(i))) out << c->itemText(i);
    for (SegmentedControl* seg : s->body()->findChildren<SegmentedControl*>())
        for (const QString& l : seg->labels())
            if (I18n::hasHangul(l)) out << l;
    return out;
}

class English : public test::SheetFixture {
protected:
    void SetUp() override { I18n::reset(true, std::nullopt); }
    void TearDown() override {
        // The base closes down first, while English is still on; then the language goes back so
        // that later tests in the same process start in Korean.
        test::SheetFixture::TearDown();
        I18n::reset(false, std::nullopt);
    }
    void expectEnglish(Sheet* s, const char* what) {
        // A failed ASSERT leaves only this helper, so the calling test still goes on to its next
        // dialog.
        ASSERT_NE(s, nullptr) << what;
        // Comparing with an empty list, rather than asking whether it is empty, prints the Korean
        // texts that were found.
        EXPECT_EQ(hangulTexts(s), QStringList()) << what;
    }

    test::FakeTeamWindow host;
};

TEST_F(English, Dialogs) {
    expectEnglish(inviteForm(&host, u"octocat"_s, std::nullopt), "invite");
    expectEnglish(permForm(&host, u"jun"_s), "permission");
    expectEnglish(removeForm(&host, u"jun"_s), "removal");
    expectEnglish(cancelInviteForm(&host, u"guest"_s), "cancel");
    expectEnglish(branchForm(&host, u"jun"_s), "branch");
    expectEnglish(assignForm(&host, std::nullopt, std::nullopt), "assign");
    expectEnglish(assignForm(&host, u"jun"_s, std::nullopt), "assign to jun");

    const Opt<MenuEntry> item = assignMenu(&host, u"https://github.com/team/web/issues/7"_s, {});
    ASSERT_TRUE(item);
    EXPECT_FALSE(I18n::hasHangul(item->title));
    for (const MenuEntry& e : item->submenu)
        EXPECT_FALSE(I18n::hasHangul(e.title)) << e.title.toStdString();
    // The action returns no sheet, so the confirmation it opens is picked up through
    // Sheet::current() on the next line.
    item->submenu[0].action();
    expectEnglish(Sheet::current(), "confirmation");

    // Times within the week, so every part shows.
    const QString recent = QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate);
    // The times in the fixture are fixed and would fall out of the week as days pass, so team and
    // sent items alike are moved to an hour ago.
    for (Item& i : host.snap.feed->team)
        i.time = recent;
    for (Item& i : *host.snap.feed->sent)
        i.time = recent;
    const QJsonObject jun =
        QJsonDocument::fromJson(test::readFixture(u"team/user_jun.json"_s)).object();
    // The four profiles differ in how the person relates to the window: a member, the signed-in
    // user, an invited guest and somebody outside the team. The empty objects cover a profile
    // without any details.
    expectEnglish(openProfile(&host, u"jun"_s, jun), "profile");
    expectEnglish(openProfile(&host, u"mina"_s, QJsonObject()), "own profile");
    expectEnglish(openProfile(&host, u"guest"_s, QJsonObject()), "guest");
    expectEnglish(openProfile(&host, u"zed"_s, jun), "stranger");

    for (const MenuEntry& e : memberMenu(u"jun"_s, &host))
        EXPECT_FALSE(I18n::hasHangul(e.title)) << e.title.toStdString();
}

TEST_F(English, Messages) {
    const QString me = u"mina"_s;
    const Opt<Feed> feed = test::teamFeed();
    // Each starred call relies on its arguments producing a warning or problem; one that returned
    // nothing would be dereferenced empty. A message added here also changes the count checked
    // further down.
    QStringList texts{
        invitedMessage(u"bo"_s, u"team/web"_s, u"push"_s, u"{}"_s, me),
        invitedMessage(u"bo"_s, u"team/web"_s, u"push"_s, QString(), me),
        permChangedMessage(u"bo"_s, u"team/web"_s, u"admin"_s, me),
        removedMessage(u"bo"_s, u"team/web"_s, me),
        cancelledMessage(u"bo"_s, u"team/web"_s, me),
        reviewMessage(u"bo"_s, u"team/web"_s, 4, me),
        pushMessage(u"bo"_s, u"team/web"_s, u"feat/x"_s, me),
        assignedMessage(u"bo"_s, u"team/web"_s, 4, me),
        assignFailedMessage(u"HTTP 422"_s),
        pushFailure(u"HTTP 404: Not Found"_s),
        readPullLookup(QJsonDocument::fromJson("[]"), QString(), u"feat/x"_s).failure,
        *assignStart(feed, me, u"zed"_s, {}, {}).warning,
        *assignStart({}, QString(), {}, {}, {}).warning,
        *assignProblem(u"bo"_s, u"mina/app"_s, u"x"_s, {}, {}, me),
        *assignProblem(u"bo"_s, u"team/web"_s, u"x"_s, u"1"_s, {u"team/web"_s}, me),
        *assignProblem(u"bo"_s, u"team/web"_s, {}, {}, {u"team/web"_s}, me),
        *assignProblem({}, {}, {}, {}, {}, me),
        *inviteProblem({}, {}, me, {}),
        *inviteProblem(me, {}, me, {}),
        *inviteProblem(u"bo"_s, {}, me, {}),
        *branchProblem(u"team/web"_s, u"a b"_s, {u"team/web"_s}),
        permLines(sharedRepos(feed, u"jun"_s), me),
    };
    // The notes the forms write themselves.
    texts << u"octocat 계정을 찾을 수 없음"_s << u"초대를 골라 줘"_s << u"아이디 확인 중…"_s
          << u"초대 보내는 중…"_s << u"이슈 만드는 중…"_s << u"보내는 중…"_s;

    // Four warnings are provoked, in this order: no administered list, then no feed at all, then
    // changing and removing lee, who cannot be handled although the feed is there. The list has to
    // be reset before the feed that holds it.
    test::FakeTeamWindow bare, full;
    bare.snap.feed->admin_repos.reset();
    adminReposOrWarn(&bare);
    bare.snap.feed.reset();
    branchForm(&bare, u"zed"_s);
    permForm(&full, u"lee"_s);
    removeForm(&full, u"lee"_s);
    // The fake window already put these through T when it recorded them, so the loop below
    // translates them a second time, and they must come out of that without Korean too.
    texts += bare.flashes + full.flashes;
    // 22 built messages, 6 notes and 4 flashes make 32. The sum fails if one of the four calls
    // above stays silent, which the loop alone would not notice.
    EXPECT_EQ(texts.size(), 22 + 6 + 4);
    for (const QString& s : texts)
        EXPECT_FALSE(I18n::hasHangul(T(s))) << s.toStdString() << " -> " << T(s).toStdString();
}

// A login, a repository, a branch, a person's name, a date typed or what
// gh said, set into a message, shows as it is, whatever it holds, and the
// rest in English.
TEST_F(English, OutsideTextStaysWhole) {
    const QString me = u"mina"_s;
    const struct {
        const char* what;
        // Builds the message around the text it is given. Several rows put the same text in two
        // places, such as login and repository, so both are tried in one go.
        std::function<QString(const QString&)> build;
    } cases[] = {
        {"invited (login)",
         [&](const QString& x) {
             return invitedMessage(x, u"team/web"_s, u"push"_s, u"{}"_s, me);
         }},
        {"invited (repository)",
         [&](const QString& x) { return invitedMessage(u"bo"_s, x, u"push"_s, u"{}"_s, me); }},
        {"permission set",
         [&](const QString& x) { return invitedMessage(x, x, u"push"_s, QString(), me); }},
        {"permission changed",
         [&](const QString& x) { return permChangedMessage(x, u"team/web"_s, u"admin"_s, me); }},
        {"removed", [&](const QString& x) { return removedMessage(x, x, me); }},
        {"invitation cancelled", [&](const QString& x) { return cancelledMessage(x, x, me); }},
        {"review asked", [&](const QString& x) { return reviewMessage(x, x, 4, me); }},
        {"push allowed",
         [&](const QString& x) { return pushMessage(u"bo"_s, u"team/web"_s, x, me); }},
        {"assigned", [&](const QString& x) { return assignedMessage(x, x, 4, me); }},
        {"not assigned", [](const QString& x) { return assignFailedMessage(x); }},
        {"gh's own words", [](const QString& x) { return pushFailure(x); }},
        {"no pull request",
         [](const QString& x) {
             // An empty list is what leads to the message that names the branch.
             return readPullLookup(QJsonDocument::fromJson("[]"), QString(), x).failure;
         }},
        {"no shared repository",
         [&](const QString& x) { return *assignStart(test::teamFeed(), me, x, {}, {}).warning; }},
        {"permissions by repository",
         [&](const QString& x) {
             return permLines({{x, u"push"_s}}, me);
         }},
        {"a person's name",
         [&](const QString& x) {
             // The same text is given as name and bio; the subtitle and the first value of the
             // first part are joined by a newline so that one run covers both places.
             const ProfileView v = profileView(u"jun"_s, {{u"name"_s, x}, {u"bio"_s, x}}, {});
             return v.head.subtitle + u'\n' + v.parts[0].pairs[0].value;
         }},
    };
    // misread hands back the texts that did not come through whole, so an empty list is a pass.
    for (const auto& c : cases)
        EXPECT_EQ(test::misread(c.build), QStringList{}) << c.what;
}

} // namespace
} // namespace quill
