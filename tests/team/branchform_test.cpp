/*
 * Runs the branch dialog against a fake window and a fake gh: a branch is typed, a way is chosen,
 * the form is submitted, and the tests read the dialog's note, the window's flashes and the
 * recorded gh calls. Asking for a review takes two calls, a lookup and then a post for the number
 * found; allowing push takes one. Answers arrive later, so a test has to wait for a flash, a call
 * or an idle form before it reads the outcome.
 */
#include "events.h"
#include "fakewindow.h"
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

// Serves both as the argument expected in the recorded call and, with GET in front, as the key of
// the fake answer; the call itself passes no method, and gh then uses GET.
const QString lookup = u"repos/team/web/pulls?state=open&head=team:feat/login"_s;

class BranchForm : public test::SheetFixture {
protected:
    // The form for jun on team/web with the branch typed and the way chosen.
    FormSheet* fill(const QString& branch, int way) {
        // Has to be set before the form is built, because the repository first selected comes from
        // it.
        host.current = u"team/web"_s;
        FormSheet* f = branchForm(&host, u"jun"_s);
        f->inputs().value(u"branch"_s)->setText(branch);
        f->seg()->setSelected(way);
        return f;
    }
    // True once the form has closed, as after a success, or its send button works again, as after
    // a failure. It is meant for use after submit. The QPointer is needed because the form may be
    // deleted during the wait.
    static bool idle(const QPointer<FormSheet>& f) {
        return test::waitFor([f] { return !stillOpen(f) || f->sendBtn()->isEnabled(); });
    }
    // The arguments of the second call, for pull request n of team/web.
    static QStringList review(qint64 n) {
        return {u"api"_s,  u"-X"_s,
                u"POST"_s, u"repos/team/web/pulls/%1/requested_reviewers"_s.arg(n),
                u"-f"_s,   u"reviewers[]=jun"_s};
    }

    test::FakeTeamWindow host;
    test::FakeGh gh;
};

TEST_F(BranchForm, Opens) {
    FormSheet* f = branchForm(&host, u"jun"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host.shown, 1);
    const QComboBox* repo = f->pops().value(u"repo"_s);
    QStringList items;
    for (int i = 0; i < repo->count(); ++i)
        items << repo->itemText(i);
    EXPECT_EQ(items, (QStringList{u"mina/app"_s, u"other/lib"_s, u"team/web"_s}));
    EXPECT_EQ(repo->currentText(), u"mina/app"_s);
    EXPECT_EQ(f->seg()->selected(), 0);
    // The order matters to fill(): its way 0 is the review and 1 is push.
    EXPECT_EQ(f->choiceValues(), (QStringList{u"review"_s, u"push"_s}));

    host.current = u"other/lib"_s;
    EXPECT_EQ(branchForm(&host, u"jun"_s)->pops().value(u"repo"_s)->currentText(), u"other/lib"_s);
    // A dot cannot occur in a GitHub login, and no form opens for one.
    EXPECT_EQ(branchForm(&host, u"b.o"_s), nullptr);
}

TEST_F(BranchForm, WarnsOnlyWithNothingToChoose) {
    // No administered repositories, but the member's own.
    host.snap.feed->admin_repos = QStringList();
    EXPECT_NE(branchForm(&host, u"bo"_s), nullptr);
    EXPECT_TRUE(host.flashes.isEmpty());

    // With no administered repository and none of zed's own the list is empty, so there is a flash
    // and a fresh team collection in place of a form.
    EXPECT_EQ(branchForm(&host, u"zed"_s), nullptr);
    EXPECT_EQ(host.flashes, QStringList{u"고를 저장소가 없음 · 팀원 목록을 새로 받는 중"_s});
    EXPECT_EQ(host.collects, QStringList{u"team"_s});
}

TEST_F(BranchForm, BranchNames) {
    for (const QString& bad :
         {u"a..b"_s, u"feat login"_s, u"feat:login"_s, QString(201, u'x'), QString()}) {
        FormSheet* f = fill(bad, 0);
        f->submit();
        EXPECT_EQ(f->note()->text(), u"브랜치 이름을 확인해 줘"_s) << bad.toStdString();
    }
    // The bad names were all stopped before the lookup, so gh was never started.
    EXPECT_TRUE(gh.calls().isEmpty());
}

TEST_F(BranchForm, ReviewTheFirstPullRequest) {
    gh.answerFixture(u"GET "_s + lookup, u"team/pulls_two.json"_s);
    gh.answer(u"POST repos/team/web/pulls/41/requested_reviewers"_s, "{}");
    FormSheet* f = fill(u"feat/login"_s, 0);
    f->submit();
    // Readable straight after submit, before the lookup has answered.
    EXPECT_EQ(f->note()->text(), u"보내는 중…"_s);
    // The flash comes after the second call succeeds, so waiting for it covers the whole chain.
    ASSERT_TRUE(test::waitFor([&] { return !host.flashes.isEmpty(); }));
    EXPECT_EQ(gh.calls(), (QList<QStringList>{{u"api"_s, lookup}, review(41)}));
    EXPECT_EQ(host.flashes, QStringList{u"jun 에게 team/web #41 리뷰를 요청함"_s});
    EXPECT_EQ(Sheet::current(), nullptr);
    // No collector run after a branch invitation.
    test::settle();
    EXPECT_TRUE(host.collects.isEmpty());
}

TEST_F(BranchForm, ReviewFailures) {
    struct Case {
        const char* what;
        QByteArray out;
        int code;
        // An answer that is no list gives neither a number nor an error text, and the form then
        // falls back to its general failure word.
        QString note;
    } cases[] = {
        {"no pull request", "[]", 0,
         u"feat/login 브랜치에 열린 PR 이 없음 · 먼저 PR 을 만들어 줘"_s},
        {"lookup refused", "HTTP 403: Resource not accessible by integration", 1,
         u"HTTP 403: Resource not accessible by integration"_s},
        {"not a list", R"({"message":"x"})", 0, u"실패"_s},
    };
    for (const Case& c : cases) {
        // A new fake for each row starts with no calls, so the count below is that of this row
        // alone: a failed lookup must not be followed by a post.
        test::FakeGh fake;
        fake.answer(u"GET "_s + lookup, c.out, c.code);
        QPointer<FormSheet> f = fill(u"feat/login"_s, 0);
        f->submit();
        ASSERT_TRUE(idle(f)) << c.what;
        EXPECT_EQ(f->note()->text(), c.note) << c.what;
        EXPECT_EQ(fake.calls().size(), 1) << c.what;
    }

    gh.answerFixture(u"GET "_s + lookup, u"team/pulls_two.json"_s);
    gh.answer(u"POST repos/team/web/pulls/41/requested_reviewers"_s,
              "HTTP 422: Reviews may only be requested from collaborators.", 1);
    QPointer<FormSheet> f = fill(u"feat/login"_s, 0);
    f->submit();
    // Waits for the post as well, since the note checked below is the refusal of the second call,
    // not of the lookup.
    ASSERT_TRUE(gh.waitCalls(2));
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->note()->text(), u"HTTP 422: Reviews may only be requested from collaborators."_s);
    EXPECT_TRUE(host.flashes.isEmpty());
}

TEST_F(BranchForm, ClosedDuringLookupAsksNobody) {
    gh.answerFixture(u"GET "_s + lookup, u"team/pulls_two.json"_s);
    gh.answer(u"POST repos/team/web/pulls/41/requested_reviewers"_s, "{}");
    FormSheet* f = fill(u"feat/login"_s, 0);
    f->submit();
    // Closes the form before the test has waited for the lookup, so its answer finds no open form.
    // The post has an answer ready all the same, which means that only the closing keeps it from
    // being made.
    test::key(f->panel(), Qt::Key_Escape);
    ASSERT_TRUE(gh.waitCalls(1));
    // Lets the lookup's completion run; without this the check could pass merely because the
    // second call had not been made yet.
    test::settle();
    EXPECT_EQ(gh.calls(), (QList<QStringList>{{u"api"_s, lookup}}));
    EXPECT_TRUE(host.flashes.isEmpty());
}

TEST_F(BranchForm, Push) {
    const QString path = u"repos/team/web/branches/release/2/protection/restrictions/users"_s;
    const QString rule =
        u"이 브랜치에 push 제한 보호 규칙이 없거나 개인 저장소임 (조직 저장소에서만 됨)"_s;
    struct Case {
        const char* what;
        QByteArray out;
        int code;
        // Empty for the row where push is allowed: the form closes and the window flashes instead
        // of a note being shown.
        Opt<QString> note;
    } cases[] = {
        {"not found", "HTTP 404: Not Found", 1, rule},
        {"gh's own words", "gh: Not Found (HTTP 404)", 1, rule},
        {"something else", "HTTP 403: Upgrade to GitHub Pro", 1,
         u"HTTP 403: Upgrade to GitHub Pro"_s},
        {"allowed", "[]", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        test::FakeGh fake;
        fake.answer(u"POST "_s + path, c.out, c.code);
        // The window is shared by the rows, so flashes of an earlier one must not count here.
        host.flashes.clear();
        QPointer<FormSheet> f = fill(u"release/2"_s, 1);
        f->submit();
        ASSERT_TRUE(idle(f)) << c.what;
        EXPECT_EQ(fake.calls(), (QList<QStringList>{{u"api"_s, u"-X"_s, u"POST"_s, path, u"-f"_s,
                                                     u"users[]=jun"_s}}))
            << c.what;
        if (c.note) {
            EXPECT_EQ(f->note()->text(), *c.note) << c.what;
            EXPECT_TRUE(host.flashes.isEmpty());
        } else {
            test::settle();
            EXPECT_EQ(host.flashes,
                      QStringList{u"jun 이 team/web release/2 에 push 할 수 있게 함"_s});
            EXPECT_EQ(Sheet::current(), nullptr);
        }
    }
    EXPECT_TRUE(host.collects.isEmpty());
}

} // namespace
} // namespace quill
