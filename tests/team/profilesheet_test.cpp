/*
 * Drives the profile dialog through its widgets, with a fake team window under it and a fake
 * GitHub command line behind it. showProfile checks the login, reads the record once into the
 * window's cache and opens the sheet when the answer is in, or at once when the cache has it;
 * openProfile opens a sheet straight from a given record. Sheet::current() tells what is open. The
 * URL opener and the primary window are shared by the whole process, so a test that replaces one
 * puts it back at its end.
 */
#include "../settings/dialogs.h"
#include "browserstandin.h"
#include "events.h"
#include "fakewindow.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/infosheet.h"
#include "team/profilesheet.h"

#include <QScrollArea>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

class ProfileSheet : public test::SheetFixture {
protected:
    // Null when nothing is open and also when the open sheet is of another kind.
    static InfoSheet* open() { return qobject_cast<InfoSheet*>(Sheet::current()); }
    // The control part's buttons, left to right and line by line.
    static QStringList formButtons(Sheet* s) {
        QList<FilledButton*> list;
        // The search goes through all levels of the body. Buttons placed directly on it are not
        // part of the control part and are passed over.
        for (FilledButton* b : s->body()->findChildren<FilledButton*>())
            if (b->parentWidget() != s->body()) list << b;
        // Children come in the order they were made, not as they appear. Comparing y before x
        // gives reading order; the positions are relative to the parent, so they compare well
        // among buttons that share one.
        std::sort(list.begin(), list.end(), [](FilledButton* a, FilledButton* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QStringList out;
        for (FilledButton* b : list)
            out << b->label()->text();
        return out;
    }

    test::FakeTeamWindow host;
    test::FakeGh gh;
};

TEST_F(ProfileSheet, ReadOnceThenFromTheCache) {
    gh.answerFixture(u"GET users/jun"_s, u"team/user_jun.json"_s);
    showProfile(&host, u"jun"_s);
    EXPECT_EQ(host.shown, 1);
    // The read finishes in the event loop, so on a first request the sheet can't be expected right
    // after the call.
    ASSERT_TRUE(test::waitFor([] { return open() != nullptr; }));
    EXPECT_EQ(gh.calls(), (QList<QStringList>{{u"api"_s, u"users/jun"_s}}));
    EXPECT_EQ(host.cache.value(u"jun"_s).value(u"name"_s).toString(), u"Jun Park"_s);
    EXPECT_TRUE(test::showsText(open(), u"Jun Park"_s));

    open()->close(CloseReason::Dismissed);
    // A closed sheet is deleted later by the event loop. With that done, the sheet found below
    // can't be the first one.
    test::flushDeletes();
    showProfile(&host, u"jun"_s);
    // At once, without a second read.
    ASSERT_NE(open(), nullptr);
    // Gives a second read, should one have been started, time to show up before the calls are
    // counted.
    test::settle();
    EXPECT_EQ(gh.calls().size(), 1);
}

TEST_F(ProfileSheet, FailedReadIsCachedEmpty) {
    gh.answer(u"GET users/ghost"_s, "HTTP 404: Not Found", 1);
    showProfile(&host, u"ghost"_s);
    ASSERT_TRUE(test::waitFor([] { return open() != nullptr; }));
    // The key has to be there with an empty record: that is what tells a failed read from a login
    // not asked for yet, and it keeps the next request from reading again.
    EXPECT_TRUE(host.cache.contains(u"ghost"_s));
    EXPECT_TRUE(host.cache.value(u"ghost"_s).isEmpty());
    EXPECT_TRUE(test::showsText(open(), u"불러오지 못함 (네트워크·권한 확인)"_s));
    showProfile(&host, u"ghost"_s);
    test::settle();
    EXPECT_EQ(gh.calls().size(), 1);

    // Output that is no object counts as a failure too.
    gh.answer(u"GET users/list"_s, "[1, 2]");
    showProfile(&host, u"list"_s);
    // Waits for the cache and not for a sheet, since the one of ghost may still be open and would
    // end such a wait at once.
    ASSERT_TRUE(test::waitFor([this] { return host.cache.contains(u"list"_s); }));
    EXPECT_TRUE(host.cache.value(u"list"_s).isEmpty());
}

TEST_F(ProfileSheet, InvalidLoginOrGoneWindow) {
    // The login becomes part of the API path, so a bad one has to stop before the read. The last
    // one has 40 characters, one more than GitHub allows.
    for (const QString& login : {u"_b"_s, u"../etc"_s, u""_s, QString(40, u'x')})
        showProfile(&host, login);
    test::settle();
    EXPECT_TRUE(gh.calls().isEmpty());
    EXPECT_EQ(host.shown, 0);
    EXPECT_EQ(Sheet::current(), nullptr);

    gh.answerFixture(u"GET users/jun"_s, u"team/user_jun.json"_s);
    // A plain pointer, so the window can be deleted between the request and its answer.
    auto* gone = new test::FakeTeamWindow;
    showProfile(gone, u"jun"_s);
    delete gone;
    // The read goes out even though the window is gone. Seeing the call first and then settling
    // makes sure the answer had its chance to open a sheet, so finding none means something.
    ASSERT_TRUE(gh.waitCalls(1));
    test::settle();
    EXPECT_EQ(Sheet::current(), nullptr);
}

TEST_F(ProfileSheet, Buttons) {
    struct Case {
        QString login;
        QStringList buttons;
    } cases[] = {
        {u"mina"_s, {u"업무 맡기기"_s, u"팀원 초대"_s}},
        {u"zed"_s, {u"업무 맡기기"_s, u"저장소 초대"_s, u"브랜치 초대"_s}},
        {u"jun"_s,
         {u"업무 맡기기"_s, u"저장소 초대"_s, u"권한 바꾸기"_s, u"브랜치 초대"_s, u"내보내기"_s}},
        {u"guest"_s, {u"업무 맡기기"_s, u"저장소 초대"_s, u"브랜치 초대"_s, u"초대 취소"_s}},
    };
    for (const Case& c : cases) {
        // The records differ in nothing but the login, so the buttons follow from the feed and
        // from who the user is.
        InfoSheet* s = openProfile(&host, c.login, QJsonObject{{u"login"_s, c.login}});
        EXPECT_EQ(formButtons(s), c.buttons) << c.login.toStdString();
        EXPECT_EQ(test::footerTitles(s), (QStringList{u"GitHub 프로필"_s, u"닫기"_s}));
    }
}

TEST_F(ProfileSheet, ButtonsCloseThenOpenTheForm) {
    // The assign and invite forms start from the project at hand, the others take just the person.
    // On the user's own profile those two open with no person, recorded as "-".
    host.current = u"team/web"_s;
    struct Case {
        QString login, button, call;
    } cases[] = {
        {u"mina"_s, u"업무 맡기기"_s, u"assignForm - team/web"_s},
        {u"mina"_s, u"팀원 초대"_s, u"inviteForm - team/web"_s},
        {u"jun"_s, u"업무 맡기기"_s, u"assignForm jun team/web"_s},
        {u"jun"_s, u"저장소 초대"_s, u"inviteForm jun team/web"_s},
        {u"jun"_s, u"권한 바꾸기"_s, u"permForm jun"_s},
        {u"jun"_s, u"브랜치 초대"_s, u"branchForm jun"_s},
        {u"jun"_s, u"내보내기"_s, u"removeForm jun"_s},
        {u"guest"_s, u"초대 취소"_s, u"cancelInviteForm guest"_s},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        InfoSheet* s = openProfile(&host, c.login, QJsonObject());
        FilledButton* b = test::buttonTitled(s, c.button);
        ASSERT_NE(b, nullptr) << c.button.toStdString();
        test::click(b);
        // The fake window records the form without opening it, so a sheet still current here would
        // be the profile that should have closed.
        EXPECT_EQ(Sheet::current(), nullptr) << c.button.toStdString();
        EXPECT_EQ(host.calls, QStringList{c.call});
        test::flushDeletes();
    }
}

TEST_F(ProfileSheet, GitHubPage) {
    QList<QUrl> opened;
    bool takes = false;
    // The function refers to locals of this test, so it must be taken out again before they go,
    // which the last line does.
    setUrlOpener([&](const QUrl& u, const std::function<void(bool)>& answer) {
        opened << u;
        answer(takes);
    });
    InfoSheet* s = openProfile(&host, u"jun"_s, QJsonObject());
    // No browser took it: the dialog says so, not the window under it.
    test::click(test::buttonTitled(s, u"GitHub 프로필"_s));
    const QString failed = T(webOpenFailedText(u"https://github.com/jun"_s));
    EXPECT_TRUE(test::waitFor([&] { return s->message() && s->message()->text() == failed; }));
    EXPECT_TRUE(host.flashes.isEmpty());
    takes = true;
    opened.clear();
    // Taken away so that a message seen after the next click could come from that click alone.
    s->clearMessage();
    test::click(test::buttonTitled(s, u"GitHub 프로필"_s));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://github.com/jun"_s)});
    test::drainEvents();
    EXPECT_TRUE(s->message()->isHidden()) << "nothing said when it opened";
    // The page leaves the dialog open; "닫기" closes it.
    EXPECT_EQ(Sheet::current(), s);
    test::click(test::buttonTitled(s, u"닫기"_s));
    EXPECT_EQ(Sheet::current(), nullptr);
    setUrlOpener({});
}

// An assigned-work row whose answer comes after its dialog closed says it
// in the window the dialog belonged to, or in the primary window once that
// one has gone too; a browser that took it is worth no word anywhere.
TEST_F(ProfileSheet, AWorkRowClosedBeforeTheAnswerStillSaysIt) {
    const struct {
        const char* what;
        bool windowStays, opens;
        bool inWindow, inPrimary;
    } cases[] = {
        {"the dialog closed", true, false, true, false},
        {"the window gone too", false, false, false, true},
        {"a browser took it", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps the answer back until the test gives it, which leaves room to close the dialog and
        // the window in between.
        test::HeldOpener opener;
        auto window = std::make_unique<test::FakeTeamWindow>();
        test::FakeTeamHost primary;
        setPrimaryWindow(&primary);
        QPointer<InfoSheet> s = openProfile(window.get(), u"jun"_s, QJsonObject());
        const QList<LinkRow*> rows = s->panel()->findChildren<LinkRow*>();
        ASSERT_FALSE(rows.isEmpty()) << "jun has assigned work";
        // Copied while the row exists: it is deleted with its sheet before the answer comes.
        const QString url = rows.first()->url();
        test::click(rows.first());
        ASSERT_TRUE(opener.waiting());
        s->close(CloseReason::Dismissed);
        test::flushDeletes();
        if (!c.windowStays) window.reset();
        opener.answer(c.opens);
        const QStringList said{T(webOpenFailedText(url))};
        if (c.inWindow) {
            EXPECT_TRUE(test::waitFor([&] { return window->flashes == said; }));
        }
        if (c.inPrimary) {
            EXPECT_TRUE(test::waitFor([&] { return primary.flashes == said; }));
        }
        // Runs what is still queued before checking that nothing was said, so a message that comes
        // late is caught too.
        test::drainEvents();
        EXPECT_EQ(opener.asked, QStringList{url});
        if (window) {
            EXPECT_EQ(window->flashes, c.inWindow ? said : QStringList());
        }
        EXPECT_EQ(primary.flashes, c.inPrimary ? said : QStringList());
        EXPECT_EQ(Sheet::current(), nullptr);
    }
    // The primary window was a local of the loop, so the shared pointer must not be left on it.
    setPrimaryWindow(nullptr);
}

} // namespace
} // namespace quill
