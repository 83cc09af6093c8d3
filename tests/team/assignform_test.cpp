/*
 * Drives the form that creates an issue for someone, and the menu that assigns an existing issue
 * or pull request after a confirmation. A fake window supplies the feed, login and current project
 * and records flashes and collections; a fake gh answers the calls. Creation is a single call, so
 * once it has been sent, closing the form no longer stops it. Success asks the host to collect
 * "work", while a failure asks for no collection. The tests wait for these signs, or for the
 * button to be enabled again, before they compare.
 */
#include "events.h"
#include "fakewindow.h"
#include "kit/buttons.h"
#include "kit/formsheet.h"
#include "sheets.h"
#include "team/formrun.h"
#include "team/forms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

class AssignForm : public test::SheetFixture {
protected:
    // Gives an empty list when the form has no such picker, so a missing picker fails a comparison
    // instead of crashing.
    static QStringList options(FormSheet* f, const QString& key) {
        QStringList out;
        const QComboBox* box = f->pops().value(key);
        for (int i = 0; box && i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Sets all three fields at once. Leaving out the body empties it, so nothing typed earlier in
    // a test carries over.
    static void type(FormSheet* f, const QString& title, const QString& due,
                     const QString& body = {}) {
        f->inputs().value(u"title"_s)->setText(title);
        f->inputs().value(u"due"_s)->setText(due);
        f->area()->setPlainText(body);
    }
    // True once a run has ended either way, by the form closing or by its button being enabled
    // again. It is also true at once if no run was started.
    static bool idle(const QPointer<FormSheet>& f) {
        return test::waitFor([f] { return !stillOpen(f) || f->sendBtn()->isEnabled(); });
    }

    test::FakeTeamWindow host;
    test::FakeGh gh;
};

TEST_F(AssignForm, Opens) {
    // The window's current project comes first in the repository picker when no repository is
    // asked for.
    host.current = u"team/web"_s;
    FormSheet* f = assignForm(&host, std::nullopt, std::nullopt);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(options(f, u"who"_s), (QStringList{u"mina"_s, u"bo"_s, u"jun"_s, u"lee"_s}));
    EXPECT_EQ(f->pops().value(u"who"_s)->currentText(), u"mina"_s);
    EXPECT_EQ(options(f, u"repo"_s), (QStringList{u"team/web"_s, u"mina/app"_s, u"other/lib"_s}));
    EXPECT_TRUE(test::showsText(f, u"GitHub 이슈로 만들고 담당자로 지정"_s));
    EXPECT_TRUE(f->hasArea());

    f = assignForm(&host, u"jun"_s, u"mina/app"_s);
    // A person given from outside is fixed: there is no picker for them, and the hint text names
    // them instead.
    EXPECT_EQ(f->pops().value(u"who"_s), nullptr);
    EXPECT_TRUE(test::showsText(f, u"jun 에게 · GitHub 이슈로 만들고 담당자로 지정"_s));
    EXPECT_EQ(options(f, u"repo"_s), (QStringList{u"mina/app"_s, u"team/web"_s, u"other/lib"_s}));
    EXPECT_EQ(host.shown, 2);
}

TEST_F(AssignForm, NothingToOpen) {
    // The window comes up before the check, and no run follows.
    EXPECT_EQ(assignForm(&host, u"zed"_s, std::nullopt), nullptr);
    // The login is still known here, so the user counts as the person and the warning names mina.
    // Only when the login is cleared as well does it speak of the missing list.
    host.snap.feed.reset();
    EXPECT_EQ(assignForm(&host, std::nullopt, std::nullopt), nullptr);
    host.login.clear();
    EXPECT_EQ(assignForm(&host, std::nullopt, std::nullopt), nullptr);
    EXPECT_EQ(host.flashes, (QStringList{u"zed 와 함께하는 저장소가 없음 · 먼저 저장소에 초대"_s,
                                         u"mina 와 함께하는 저장소가 없음 · 먼저 저장소에 초대"_s,
                                         u"구성원 목록을 아직 못 받음 · 잠시 뒤 다시"_s}));
    EXPECT_EQ(host.shown, 3);
    EXPECT_TRUE(host.collects.isEmpty());

    // An invalid login opens nothing at all; the administered list is no guard here.
    host.snap.feed = test::teamFeed();
    host.snap.feed->admin_repos.reset();
    EXPECT_EQ(assignForm(&host, u"j.n"_s, std::nullopt), nullptr);
    EXPECT_EQ(host.shown, 3);
    EXPECT_NE(assignForm(&host, u"jun"_s, std::nullopt), nullptr);
}

TEST_F(AssignForm, CreatesTheIssue) {
    gh.answerFixture(u"POST repos/team/web/issues"_s, u"team/issue_created.json"_s);
    FormSheet* f = assignForm(&host, std::nullopt, u"team/web"_s);
    // The form opened with the user as the person. The repository must still be team/web after the
    // change, as bo belongs to it.
    f->pops().value(u"who"_s)->setCurrentText(u"bo"_s);
    // The spaces around the title are there to be trimmed; the call below must carry it without
    // them. The body keeps its line break.
    type(f, u"  Retry webhooks "_s, u"2026-12-20"_s, u"Three times.\nThen alert."_s);
    f->submit();
    EXPECT_EQ(f->note()->text(), u"이슈 만드는 중…"_s);
    ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); }));
    EXPECT_EQ(gh.calls(),
              (QList<QStringList>{{u"api"_s, u"repos/team/web/issues"_s, u"-f"_s,
                                   u"title=Retry webhooks"_s, u"-f"_s,
                                   u"body=기한: 2026-12-20\n\nThree times.\nThen alert."_s, u"-f"_s,
                                   u"assignees[]=bo"_s}}));
    EXPECT_EQ(host.flashes, QStringList{u"bo 에게 맡김 · team/web #57"_s});
    // New work was made, so it is "work" that is collected here and not the team data the access
    // forms ask for.
    EXPECT_EQ(host.collects, QStringList{u"work"_s});
    EXPECT_EQ(Sheet::current(), nullptr);
}

TEST_F(AssignForm, OutputNotJson) {
    // The call itself succeeds and just its output is unreadable. That still counts as done, with
    // number 0, since reporting a failure would invite a second issue.
    gh.answer(u"POST repos/mina/app/issues"_s, "created");
    FormSheet* f = assignForm(&host, u"jun"_s, u"mina/app"_s);
    type(f, u"Docs"_s, QString());
    f->submit();
    ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); }));
    // Counted from 0, the arguments are api, the path, -f, the title, -f and then the body, which
    // is sent even with nothing in it.
    EXPECT_EQ(gh.calls()[0][5], u"body="_s);
    EXPECT_EQ(host.flashes, QStringList{u"jun 에게 맡김 · app #0"_s});
}

// What was typed comes back to the form for the same person and repository.
TEST_F(AssignForm, TypedTextComesBack) {
    QPointer<FormSheet> f = assignForm(&host, u"jun"_s, u"mina/app"_s);
    type(f, u"Docs"_s, u"2026-12-20"_s, u"README too"_s);
    // Closes the form from inside the text area, where the typed text must be kept and not thrown
    // away.
    test::key(f->area(), Qt::Key_Escape);
    test::flushDeletes();
    // Opened in between to show that the kept text belongs to one person and repository, and that
    // this other form does not use it up.
    f = assignForm(&host, u"bo"_s, std::nullopt);
    EXPECT_EQ(f->inputs().value(u"title"_s)->text(), u""_s) << "someone else's form";
    f->close(CloseReason::Dismissed);
    test::flushDeletes();
    f = assignForm(&host, u"jun"_s, u"mina/app"_s);
    EXPECT_EQ(f->inputs().value(u"title"_s)->text(), u"Docs"_s);
    EXPECT_EQ(f->inputs().value(u"due"_s)->text(), u"2026-12-20"_s);
    EXPECT_EQ(f->area()->toPlainText(), u"README too"_s);
}

TEST_F(AssignForm, Checks) {
    gh.answer(u"POST repos/team/web/issues"_s, "HTTP 410: Issues are disabled for this repo", 1);
    // bo has the single repository team/web, so the picker already stands on the one with the
    // prepared failure.
    QPointer<FormSheet> f = assignForm(&host, u"bo"_s, std::nullopt);
    type(f, u""_s, QString());
    f->submit();
    EXPECT_EQ(f->note()->text(), u"할 일을 적어 줘"_s);
    type(f, u"Fix"_s, u"2026/12/20"_s);
    f->submit();
    EXPECT_EQ(f->note()->text(), u"기한은 2026-12-20 처럼"_s);
    type(f, u"Fix"_s, u"2026-02-31"_s);
    f->submit();
    EXPECT_EQ(f->note()->text(), u"없는 날짜 · 2026-02-31"_s);

    // A feed reload drops the repository while the form is open.
    host.snap.feed->member_repos->remove(u"bo"_s);
    type(f, u"Fix"_s, QString());
    f->submit();
    EXPECT_EQ(f->note()->text(), u"bo 는 team/web 구성원이 아님 · 먼저 저장소에 초대"_s);
    // All four refusals above came from the local checks.
    EXPECT_TRUE(gh.calls().isEmpty());

    // With the feed back, the same entries pass and the call goes out. Now the refusal comes from
    // GitHub, and the form stays open with the button enabled for another try.
    host.snap.feed = test::teamFeed();
    f->submit();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->note()->text(), u"HTTP 410: Issues are disabled for this repo"_s);
    EXPECT_TRUE(f->sendBtn()->isEnabled());
    EXPECT_TRUE(host.flashes.isEmpty());
}

TEST_F(AssignForm, BusyAndGoneWindow) {
    gh.answer(u"POST repos/team/web/issues"_s, R"({"number": 3})");
    FormSheet* f = assignForm(&host, u"bo"_s, std::nullopt);
    type(f, u"Fix"_s, QString());
    f->submit();
    // Ignored while the first run is under way; a second call would create a second issue.
    f->submit();
    ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); }));
    EXPECT_EQ(gh.calls().size(), 1);

    // The window gone at submit: nothing happens, the form stays.
    auto* gone = new test::FakeTeamWindow;
    QPointer<FormSheet> g = assignForm(gone, u"bo"_s, std::nullopt);
    type(g, u"Fix"_s, QString());
    // Deleted before submitting, not during a run. The count of calls must stay at the one from
    // the first form, and this form must not be left with a disabled button.
    delete gone;
    g->submit();
    test::settle();
    EXPECT_EQ(gh.calls().size(), 1);
    EXPECT_TRUE(stillOpen(g));
    EXPECT_TRUE(g->sendBtn()->isEnabled());
}

TEST_F(AssignForm, ClosedWhileCreating) {
    gh.answer(u"POST repos/team/web/issues"_s, R"({"number": 9})");
    FormSheet* f = assignForm(&host, u"bo"_s, std::nullopt);
    type(f, u"Fix"_s, QString());
    f->submit();
    // There is no lookup to stop at, so the issue is still created after Escape, and its number
    // must reach the host even though the form is gone.
    test::key(f->panel(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); }));
    EXPECT_EQ(host.flashes, QStringList{u"bo 에게 맡김 · team/web #9"_s});
}

TEST_F(AssignForm, MenuEntries) {
    const QString url = u"https://github.com/team/web/issues/7"_s;
    // Repository and number are read from the address. The entry comes with a submenu of the
    // people in that repository, with the user marked.
    const Opt<MenuEntry> item = assignMenu(&host, url, u"Flaky test"_s);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, u"팀원에게 맡기기"_s);
    EXPECT_EQ(item->symbol, u"checklist"_s);
    EXPECT_TRUE(item->isSubmenu);
    EXPECT_EQ(test::titles(item->submenu, test::Marks::Plain),
              (QStringList{u"mina (나)"_s, u"bo"_s, u"jun"_s}));

    // Each of these gives no entry for a reason of its own: another site, a commit, which cannot
    // be assigned, a repository nobody in the feed has, and a malformed name.
    EXPECT_FALSE(assignMenu(&host, u"https://gitlab.com/team/web/issues/7"_s, {}));
    EXPECT_FALSE(assignMenu(&host, u"https://github.com/team/web/commit/7"_s, {}));
    EXPECT_FALSE(assignMenu(&host, u"https://github.com/x/y/pull/7"_s, {}));
    EXPECT_FALSE(assignMenu(&host, u"https://github.com/a/../b/pull/7"_s, {}));
    EXPECT_TRUE(assignMenu(&host, u"https://github.com/other/lib/pull/2"_s, {}));

    // The delimiter js is needed because the text contains a closing bracket followed by a quote,
    // which would end a plain raw string early.
    test::English en(R"js({"{} (나)": "{} (me)", "팀원에게 맡기기": "Hand to a member"})js");
    const Opt<MenuEntry> english = assignMenu(&host, url, {});
    EXPECT_EQ(english->title, u"Hand to a member"_s);
    EXPECT_EQ(english->submenu[0].title, u"mina (me)"_s);
}

TEST_F(AssignForm, MenuAssigns) {
    const QString path = u"repos/team/web/issues/7/assignees"_s;
    gh.answer(u"POST "_s + path, "{}");
    // The address is that of a pull request, but the call goes to the issues path: GitHub treats
    // pull requests as issues when assigning. The menu is kept in a variable because it is used
    // again for the failure below.
    Menu sub = assignMenu(&host, u"https://github.com/team/web/pull/7"_s, u"Flaky test"_s)->submenu;
    ASSERT_TRUE(test::choose(sub, u"bo"_s));
    auto* ask = qobject_cast<ConfirmSheet*>(Sheet::current());
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(test::showsText(ask, u"bo 에게 맡길까?"_s));
    EXPECT_TRUE(test::showsText(
        ask, u"team/web #7 Flaky test\nGitHub 에서 담당자로 지정됨 · 닫히면 완료로 셈"_s));
    // Choosing a name only opens the question. Nothing may be sent before it is confirmed.
    EXPECT_TRUE(gh.calls().isEmpty());
    ask->submit();
    ASSERT_TRUE(test::waitFor([&] { return !host.collects.isEmpty(); }));
    EXPECT_EQ(gh.calls(), (QList<QStringList>{
                              {u"api"_s, u"-X"_s, u"POST"_s, path, u"-f"_s, u"assignees[]=bo"_s}}));
    EXPECT_EQ(host.flashes, QStringList{u"bo 에게 맡김 · team/web #7"_s});
    EXPECT_EQ(host.collects, QStringList{u"work"_s});

    // A failure says so in the footer, at most 80 characters of it, and
    // starts no run.
    test::FakeGh failing;
    // The text is 110 characters long. Its first 10 are the status with the colon and space, so
    // the cut at 80 leaves 70 of the 100 letters.
    const QByteArray why = "HTTP 422: " + QByteArray(100, 'x');
    failing.answer(u"POST "_s + path, why, 1);
    host.flashes.clear();
    host.collects.clear();
    ASSERT_TRUE(test::choose(sub, u"jun"_s));
    Sheet::current()->submit();
    ASSERT_TRUE(test::waitFor([&] { return !host.flashes.isEmpty(); }));
    EXPECT_EQ(host.flashes, QStringList{u"맡기지 못함 · "_s + QString::fromLatin1(why.left(80))});
    // The flash has already come, so this waits a little longer for a collection that must not
    // follow it.
    test::settle();
    EXPECT_TRUE(host.collects.isEmpty());
}

} // namespace
} // namespace quill
