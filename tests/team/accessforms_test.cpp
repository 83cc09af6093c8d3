/*
 * Drives the invitation, permission, removal and cancellation forms from opening to result, with a
 * fake window as host and a fake gh that gives prepared answers. An invitation takes two calls, a
 * lookup of the account and then the write, while the other forms write at once. Success is seen
 * in the host, as a flash and a request to collect team data, and failure in the form's note.
 * Because the calls end later, the tests wait for one of these signs before they compare. Several
 * tests close the form or delete its window between the steps to fix what may still be sent or
 * reported.
 */
#include "events.h"
#include "fakewindow.h"
#include "foundation/app.h"
#include "kit/buttons.h"
#include "kit/formsheet.h"
#include "team/formrun.h"
#include "team/forms.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Holds the host and the fake gh that the tests share. Both are made anew for each test, so
// recorded flashes, collections and calls start empty.
class AccessForms : public test::SheetFixture {
protected:
    // Null when no sheet is open, and also when the open one is not a form.
    static FormSheet* open() { return qobject_cast<FormSheet*>(Sheet::current()); }
    static QString note(FormSheet* f) { return f->note()->text(); }
    static bool red(FormSheet* f) { return f->note()->color() == Tint(SysColor::Red); }
    // The key must belong to a picker the form has, since the result is used without a check.
    static QString pop(FormSheet* f, const QString& key) {
        return f->pops().value(key)->currentText();
    }
    static QStringList options(FormSheet* f, const QString& key) {
        QStringList out;
        const QComboBox* box = f->pops().value(key);
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Waits for the form to be sending no more: its button enabled again,
    // or the form gone.
    static bool idle(const QPointer<FormSheet>& f) {
        // The test for a form that has gone comes first, so the button is not touched after
        // deletion. The pointer is copied into the condition and turns null by itself when the
        // form is deleted.
        return test::waitFor([f] { return !stillOpen(f) || f->sendBtn()->isEnabled(); });
    }
    // Opens the form and picks a permission by position, from 0 for pull to 4 for admin. A failed
    // assertion leaves this helper only; the calling test goes on.
    void invite(const QString& login, const QString& repo, int perm) {
        FormSheet* f = inviteForm(&host, login, repo);
        ASSERT_NE(f, nullptr);
        f->seg()->setSelected(perm);
    }

    test::FakeTeamWindow host;
    test::FakeGh gh;
};

TEST_F(AccessForms, NoAdministeredRepositories) {
    // A list that is there but empty blocks the three forms that depend on it. Each attempt leaves
    // one warning and one request for team data, hence three of both.
    host.snap.feed->admin_repos = QStringList();
    EXPECT_EQ(inviteForm(&host, u"octocat"_s, std::nullopt), nullptr);
    EXPECT_EQ(permForm(&host, u"jun"_s), nullptr);
    EXPECT_EQ(removeForm(&host, u"jun"_s), nullptr);
    const QString warning = u"내가 관리자인 저장소 목록을 아직 못 받음 · 잠시 뒤 다시"_s;
    EXPECT_EQ(host.flashes, (QStringList{warning, warning, warning}));
    EXPECT_EQ(host.collects, (QStringList{u"team"_s, u"team"_s, u"team"_s}));
    EXPECT_EQ(host.shown, 0);
    EXPECT_EQ(Sheet::current(), nullptr);

    // Cancelling an invitation needs no administered list.
    FormSheet* f = cancelInviteForm(&host, u"guest"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host.shown, 1);
}

TEST_F(AccessForms, InvalidLoginsOpenNothing) {
    // Covers a sign in front, a path in place of a name, one letter too many and nothing at all.
    // These logins are refused before anything else happens: no warning, no window brought up and
    // no call.
    for (const QString& login : {u"_b"_s, u"-x"_s, u"x/../y"_s, QString(40, u'a'), u""_s}) {
        EXPECT_EQ(inviteForm(&host, login, std::nullopt), nullptr);
        EXPECT_EQ(permForm(&host, login), nullptr);
        EXPECT_EQ(removeForm(&host, login), nullptr);
        EXPECT_EQ(cancelInviteForm(&host, login), nullptr);
    }
    EXPECT_TRUE(host.flashes.isEmpty());
    EXPECT_TRUE(host.collects.isEmpty());
    EXPECT_EQ(host.shown, 0);
    EXPECT_TRUE(gh.calls().isEmpty());
}

TEST_F(AccessForms, InvitationOpens) {
    FormSheet* f = inviteForm(&host, u"octocat"_s, u"mina/app"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host.shown, 1);
    EXPECT_EQ(f->inputs().value(u"login"_s)->text(), u"octocat"_s);
    EXPECT_EQ(pop(f, u"repo"_s), u"mina/app"_s);
    // Feed order, the malformed name left out.
    EXPECT_EQ(options(f, u"repo"_s), (QStringList{u"team/web"_s, u"mina/app"_s}));
    // Position 2 is push, the level a new invitation starts with.
    EXPECT_EQ(f->seg()->selected(), 2);
    EXPECT_EQ(f->choiceValues(),
              (QStringList{u"pull"_s, u"triage"_s, u"push"_s, u"maintain"_s, u"admin"_s}));

    // A repository the user does not administer is not offered, so the picker falls back to the
    // first entry. The login stays empty for typing.
    f = inviteForm(&host, std::nullopt, u"other/lib"_s);
    EXPECT_EQ(f->inputs().value(u"login"_s)->text(), QString());
    EXPECT_EQ(pop(f, u"repo"_s), u"team/web"_s);
}

TEST_F(AccessForms, InvitationSent) {
    struct Case {
        const char* what;
        QByteArray out;
        QString flash;
    } cases[] = {
        {"invited", test::readFixture(u"team/invitation.json"_s),
         u"octocat 에게 team/web 초대를 보냄 (유지) · 수락하면 구성원으로 보임"_s},
        {"already a collaborator", "", u"octocat 의 team/web 권한을 유지 로 맞춤"_s},
    };
    for (const Case& c : cases) {
        // A new fake for each round keeps its calls apart from those of the round before, so the
        // full list can be compared both times.
        test::FakeGh fake;
        fake.answer(u"GET users/octocat"_s, R"({"login":"octocat"})");
        fake.answer(u"PUT repos/team/web/collaborators/octocat"_s, c.out);
        host.flashes.clear();
        host.collects.clear();
        // Position 3 is maintain, which must come out as permission=maintain in the write.
        invite(u"octocat"_s, u"team/web"_s, 3);
        QPointer<FormSheet> f = open();
        f->submit();
        // Read straight after submitting, before any answer can be handled, so this is the note of
        // the first step and the button is still disabled.
        EXPECT_EQ(note(f), u"아이디 확인 중…"_s);
        EXPECT_FALSE(f->sendBtn()->isEnabled());
        // The request for team data is the sign of success. The flash and the closing of the form
        // are compared right after it, so they must have happened by then.
        ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); })) << c.what;
        EXPECT_EQ(fake.calls(), (QList<QStringList>{{u"api"_s, u"users/octocat"_s},
                                                    {u"api"_s, u"-X"_s, u"PUT"_s,
                                                     u"repos/team/web/collaborators/octocat"_s,
                                                     u"-f"_s, u"permission=maintain"_s}}))
            << c.what;
        EXPECT_EQ(host.flashes, QStringList{c.flash}) << c.what;
        EXPECT_EQ(host.collects, QStringList{u"team"_s});
        EXPECT_EQ(Sheet::current(), nullptr);
        test::flushDeletes();
    }
}

TEST_F(AccessForms, InvitationChecksAndFailures) {
    gh.answer(u"GET users/octocat"_s, R"({"login":"octocat"})");
    // The closing 1 makes the call fail; its output is then the text the form shows.
    gh.answer(u"PUT repos/team/web/collaborators/octocat"_s, "HTTP 422: Validation Failed", 1);
    invite(u"MINA"_s, u"team/web"_s, 2);
    QPointer<FormSheet> f = open();
    // Refused by the local check, in spite of the upper case. No call goes out, which the count of
    // three further down depends on.
    f->submit();
    EXPECT_EQ(note(f), u"나 자신은 초대할 수 없음"_s);
    EXPECT_TRUE(red(f));

    // No answer is prepared for this account, so the lookup fails and the form reports the login
    // as not found instead of showing raw output.
    f->inputs().value(u"login"_s)->setText(u"ghost"_s);
    f->submit();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(note(f), u"ghost 계정을 찾을 수 없음"_s);

    f->inputs().value(u"login"_s)->setText(u"octocat"_s);
    f->submit();
    // Three calls are the lookup of ghost, the lookup of octocat and the failed write. Waiting for
    // the count first makes sure that the write was reached before the button is looked at.
    ASSERT_TRUE(test::waitFor([&] { return gh.calls().size() == 3; }));
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(note(f), u"HTTP 422: Validation Failed"_s);
    EXPECT_TRUE(red(f));
    EXPECT_TRUE(f->sendBtn()->isEnabled());
    // After a failure the same form stays open and can be sent again, and the host hears nothing
    // of it.
    EXPECT_EQ(Sheet::current(), f.data());
    EXPECT_TRUE(host.flashes.isEmpty());
    EXPECT_TRUE(host.collects.isEmpty());
}

TEST_F(AccessForms, BusySubmitIgnored) {
    gh.answer(u"GET users/octocat"_s, R"({"login":"octocat"})");
    gh.answer(u"PUT repos/team/web/collaborators/octocat"_s, "");
    invite(u"octocat"_s, u"team/web"_s, 2);
    FormSheet* f = open();
    f->submit();
    f->submit();
    // The keyboard way of sending must be held back just like the direct one. Three attempts end
    // in two calls, one lookup and one write, not six.
    test::key(f->panel(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); }));
    EXPECT_EQ(gh.calls().size(), 2);
}

TEST_F(AccessForms, ClosedWhileCheckingSendsNothing) {
    gh.answer(u"GET users/octocat"_s, R"({"login":"octocat"})");
    gh.answer(u"PUT repos/team/web/collaborators/octocat"_s, "");
    // The form goes by the Escape key, by another form taking its place, or by being closed
    // directly. The fake is shared by the rounds, so the number of calls to wait for grows by one
    // each time: 1, 2, 3.
    for (int how = 0; how < 3; ++how) {
        invite(u"octocat"_s, u"team/web"_s, 2);
        FormSheet* f = open();
        f->submit();
        if (how == 0) test::key(f->panel(), Qt::Key_Escape);
        if (how == 1) inviteForm(&host, std::nullopt, std::nullopt); // replaced
        if (how == 2) f->close(CloseReason::Dismissed);
        ASSERT_TRUE(gh.waitCalls(how + 1));
        // Leaves time for a write that should not come. Without the pause, the check after the
        // loop could pass before such a call was made.
        test::settle();
    }
    for (const QStringList& call : gh.calls())
        EXPECT_EQ(call, (QStringList{u"api"_s, u"users/octocat"_s}));
    EXPECT_TRUE(host.flashes.isEmpty());
}

TEST_F(AccessForms, ClosedWhileWriting) {
    // A write that went out still reports its success; a failure has no
    // form left to show in.
    gh.answer(u"GET users/octocat"_s, R"({"login":"octocat"})");
    gh.answer(u"PUT repos/team/web/collaborators/octocat"_s, "{}");
    gh.answer(u"PUT repos/team/web/collaborators/jun"_s, "HTTP 403: Must have admin rights", 1);

    invite(u"octocat"_s, u"team/web"_s, 2);
    QPointer<FormSheet> f = open();
    f->submit();
    // This note appears once the lookup is answered and the write has begun. Closing any earlier
    // would be the case where nothing is sent.
    ASSERT_TRUE(test::waitFor([&] { return note(f) == u"초대 보내는 중…"_s; }));
    f->close(CloseReason::Dismissed);
    ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); }));
    EXPECT_EQ(host.flashes.size(), 1);

    f = permForm(&host, u"jun"_s);
    // The repositories are sorted here, so position 1 is team/web, the one whose write is prepared
    // to fail.
    f->pops().value(u"repo"_s)->setCurrentIndex(1);
    f->submit();
    f->close(CloseReason::Dismissed);
    // The third call is jun's write, after octocat's lookup and write. A permission change has no
    // lookup, so closing straight after submitting does not hold it back.
    ASSERT_TRUE(gh.waitCalls(3));
    test::settle();
    // Still the one flash from the invitation; the failed change added none.
    EXPECT_EQ(host.flashes.size(), 1);
    EXPECT_EQ(Sheet::current(), nullptr);
}

TEST_F(AccessForms, WindowGoneWhileWriting) {
    gh.answer(u"PUT repos/mina/app/collaborators/jun"_s, "");
    // Made on the heap so that it can be deleted while the form, which does not depend on it to
    // stay alive, is waiting for its answer.
    auto* gone = new test::FakeTeamWindow;
    // The picker starts at the first sorted repository, mina/app, which is the one with a prepared
    // answer.
    QPointer<FormSheet> f = permForm(gone, u"jun"_s);
    f->submit();
    delete gone;
    ASSERT_TRUE(gh.waitCalls(1));
    // The form still closes; nobody is told.
    ASSERT_TRUE(test::waitFor([&] { return Sheet::current() == nullptr; }));
}

TEST_F(AccessForms, WindowGoneWhileChecking) {
    gh.answer(u"GET users/octocat"_s, R"({"login":"octocat"})");
    gh.answer(u"PUT repos/team/web/collaborators/octocat"_s, "");
    auto* gone = new test::FakeTeamWindow;
    QPointer<FormSheet> f = inviteForm(gone, u"octocat"_s, std::nullopt);
    f->submit();
    // The window goes between the lookup and the write. Unlike a write already under way, the
    // invitation must then be dropped, although its answer is prepared and would succeed.
    delete gone;
    ASSERT_TRUE(gh.waitCalls(1));
    // The form goes without sending the invitation.
    ASSERT_TRUE(test::waitFor([&] { return Sheet::current() == nullptr; }));
    test::settle();
    EXPECT_EQ(gh.calls().size(), 1);
}

TEST_F(AccessForms, Permission) {
    QPointer<FormSheet> f = permForm(&host, u"jun"_s);
    ASSERT_NE(f, nullptr);
    // Sorted by name, unlike the invitation form, which keeps the feed's order. Only repositories
    // shared with this member are offered.
    EXPECT_EQ(options(f, u"repo"_s), (QStringList{u"mina/app"_s, u"team/web"_s}));
    EXPECT_TRUE(test::showsText(f, u"app · 지금 쓰기\nteam/web · 지금 쓰기"_s));
    EXPECT_EQ(f->seg()->selected(), 2);
    // Another repository leaves the choice alone.
    f->pops().value(u"repo"_s)->setCurrentIndex(1);
    EXPECT_EQ(f->seg()->selected(), 2);

    // The choice starts from what the member has now, here the lowest level, not from a fixed
    // default.
    EXPECT_EQ(permForm(&host, u"bo"_s)->seg()->selected(), 0);
    // Someone with no shared repository gets a flash but no form. No collection is requested,
    // since the administered list is there and new data is not what is lacking.
    EXPECT_EQ(permForm(&host, u"lee"_s), nullptr);
    EXPECT_EQ(host.flashes, QStringList{u"lee 이 내가 관리자인 저장소에 없음 · 먼저 초대"_s});
    EXPECT_TRUE(host.collects.isEmpty());

    gh.answer(u"PUT repos/team/web/collaborators/jun"_s, "");
    f = permForm(&host, u"jun"_s);
    f->pops().value(u"repo"_s)->setCurrentIndex(1);
    // Position 1 is triage, which shows up in both the call and the flash.
    f->seg()->setSelected(1);
    f->submit();
    EXPECT_EQ(note(f), u"보내는 중…"_s);
    ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); }));
    EXPECT_EQ(gh.calls(), (QList<QStringList>{{u"api"_s, u"-X"_s, u"PUT"_s,
                                               u"repos/team/web/collaborators/jun"_s, u"-f"_s,
                                               u"permission=triage"_s}}));
    EXPECT_EQ(host.flashes.last(), u"jun · team/web 권한을 분류 로 바꿈"_s);
    EXPECT_EQ(host.collects, QStringList{u"team"_s});
}

TEST_F(AccessForms, Removal) {
    // The first repository in the picker fails and the second succeeds, so one form can be taken
    // through both results.
    gh.answer(u"DELETE repos/mina/app/collaborators/jun"_s,
              "HTTP 403: Must have admin rights to Repository.", 1);
    gh.answer(u"DELETE repos/team/web/collaborators/jun"_s, "");
    EXPECT_EQ(removeForm(&host, u"lee"_s), nullptr);
    EXPECT_EQ(host.flashes, QStringList{u"lee 이 내가 관리자인 저장소에 없음"_s});

    QPointer<FormSheet> f = removeForm(&host, u"jun"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(options(f, u"repo"_s), (QStringList{u"mina/app"_s, u"team/web"_s}));
    EXPECT_TRUE(
        test::showsText(f, u"jun 의 저장소 접근 권한을 없앰. 되돌리려면 다시 초대해야 함"_s));
    // There is no level to choose when access is removed, so the form has no segments. Code shared
    // by the forms must allow for null here.
    EXPECT_EQ(f->seg(), nullptr);
    f->submit();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(note(f), u"HTTP 403: Must have admin rights to Repository."_s);
    EXPECT_TRUE(red(f));

    // The failed attempt left the form usable: another repository is picked and sent without
    // opening it anew.
    f->pops().value(u"repo"_s)->setCurrentIndex(1);
    f->submit();
    ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); }));
    EXPECT_EQ(gh.calls().last(),
              (QStringList{u"api"_s, u"-X"_s, u"DELETE"_s, u"repos/team/web/collaborators/jun"_s}));
    EXPECT_EQ(host.flashes.last(), u"jun 을 team/web 에서 내보냄"_s);
    EXPECT_EQ(Sheet::current(), nullptr);
}

TEST_F(AccessForms, CancelInvitation) {
    // Neither finds an invitation: the first differs from guest in letter case, the second has
    // none pending. Both end silently, with no flash and no window brought up.
    EXPECT_EQ(cancelInviteForm(&host, u"GUEST"_s), nullptr);
    EXPECT_EQ(cancelInviteForm(&host, u"jun"_s), nullptr);
    EXPECT_TRUE(host.flashes.isEmpty());
    EXPECT_EQ(host.shown, 0);

    gh.answer(u"DELETE repos/mina/app/invitations/12"_s, "");
    QPointer<FormSheet> f = cancelInviteForm(&host, u"guest"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(options(f, u"inv"_s),
              (QStringList{u"team/web · 쓰기 (#11)"_s, u"app · 관리 · 만료 (#12)"_s}));
    // Position 1 is the expired invitation, number 12 in mina/app. Both the number and the
    // repository in the call must come from it.
    f->pops().value(u"inv"_s)->setCurrentIndex(1);
    f->submit();
    ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); }));
    EXPECT_EQ(gh.calls(), (QList<QStringList>{{u"api"_s, u"-X"_s, u"DELETE"_s,
                                               u"repos/mina/app/invitations/12"_s}}));
    EXPECT_EQ(host.flashes, QStringList{u"guest 의 app 초대를 취소함"_s});
    EXPECT_EQ(host.collects, QStringList{u"team"_s});

    f = cancelInviteForm(&host, u"guest"_s);
    // An index of -1 leaves the picker with nothing selected, and submitting must then ask for a
    // choice instead of looking up an invitation at that position.
    f->pops().value(u"inv"_s)->setCurrentIndex(-1);
    f->submit();
    EXPECT_EQ(note(f), u"초대를 골라 줘"_s);
}

TEST_F(AccessForms, CancelInvitationInEnglish) {
    // The lines are shown translated; the choice is still the invitation
    // at that position.
    test::English en(R"({"쓰기": "Write", "관리": "Admin", " · 만료": " · expired"})");
    gh.answer(u"DELETE repos/mina/app/invitations/12"_s, "");
    QPointer<FormSheet> f = cancelInviteForm(&host, u"guest"_s);
    EXPECT_EQ(options(f, u"inv"_s),
              (QStringList{u"team/web · Write (#11)"_s, u"app · Admin · expired (#12)"_s}));
    f->pops().value(u"inv"_s)->setCurrentIndex(1);
    f->submit();
    ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); }));
    EXPECT_EQ(gh.calls().size(), 1);
    EXPECT_EQ(gh.calls()[0].last(), u"repos/mina/app/invitations/12"_s);
}

} // namespace
} // namespace quill
