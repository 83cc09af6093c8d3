/*
 * Drives the hand-off dialog with keys, clicks and direct calls, against a fake host and a fake
 * tools folder whose script runs as a child process. A send goes from submit to the script, and
 * its end leads either to a true report, a flash and a poll, or to a failure shown in the dialog.
 * These results arrive through the event loop, so the tests wait for them. tools.control sets how
 * later runs behave, and reports gathers the outcome of the dialogs. The current sheet and the
 * drafts are shared between dialogs, so a test closes, flushes or clears them before relying on a
 * fresh one.
 */
#include "events.h"
#include "fakehost.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "handoff/tasksheet.h"
#include "kit/buttons.h"
#include "kit/drafts.h"
#include "kit/menuview.h"
#include "sheets.h"

#include <QMenu>

#include <QDir>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <signal.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The repo and folder equal those of itemPayload, so these sessions belong to the same project as
// the work being sent.
Session sheetSession(const QString& id, const QString& name, const QString& status) {
    Session s;
    s.id = id;
    s.pid = 77;
    s.name = name;
    s.cwd = u"/w/web"_s;
    s.status = status;
    s.repo = u"acme/web"_s;
    return s;
}

// The key identifies the work: a payload that differs only in it gets no draft from this one. The
// kind gives three presets, and the session entry is there to show that a send to a new session
// removes it.
QJsonObject itemPayload() {
    return {{u"key"_s, u"acme/web#5"_s},      {u"kind"_s, u"리뷰 요청"_s},
            {u"repo"_s, u"acme/web"_s},       {u"url"_s, u"https://github.com/acme/web/pull/5"_s},
            {u"title"_s, u"로그인 고침"_s},   {u"dir"_s, u"/w/web"_s},
            {u"session"_s, u"item-session"_s}};
}

class TaskSheetTest : public ::testing::Test {
protected:
    // The order matters: closing the dialog first lets a running send finish without it, then the
    // polls and child processes are waited for, and only then are closed dialogs deleted. Their
    // callbacks append to reports, so all this has to happen before the fixture's members are
    // destroyed. Each true report is expected to bring one poll.
    void TearDown() override {
        if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
        // The poll started after a send may still run.
        test::waitFor([&] { return tools.polls().size() >= sends(); }, 10000);
        tools.waitChildren();
        flush();
    }
    // Sends that got as far as the script ending.
    qsizetype sends() const { return reports.count(true); }
    // Deferred deletions normally wait for the event loop. Sending them here, for all objects,
    // destroys closed dialogs at once, so the next one opened does not overlap with an old one.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Both CLIs are installed and codex is preferred, which is why a dialog opened without a
    // session aims at a new Codex session.
    TaskSheet::Env env(int limitMs = 10000) const {
        TaskSheet::Env e;
        e.tools = tools.dir();
        e.harnesses = builtinHarnesses();
        e.installed = {{u"claude"_s, u"Claude Code"_s}, {u"codex"_s, u"Codex"_s}};
        e.preferred = u"codex"_s;
        e.me = u"acme"_s;
        e.limitMs = limitMs;
        return e;
    }
    // Opens the dialog; `reports` collects what done was called with.
    TaskSheet* open(const Opt<Session>& session = {}, const QString& prefill = {},
                    const QJsonObject& payload = itemPayload(), int limitMs = 10000) {
        // The heading has two lines, kind and project, then the title. The callback holds the
        // fixture's address, so no dialog may outlive the test.
        QPointer<TaskSheet> s = sendTask(
            &host, payload, session, u"리뷰 요청 · web\n로그인 고침"_s, prefill,
            [this](bool sent) { reports.append(sent); }, env(limitMs));
        return s;
    }
    void typeInstruction(TaskSheet* s, const QString& text) { s->text()->setPlainText(text); }
    // A dialog counts as closed when its panel is hidden or when it has been deleted. The QPointer
    // becomes null on deletion and is tested first, so a deleted dialog is not touched.
    bool waitClosed(const QPointer<TaskSheet>& s) {
        return test::waitFor([&] { return !s || !s->panel()->isVisible(); }, 10000);
    }

    // Declared first, so it is built before the tools and the host and destroyed after them.
    test::TempHome home;
    test::FakeTools tools;
    test::FakeHandoffHost host;
    // One entry for each finished dialog that was given the callback, in order: true for a send
    // that was taken, false for a close without one. A failed send adds nothing while its dialog
    // stays open.
    QList<bool> reports;
};

// The project and folder come from the payload, but its session entry is not taken as the target:
// with no session passed in, the target is a new one.
TEST_F(TaskSheetTest, OpensOverTheWindowAimedAtTheProjectsCLI) {
    TaskSheet* s = open();
    EXPECT_EQ(host.log->shows, 1) << "the window is shown first";
    EXPECT_EQ(Sheet::current(), s);
    EXPECT_EQ(s->project(), u"acme/web"_s);
    EXPECT_EQ(s->dir(), u"/w/web"_s);
    EXPECT_FALSE(s->target().session);
    EXPECT_EQ(s->target().harness, u"codex"_s);
    EXPECT_EQ(T(s->targetButton()->title()), u"새 Codex 세션 (터미널)"_s);
    // A new session is marked by a symbol and no dot; a running one has a dot and no symbol.
    EXPECT_EQ(s->targetButton()->symbol(), u"plus.rectangle.on.rectangle"_s);
    EXPECT_FALSE(s->targetButton()->dot());
    EXPECT_EQ(s->note()->text(), u"터미널 새 창에서 프로젝트 폴더로 Codex를 시작함"_s);
    EXPECT_EQ(s->presetPills().size(), 3);
    // isVisibleTo asks whether the placeholder would show if the box did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(s->placeholder()->isVisibleTo(s->box()));
    EXPECT_TRUE(s->boxFocused());
    EXPECT_EQ(s->panel()->width(), 420);
}

// A busy session picks the work up by itself, so its note has the ordinary colour. An idle one
// receives it only with the user's next input there, and orange draws attention to that.
TEST_F(TaskSheetTest, TargetsAndNotes) {
    const struct {
        QString status;
        QString title;
        SysColor dot;
        QString note;
        SysColor noteColor;
    } cases[] = {
        {u"busy"_s, u"web-fix  ·  작업 중"_s, SysColor::Green,
         u"작업 중인 세션이라 다음 도구 실행이나 응답을 끝낼 때 바로 받음"_s,
         SysColor::SecondaryLabel},
        {u"idle"_s, u"web-fix  ·  대기"_s, SysColor::Gray,
         u"대기 중인 세션이라 그 세션에 다음 입력을 넣을 때 함께 전달됨"_s, SysColor::Orange},
    };
    for (const auto& c : cases) {
        TaskSheet* s = open(sheetSession(u"s1"_s, u"web-fix"_s, c.status));
        EXPECT_EQ(T(s->targetButton()->title()), c.title);
        EXPECT_EQ(s->targetButton()->dot(), Opt<Tint>(Tint(c.dot)));
        EXPECT_FALSE(s->targetButton()->symbol());
        EXPECT_EQ(s->note()->text(), c.note);
        EXPECT_TRUE(s->note()->color().isSystem(c.noteColor));
    }
}

TEST_F(TaskSheetTest, ChoosingASessionThenACLI) {
    // The menu takes its sessions from the host. With one running there are five entries: two
    // CLIs, a separator, a header, and the session at index 4.
    host.live = {sheetSession(u"s1"_s, u"web-fix"_s, u"busy"_s)};
    TaskSheet* s = open();
    Menu menu = s->targetMenu();
    ASSERT_EQ(menu.size(), 5);
    menu[4].action();
    ASSERT_TRUE(s->target().session);
    EXPECT_EQ(s->target().harness, u"codex"_s);
    EXPECT_EQ(T(s->targetButton()->title()), u"web-fix  ·  작업 중"_s);
    // The menu is fetched again because the check marks reflect the target at the time it was
    // built.
    menu = s->targetMenu();
    EXPECT_TRUE(menu[4].checked);
    menu[0].action();
    EXPECT_FALSE(s->target().session);
    EXPECT_EQ(s->target().harness, u"claude"_s);
    EXPECT_EQ(T(s->targetButton()->title()), u"새 Claude Code 세션 (터미널)"_s);
}

TEST_F(TaskSheetTest, HeadingBox) {
    struct Case {
        QString heading;
        QJsonObject payload;
        int labels;
        int chips;
        // Left empty when the height is not part of the case; only the empty heading has a fixed
        // height, 20.
        Opt<double> height;
    };
    const Case cases[] = {
        {u""_s, {}, 0, 0, 20.0},
        {u"작업 · 메모"_s, {}, 1, 0, std::nullopt},
        // As the program writes a heading: the project and the title kept as they are.
        {u"리뷰 요청 · "_s + verbatim(u"web"_s) + u'\n' + verbatim(u"로그인 고침"_s), itemPayload(),
         2, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        // Built directly, since open() passes the same heading every time. The callback is empty,
        // so these dialogs add nothing to reports.
        TaskSheet* s =
            new TaskSheet(&host, c.payload, std::nullopt, c.heading, QString(), {}, env());
        // Only direct children are counted, so a label nested inside another child of the box does
        // not change the number.
        const QList<Label*> labels =
            s->headingBox()->findChildren<Label*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_EQ(labels.size(), c.labels) << c.heading.toStdString();
        if (c.height) {
            EXPECT_EQ(s->headingBox()->height(), *c.height);
        }
        if (c.labels == 2) {
            // The chip names the project; the first line loses it.
            EXPECT_EQ(labels[0]->text(), u"리뷰 요청"_s);
            EXPECT_EQ(labels[1]->text(), u"로그인 고침"_s);
        }
    }
}

TEST_F(TaskSheetTest, PresetsAppendTranslatedLines) {
    // This kind adds the fourth preset, push, which is the pill clicked below at index 3.
    QJsonObject work = itemPayload();
    work.insert(u"kind"_s, u"작업"_s);
    TaskSheet* s = open({}, u""_s, work);
    ASSERT_EQ(s->presetPills().size(), 4);
    // A preset goes to the end of the text, with a line break before it only when there is text
    // already. The first one therefore stands alone and the clicked one starts a second line.
    s->usePreset(u"답글 초안 써서 보여 줘"_s);
    EXPECT_EQ(s->text()->toPlainText(), u"답글 초안 써서 보여 줘"_s);
    EXPECT_FALSE(s->placeholder()->isVisibleTo(s->box()));
    test::click(s->presetPills()[3]);
    EXPECT_EQ(s->text()->toPlainText(), u"답글 초안 써서 보여 줘\n안 올린 커밋 push 해 줘"_s);
    s->close(CloseReason::Dismissed);
    flush();
    // The same work brings that text back; put by the prefill alone again.
    Drafts::shared().clear();

    test::English en(R"({"안 올린 커밋 push 해 줘":"Push the unpushed commits"})");
    s = open({}, u"안 올린 커밋 push 해 줘"_s, work);
    EXPECT_EQ(s->text()->toPlainText(), u"Push the unpushed commits"_s) << "the prefill too";
    // The preset is passed as its Korean source text and translated as it is inserted, just as the
    // prefill was; that gives the same English line twice.
    s->usePreset(u"안 올린 커밋 push 해 줘"_s);
    EXPECT_EQ(s->text()->toPlainText(), u"Push the unpushed commits\nPush the unpushed commits"_s);
}

TEST_F(TaskSheetTest, KeysInTheInstruction) {
    QPointer<TaskSheet> s = open();
    test::type(s->text(), u"a"_s);
    test::key(s->text(), Qt::Key_Return);
    EXPECT_EQ(s->text()->toPlainText(), u"a\n"_s) << "a plain Return is a new line";
    test::key(s->text(), Qt::Key_Escape);
    // With no send under way, Escape reports at once, so no waiting is needed here.
    EXPECT_EQ(reports, QList<bool>{false});
    EXPECT_EQ(Sheet::current(), nullptr);

    s = open();
    // Setting the text replaces what is in the box, including the draft left by the dialog just
    // closed.
    typeInstruction(s, u"고쳐 줘"_s);
    test::key(s->text(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::waitFor([&] { return reports.size() == 2; }, 10000));
    EXPECT_EQ(reports, (QList<bool>{false, true}));
    EXPECT_EQ(tools.runs().size(), 1);
}

TEST_F(TaskSheetTest, SendsToANewSession) {
    QPointer<TaskSheet> s = open();
    s->submit(); // an empty instruction is sent as it is
    // submit returns while the script is still running. The dialog is already marked as sending
    // and its button disabled, which keeps a second click from starting another run.
    EXPECT_TRUE(s->sending());
    EXPECT_FALSE(s->sendButton()->isEnabled());
    ASSERT_TRUE(waitClosed(s));
    ASSERT_TRUE(test::waitFor([&] { return !reports.isEmpty(); }));
    EXPECT_EQ(reports, QList<bool>{true});
    EXPECT_EQ(host.log->flashes, QStringList{u"터미널에 새 세션을 열었음"_s});
    // The poll is a separate process started after the send, so it can finish later than the
    // dialog closes and needs its own wait.
    ASSERT_TRUE(test::waitFor([&] { return !tools.polls().isEmpty(); }));
    EXPECT_EQ(tools.polls(), QStringList{u"poll"_s});

    const QList<QJsonObject> runs = tools.runs();
    ASSERT_EQ(runs.size(), 1);
    const QJsonObject p = runs[0].value(u"payload"_s).toObject();
    EXPECT_EQ(p.value(u"instruction"_s).toString(), u""_s);
    EXPECT_FALSE(p.contains(u"session"_s));
    EXPECT_EQ(p.value(u"harness"_s).toString(), u"codex"_s);
    EXPECT_EQ(p.value(u"cmd_new"_s).toString(), harnessIn(builtinHarnesses(), u"codex"_s)->new_);
    // Octal permissions: the payload file can be read and written by its owner only, and its
    // folder can be entered by its owner only.
    EXPECT_EQ(runs[0].value(u"mode"_s).toInt(), 0600);
    EXPECT_EQ(runs[0].value(u"dirmode"_s).toInt(), 0700);
}

TEST_F(TaskSheetTest, SendsToARunningSession) {
    QPointer<TaskSheet> s = open(sheetSession(u"s1"_s, u"web-fix"_s, u"idle"_s));
    // Blank space around the instruction is dropped on sending: the two leading spaces and the
    // final line break are absent from the payload below.
    typeInstruction(s, u"  테스트 고쳐 줘\n"_s);
    s->submit();
    ASSERT_TRUE(test::waitFor([&] { return !reports.isEmpty(); }, 10000));
    EXPECT_EQ(host.log->flashes,
              QStringList{u"「web-fix」 세션에 전달 대기로 넣음 · 보낸 것 탭에서 추적"_s});
    // value(0) gives an empty object when no run was recorded, so the checks below fail normally
    // instead of reading past the end.
    const QJsonObject p = tools.runs().value(0).value(u"payload"_s).toObject();
    EXPECT_EQ(p.value(u"instruction"_s).toString(), u"테스트 고쳐 줘"_s);
    EXPECT_EQ(p.value(u"session"_s).toString(), u"s1"_s);
    EXPECT_EQ(p.value(u"session_name"_s).toString(), u"web-fix"_s);
    EXPECT_FALSE(p.contains(u"harness"_s));
}

// A script that failed before it said what it did handed nothing over: the
// dialog keeps the instruction and says why; one that reported and then
// failed did take the work, so the user is not made to send it twice.
TEST_F(TaskSheetTest, HowTheScriptEndedDecidesWhatWasSent) {
    // answer is what the script prints and exit its status. The reason shown is the last line
    // printed, so the two-line traceback becomes "OSError: oops"; with no output the status number
    // is shown instead. A JSON answer counts as sent even with status 2.
    const struct {
        const char* what;
        QByteArray answer, exit;
        QString failure; // empty: sent
    } cases[] = {
        {"a failing status with its reason", "Traceback\nOSError: oops", "2",
         u"넘기지 못함 · OSError: oops"_s},
        {"a failing status alone", "", "1", u"넘기지 못함 · 스크립트 종료 상태 1"_s},
        {"reported, then failed", "{\"how\":\"inbox\"}\n", "2", QString()},
    };
    qsizetype polls = 0;
    for (const auto& c : cases) {
        // Reports and the host's log start afresh for each case, but the polls recorded by the
        // tools add up, which is why the expected number is counted outside the loop.
        reports.clear();
        host.log = std::make_shared<test::HostLog>();
        tools.control(u"answer"_s, c.answer);
        tools.control(u"exit"_s, c.exit);
        QPointer<TaskSheet> s = open(sheetSession(u"s1"_s, u"web-fix"_s, u"idle"_s));
        typeInstruction(s, u"고쳐 줘"_s);
        s->submit();
        if (c.failure.isEmpty()) {
            ASSERT_TRUE(test::waitFor([&] { return !reports.isEmpty(); }, 10000)) << c.what;
            EXPECT_EQ(reports, QList<bool>{true}) << c.what;
            EXPECT_TRUE(waitClosed(s)) << c.what;
            EXPECT_EQ(host.log->flashes,
                      QStringList{u"「web-fix」 세션에 전달 대기로 넣음 · 보낸 것 탭에서 추적"_s});
            ++polls;
        } else {
            // A failure with the dialog open makes no report, so the end of sending is the thing
            // to wait for.
            ASSERT_TRUE(test::waitFor([&] { return s && !s->sending(); }, 10000)) << c.what;
            EXPECT_EQ(Sheet::current(), s.data()) << c.what;
            EXPECT_EQ(s->note()->text(), c.failure) << c.what;
            EXPECT_TRUE(s->note()->color().isSystem(SysColor::Red)) << c.what;
            EXPECT_EQ(s->text()->toPlainText(), u"고쳐 줘"_s) << c.what;
            EXPECT_TRUE(s->sendButton()->isEnabled()) << c.what;
            EXPECT_TRUE(reports.isEmpty()) << c.what;
            EXPECT_TRUE(host.log->flashes.isEmpty()) << c.what;
            s->close(CloseReason::Dismissed);
            EXPECT_EQ(reports, QList<bool>{false}) << c.what;
        }
        // The script and any poll of this case have to be over before the next case changes the
        // controls.
        ASSERT_TRUE(test::waitChildrenEnded());
        flush();
    }
    ASSERT_TRUE(test::waitFor([&] { return tools.polls().size() == polls; }));
    EXPECT_EQ(tools.polls().size(), polls) << "a poll only after a send";

    // Closed while the script ran: the failure is flashed and nothing sent.
    reports.clear();
    host.log = std::make_shared<test::HostLog>();
    tools.control(u"answer"_s, "no such session\n");
    tools.control(u"exit"_s, "3");
    // The delay keeps the script running while Escape is pressed, so the failure arrives when
    // there is no dialog left to show it.
    tools.control(u"sleep"_s, "0.3");
    QPointer<TaskSheet> s = open();
    s->submit();
    test::key(s->text(), Qt::Key_Escape);
    // Closing during a send reports nothing yet, because the outcome is unknown until the script
    // ends.
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return !reports.isEmpty(); }, 10000));
    EXPECT_EQ(reports, QList<bool>{false});
    EXPECT_EQ(host.log->flashes, QStringList{u"넘기지 못함 · no such session"_s});
}

// Escape never throws the instruction away: the dialog for the same work
// brings it back (over the prefill); a sent one is forgotten, a send that
// failed after the dialog closed keeps it.
TEST_F(TaskSheetTest, TheInstructionComesBackToTheSameWork) {
    QJsonObject other = itemPayload();
    other.insert(u"key"_s, u"acme/web#6"_s);
    QPointer<TaskSheet> s = open({}, u"안 올린 커밋 push 해 줘"_s);
    typeInstruction(s, u"테스트부터 고쳐 줘"_s);
    test::key(s->text(), Qt::Key_Escape);
    EXPECT_EQ(reports, QList<bool>{false});
    flush();

    s = open({}, QString(), other);
    EXPECT_EQ(s->text()->toPlainText(), u""_s) << "another piece of work";
    s->close(CloseReason::Dismissed);
    flush();
    // The draft beats the prefill: the typed text comes back although a preset line was passed in.
    s = open({}, u"안 올린 커밋 push 해 줘"_s);
    EXPECT_EQ(s->text()->toPlainText(), u"테스트부터 고쳐 줘"_s);
    EXPECT_TRUE(s->placeholder()->isHidden());

    // Closed while a send fails: kept.
    tools.control(u"exit"_s, "1");
    tools.control(u"sleep"_s, "0.3");
    s->submit();
    s->close(CloseReason::Dismissed);
    // The third report is the failed send; the first two came from the Escape and from closing the
    // dialog for the other work.
    ASSERT_TRUE(test::waitFor([&] { return reports.size() == 3; }, 10000));
    ASSERT_TRUE(test::waitChildrenEnded());
    flush();
    s = open();
    EXPECT_EQ(s->text()->toPlainText(), u"테스트부터 고쳐 줘"_s);

    // Sent: forgotten.
    tools.control(u"exit"_s, "");
    // Empty values take back the failure and the delay set above, so this send succeeds.
    tools.control(u"sleep"_s, "");
    s->submit();
    ASSERT_TRUE(test::waitFor([&] { return reports.size() == 4; }, 10000));
    EXPECT_EQ(reports.last(), true);
    flush();
    s = open({}, u"안 올린 커밋 push 해 줘"_s);
    EXPECT_EQ(s->text()->toPlainText(), u"안 올린 커밋 push 해 줘"_s) << "the prefill again";
}

// The draft keeps the whole form: the target chosen comes back with the
// text, by Escape or Cancel; once that session has ended the dialog aims at
// its own target again.
TEST_F(TaskSheetTest, TheChosenTargetComesBackWithTheText) {
    const Session fix = sheetSession(u"s1"_s, u"web-fix"_s, u"busy"_s);
    const Session opener = sheetSession(u"s2"_s, u"web-main"_s, u"idle"_s);
    host.live = {opener, fix};
    // Finds the session by its title, so the helper does not depend on its place in the menu. The
    // ASSERT leaves only this lambda on failure; the test itself goes on.
    const auto chooseFix = [&](TaskSheet* s) {
        Menu menu = s->targetMenu();
        for (MenuEntry& e : menu)
            if (e.title.startsWith(u"web-fix"_s)) e.action();
        ASSERT_EQ(s->target().session, fix);
    };
    // The unary plus turns each lambda into a plain function pointer. The list needs elements of
    // one type, and two lambdas have different types even with equal signatures.
    const auto closers = {+[](TaskSheet* s) { test::key(s->text(), Qt::Key_Escape); },
                          +[](TaskSheet* s) { s->close(CloseReason::Dismissed); }};
    for (const auto& closeIt : closers) {
        Drafts::shared().clear();
        // The dialog's own target is tried both ways: none, which means a new Codex session, and a
        // running session. Either one has to give way to the target kept in the draft.
        for (const Opt<Session>& own : {Opt<Session>(), Opt<Session>(opener)}) {
            QPointer<TaskSheet> s = open(own);
            chooseFix(s);
            typeInstruction(s, u"테스트부터 고쳐 줘"_s);
            closeIt(s);
            flush();

            s = open(own);
            EXPECT_EQ(s->text()->toPlainText(), u"테스트부터 고쳐 줘"_s);
            EXPECT_EQ(s->target().session, fix);
            EXPECT_EQ(T(s->targetButton()->title()), u"web-fix  ·  작업 중"_s);
            s->close(CloseReason::Dismissed);
            flush();

            // A target chosen alone is kept too.
            s = open(own);
            // Index 0 is the new Claude Code session. The text is then emptied, so the target
            // alone has to be enough for a draft to be kept.
            s->targetMenu()[0].action();
            typeInstruction(s, QString());
            closeIt(s);
            flush();
            s = open(own);
            EXPECT_EQ(s->text()->toPlainText(), QString());
            EXPECT_FALSE(s->target().session);
            EXPECT_EQ(s->target().harness, u"claude"_s);
            chooseFix(s);
            closeIt(s);
            flush();

            // Taking the session out of the live list stands for its end. The dialog then uses its
            // own session, if it had one, and codex.
            host.live = {opener};
            s = open(own);
            EXPECT_EQ(s->target().session, own) << "the ended session gives way";
            EXPECT_EQ(s->target().harness, u"codex"_s);
            s->close(CloseReason::Dismissed);
            flush();
            // Puts the session back for the next round, which chooses it again.
            host.live = {opener, fix};
        }
    }
}

TEST_F(TaskSheetTest, SendingOnceAtATime) {
    tools.control(u"sleep"_s, "0.6"); // a slow script: the first send is still going
    QPointer<TaskSheet> s = open();
    // The first call starts the send. The second call, the shortcut and the click all come while
    // it runs and have to be ignored, leaving one run and one report.
    s->submit();
    s->submit();
    test::key(s->text(), Qt::Key_Return, Qt::ControlModifier);
    test::click(s->sendButton());
    ASSERT_TRUE(test::waitFor([&] { return !reports.isEmpty(); }, 10000));
    EXPECT_EQ(tools.runs().size(), 1);
    EXPECT_EQ(reports, QList<bool>{true});
}

TEST_F(TaskSheetTest, AScriptPastTheTimeLimitKeepsTheDialog) {
    // A shell stands in for the interpreter: it starts at once, even on a
    // busy machine, and records its pid before it hangs.
    const QString hang = tools.path(u"hang.sh"_s);
    const QString pidFile = tools.path(u"hang.pid"_s);
    // exec replaces the shell with sleep under the same pid, so the number written to the file is
    // that of the process that hangs, and killing it leaves no sleeping child behind.
    test::writeFile(hang, "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 30\n", 0755);
    // The limit is one second against a script that sleeps for 30, so only the time limit can end
    // the send within the ten seconds waited below.
    TaskSheet::Env e = env(1000);
    e.python = hang;
    QPointer<TaskSheet> s = new TaskSheet(
        &host, itemPayload(), std::nullopt, u"h"_s, QString(),
        [this](bool sent) { reports.append(sent); }, e);
    typeInstruction(s, u"고쳐 줘"_s);
    s->submit();
    ASSERT_TRUE(test::waitFor([&] { return s && !s->sending(); }, 10000));
    EXPECT_EQ(Sheet::current(), s.data());
    EXPECT_TRUE(s->panel()->isVisible());
    EXPECT_EQ(s->note()->text(), u"넘기지 못함 · 시간 안에 끝나지 않음"_s);
    EXPECT_TRUE(s->note()->color().isSystem(SysColor::Red));
    EXPECT_EQ(s->text()->toPlainText(), u"고쳐 줘"_s);
    EXPECT_TRUE(s->sendButton()->isEnabled());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(host.log->flashes.isEmpty());
    EXPECT_TRUE(tools.polls().isEmpty());
    // The script was killed.
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 pid = f.readAll().trimmed().toLongLong();
    // A failed conversion gives 0, and kill with pid 0 would address the test's own process group,
    // so the number is checked first.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only tests whether the pid exists. A killed process still
    // exists until its parent has collected it, hence the wait.
    EXPECT_TRUE(test::waitFor([pid] { return ::kill(pid_t(pid), 0) != 0; }));

    // Closing now reports that nothing was sent, once.
    s->close(CloseReason::Dismissed);
    EXPECT_EQ(reports, QList<bool>{false});
}

TEST_F(TaskSheetTest, FailuresBeforeTheScriptRunsKeepTheDialog) {
    struct Case {
        const char* what;
        std::function<void(TaskSheet::Env&)> prepare;
        QString message;
    };
    // The cases run in order and share the payload folder. The first opens it to others with mode
    // 0755, using chmod because mkdir is subject to the umask; the second sets 0700 again, so that
    // the send gets past the folder check and fails at starting the program.
    const Case cases[] = {
        {"no private folder for the payload",
         [this](TaskSheet::Env&) {
             ::mkdir(QFile::encodeName(tools.payloads()).constData(), 0755);
             ::chmod(QFile::encodeName(tools.payloads()).constData(), 0755);
         },
         u"넘기지 못함 · 요청 파일을 쓰지 못함"_s},
        {"a script that cannot start",
         [this](TaskSheet::Env& e) {
             ::chmod(QFile::encodeName(tools.payloads()).constData(), 0700);
             e.python = tools.dir() + u"/no-python"_s;
         },
         u"넘기지 못함 · 스크립트를 시작하지 못함"_s},
        {"no hand-off script", [this](TaskSheet::Env& e) { e.tools = tools.dir() + u"/nowhere"_s; },
         u"넘기지 못함 · 스크립트가 없음: "_s + tools.dir() + u"/nowhere/hollisk.py"_s},
    };
    for (const Case& c : cases) {
        reports.clear();
        TaskSheet::Env e = env();
        // The settings are changed before the dialog is built, since they are handed to it in the
        // constructor.
        c.prepare(e);
        QPointer<TaskSheet> s = new TaskSheet(
            &host, itemPayload(), std::nullopt, u"h"_s, QString(),
            [this](bool sent) { reports.append(sent); }, e);
        typeInstruction(s, u"고쳐 줘"_s);
        s->submit();
        // These failures are found inside submit itself, so everything is checked straight after
        // the call without waiting.
        EXPECT_FALSE(s->sending()) << c.what;
        EXPECT_EQ(Sheet::current(), s.data()) << c.what;
        EXPECT_EQ(s->note()->text(), c.message) << c.what;
        EXPECT_TRUE(s->note()->color().isSystem(SysColor::Red)) << c.what;
        EXPECT_EQ(s->text()->toPlainText(), u"고쳐 줘"_s) << c.what;
        EXPECT_TRUE(s->sendButton()->isEnabled()) << c.what;
        EXPECT_TRUE(reports.isEmpty()) << c.what;
        // In the second case the failure comes after the folder was accepted, so a payload file
        // written for that run has to be removed again.
        EXPECT_TRUE(QDir(tools.payloads()).isEmpty()) << c.what << ": no payload file is left";
        s->close(CloseReason::Dismissed);
        EXPECT_EQ(reports, QList<bool>{false}) << c.what;
        flush();
    }
    EXPECT_TRUE(tools.runs().isEmpty());
}

TEST_F(TaskSheetTest, ASendOutlivesItsDialog) {
    tools.control(u"sleep"_s, "0.5"); // a slow script: it answers after the close
    // The dialog goes away in two ways, by Escape and by another sheet taking its place. In both
    // the send has to finish, report true once and flash its message.
    for (bool replace : {false, true}) {
        reports.clear();
        host.log = std::make_shared<test::HostLog>();
        QPointer<TaskSheet> s = open();
        s->submit();
        if (replace)
            new ConfirmSheet(&host, u"trash"_s, Tint(SysColor::Red), u"삭제"_s, u"?"_s, u"삭제"_s,
                             true, [] {});
        else
            test::key(s->text(), Qt::Key_Escape);
        EXPECT_TRUE(reports.isEmpty()) << "closing does not cancel the send";
        ASSERT_TRUE(test::waitFor([&] { return !reports.isEmpty(); }, 10000));
        ASSERT_TRUE(test::waitChildrenEnded());
        EXPECT_EQ(reports, QList<bool>{true});
        EXPECT_EQ(host.log->flashes, QStringList{u"터미널에 새 세션을 열었음"_s});
        // After the second pass the confirmation sheet is still open and is closed here; after the
        // first there is normally none.
        if (Sheet* open = Sheet::current()) open->close(CloseReason::Dismissed);
        flush();
    }
    // The recorded polls are not reset between passes, so two sends make two.
    ASSERT_TRUE(test::waitFor([&] { return tools.polls().size() == 2; }));
}

} // namespace
} // namespace quill
