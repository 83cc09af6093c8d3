// The Team tab and the team's dialogs, light and dark, in Korean and
// English: the member grid with its cards, the invitation, permission,
// assignment and branch forms, and the profiles.
#include "../projects/demo.h"
#include "../team/fakewindow.h"
#include "../team/gridhost_fake.h"
#include "events.h"
#include "feed/docview.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "kit/charts.h"
#include "kit/formsheet.h"
#include "kit/infosheet.h"
#include "kit/view.h"
#include "render.h"
#include "support.h"
#include "team/formrun.h"
#include "team/forms.h"
#include "team/gridview.h"
#include "team/profilesheet.h"
#include "widget/chartviews.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The Team tab of the demo home as the feed stacks it: the member grid,
// then the work card and the activity chart; in the whole window and in a
// project window.
TEST(TeamTabRenders, DemoTeamTab) {
    test::TempHome home;
    test::copyDemoAvatars();
    const Snapshots snap = test::demoSnapshots();
    // The feed is dereferenced for the user's name right below, so a missing snapshot ends the
    // test here.
    ASSERT_TRUE(snap.feed && snap.agents);
    test::QuietFeedHost feedHost;
    test::FakeGridHost teamHost;
    const QString me = snap.feed->me.value_or(QString());
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        // An empty project stands for the whole window, the named one for a project window. Both
        // the grid and the charts get the same value, or the cards in one picture would disagree.
        for (const Opt<QString>& project :
             {Opt<QString>(), Opt<QString>(u"trondel-team/api-gateway"_s)}) {
            GridInput grid;
            grid.project = project;
            grid.me = me;
            // The clock comes from the demo data and not from the machine, and the charts reuse
            // it, so ages in the grid and days in the chart are counted from one moment.
            grid.now = test::demoNow(snap);
            grid.accent = accentColor();
            ChartInput charts;
            charts.project = project;
            charts.me = me;
            charts.now = grid.now;
            charts.tz = QTimeZone::utc();
            charts.english = english;
            const QList<PanelSource> panels = topPanels(Tab::Team, snap, charts, grid, &teamHost);
            // Three panels are expected in both windows: the grid, the work card and the chart. A
            // missing one stops the test before any picture is drawn without it.
            ASSERT_EQ(panels.size(), 3);
            for (double width : {300.0, 420.0, 640.0}) {
                DocInput doc;
                doc.tab = Tab::Team;
                doc.width = width;
                doc.shown = doc.total = 1;
                const Document d = buildDocument(doc, panels, 0, &feedHost);
                // Frees the view at the end of each width; the pictures below are taken while it
                // is still alive.
                std::unique_ptr<Flipped> owner(d.view);
                // The project window at 300 in Korean, for example, gives
                // "team-tab-project-300-ko".
                const QString name = u"team-tab"_s + (project ? u"-project"_s : QString()) + u'-' +
                                     QString::number(int(width)) + (english ? u"-en"_s : u"-ko"_s);
                for (bool dark : {false, true})
                    EXPECT_TRUE(QFile::exists(test::saveRender(d.view, name, dark)));
            }
        }
    }
    I18n::reset(false, std::nullopt);
}

// The forms take their window from host, which is built anew for each test, so changes made to its
// snapshots or current repository do not reach the next one.
class TeamRenders : public test::SheetFixture {
protected:
    // The language outlives the fixture, so Korean is restored here, even when an assertion ended
    // the test early.
    void TearDown() override {
        SheetFixture::TearDown();
        I18n::reset(false, std::nullopt);
    }
    // The form for jun on team/web with the branch typed and the way chosen.
    FormSheet* fill(const QString& branch, int way) {
        // The form is given no repository of its own, so the window's current one has to be set
        // before it is built.
        host.current = u"team/web"_s;
        FormSheet* f = branchForm(&host, u"jun"_s);
        f->inputs().value(u"branch"_s)->setText(branch);
        f->seg()->setSelected(way);
        return f;
    }
    // Leaving out body clears the text area, as the empty default is written over whatever was
    // there.
    static void type(FormSheet* f, const QString& title, const QString& due,
                     const QString& body = {}) {
        f->inputs().value(u"title"_s)->setText(title);
        f->inputs().value(u"due"_s)->setText(due);
        f->area()->setPlainText(body);
    }

    test::FakeTeamWindow host;
    test::FakeGh gh;
};

TEST_F(TeamRenders, AccessForms) {
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        const QString lang = english ? u"-en"_s : u"-ko"_s;
        // A fatal assertion inside a lambda leaves the lambda alone, so after a null form the test
        // carries on with the next one.
        auto save = [&](FormSheet* f, const QString& name) {
            ASSERT_NE(f, nullptr) << name.toStdString();
            for (bool dark : {false, true})
                EXPECT_TRUE(QFile::exists(test::saveRender(f->panel(), name + lang, dark)));
        };
        save(inviteForm(&host, u"octocat"_s, u"team/web"_s), u"team-invite"_s);
        FormSheet* f = inviteForm(&host, u"octo"_s, std::nullopt);
        // The login differs from the member mina in case only. The form is drawn after submit, so
        // it has to stay open and show its refusal.
        f->inputs().value(u"login"_s)->setText(u"MINA"_s);
        f->submit();
        save(f, u"team-invite-fail"_s);
        save(permForm(&host, u"jun"_s), u"team-perm"_s);
        save(removeForm(&host, u"jun"_s), u"team-remove"_s);
        save(cancelInviteForm(&host, u"guest"_s), u"team-cancel"_s);
        // The forms above were opened one after the other without being closed, so what is
        // dismissed here is the sheet that is current at the end. The flush lets its deferred
        // deletion happen before the next language starts.
        Sheet::current()->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
}

TEST_F(TeamRenders, AssignForm) {
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        const QString lang = english ? u"-en"_s : u"-ko"_s;
        // Takes the base Sheet, since the last picture is of whatever sheet is current and not of
        // a known form.
        auto save = [&](Sheet* s, const QString& name) {
            ASSERT_NE(s, nullptr) << name.toStdString();
            for (bool dark : {false, true})
                EXPECT_TRUE(QFile::exists(test::saveRender(s->panel(), name + lang, dark)));
        };
        save(assignForm(&host, std::nullopt, std::nullopt), u"team-assign"_s);
        FormSheet* f = assignForm(&host, u"jun"_s, std::nullopt);
        // The due date is typed with a slash, and the same form is drawn again after submit, so it
        // must outlive the attempt.
        type(f, u"Retry"_s, u"12/20"_s, u"Three times"_s);
        f->submit();
        save(f, u"team-assign-fail"_s);
        // The menu entry is found by its visible title, which depends on the language. Choosing it
        // opens the confirmation, which is not returned and has to be fetched as the current
        // sheet.
        test::choose(
            assignMenu(&host, u"https://github.com/team/web/issues/7"_s, u"Flaky test"_s)->submenu,
            english ? u"mina (me)"_s : u"mina (나)"_s);
        save(Sheet::current(), u"team-assign-confirm"_s);
        Sheet::current()->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
}

TEST_F(TeamRenders, BranchForm) {
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        const QString lang = english ? u"-en"_s : u"-ko"_s;
        FormSheet* f = fill(u"feat/login"_s, 0);
        for (bool dark : {false, true})
            EXPECT_TRUE(QFile::exists(test::saveRender(f->panel(), u"team-branch"_s + lang, dark)));
        // Git allows no two dots in a row in a branch name, so "a..b" is refused and the form
        // stays open for the second picture.
        f->inputs().value(u"branch"_s)->setText(u"a..b"_s);
        f->submit();
        for (bool dark : {false, true})
            EXPECT_TRUE(
                QFile::exists(test::saveRender(f->panel(), u"team-branch-fail"_s + lang, dark)));
        // Closed before the next language, because fill opens a new form whose texts are made in
        // that language.
        f->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
}

TEST_F(TeamRenders, Profiles) {
    // Activity of the last days, so the week's part shows.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A reference into the host's own snapshot: the profiles read their activity from there, so a
    // changed copy would have no effect.
    QList<Item>& team = host.snap.feed->team;
    // Items are spaced 20 hours apart, the first 20 hours ago. The eighth lies 160 hours back and
    // is still within a week of 168 hours; a ninth, at 180, would fall outside.
    for (int i = 0; i < team.size(); ++i)
        team[i].time = now.addSecs(-3600 * (i + 1) * 20).toString(Qt::ISODate);
    // Sent items and invitations are optional lists and are dereferenced unchecked, so the fake
    // window's feed must carry both.
    for (Item& item : *host.snap.feed->sent)
        item.time = now.addSecs(-7200).toString(Qt::ISODate);
    for (Invite& inv : *host.snap.feed->invites)
        inv.at = now.addDays(-3).toString(Qt::ISODate);
    const QJsonObject jun =
        QJsonDocument::fromJson(test::readFixture(u"team/user_jun.json"_s)).object();

    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        const QString lang = english ? u"-en"_s : u"-ko"_s;
        // Leaves the sheet open, and draws the scrolled content separately because the panel cuts
        // it off at its visible height.
        auto save = [&](InfoSheet* s, const QString& name) {
            for (bool dark : {false, true}) {
                EXPECT_TRUE(QFile::exists(test::saveRender(s->panel(), name + lang, dark)));
                if (auto* area = s->body()->findChild<QScrollArea*>()) {
                    EXPECT_TRUE(QFile::exists(
                        test::saveRender(area->widget(), name + u"-doc"_s + lang, dark)));
                }
            }
        };
        // The four profiles get less and less to show: a full user record, a name alone, an empty
        // object, and a login alone for someone named as a stranger to the team.
        save(openProfile(&host, u"jun"_s, jun), u"team-profile-member"_s);
        save(openProfile(&host, u"mina"_s, QJsonObject{{u"name"_s, u"Mina Kim"_s}}),
             u"team-profile-me"_s);
        save(openProfile(&host, u"guest"_s, QJsonObject()), u"team-profile-guest"_s);
        save(openProfile(&host, u"zed"_s, QJsonObject{{u"login"_s, u"zed"_s}}),
             u"team-profile-stranger"_s);
        Sheet::current()->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
}

} // namespace
} // namespace quill
