/*
 * Checks what the agent dialog says and does, first as plain data from agentDetail, then as the
 * sheet that showAgent builds from the same kind of input. claudeAgent() and snapshots() share the
 * session id sess-1, which makes the agent count as live; tests that need a finished session
 * change the id to "gone". The button tests click the built sheet and read back what the fake host
 * recorded. Tests that open several sheets close one before opening the next.
 */
#include "dialogs.h"
#include "events.h"
#include "fakes.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/harness.h"
#include "kit/formsheet.h"
#include "kit/infosheet.h"
#include "settings/agentdetail.h"
#include "settings/agentdialogs.h"
#include "sheets.h"

#include <QDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::now;
// A fixed locale, together with UTC in input(), keeps an expected text such as "6/10/24 10:00 AM"
// the same on every machine.
const QLocale us(QLocale::English, QLocale::UnitedStates);

// Returns a fresh value on each call, so a test can change or reset fields without affecting
// another. Fields left unset here, such as the permission mode and the last activity, exercise the
// fallback texts.
AgentInfo claudeAgent() {
    AgentInfo a;
    a.id = u"sess-1"_s;
    a.harness = u"claude"_s;
    a.name = u"app 작업"_s;
    a.cwd = home + u"/src/app"_s;
    a.repo = u"team/app"_s;
    a.branch = u"main"_s;
    a.model = u"opus"_s;
    a.effort = u"high"_s;
    a.version = u"1.2.3"_s;
    a.status = u"busy"_s;
    // 7200 seconds before the test clock, which the start row shows as "2h ago".
    a.first = double(now.toSecsSinceEpoch() - 7200);
    a.today = 120000;
    a.week = 900000;
    // The order is input, output, cache read, cache write, so 1000 and 2000 come out as 입력 1K and
    // 출력 2K.
    a.tok = QList<double>{1000, 2000};
    a.commits = 4;
    a.dirty = 3;
    // Zero commits ahead gets no row in the expected work section, while dirty = 3 and pending = 1
    // each get one.
    a.ahead = 0;
    a.pending = 1;
    a.project_skills = QStringList{u"release"_s};
    a.project_mcp = QStringList{u"db"_s};
    a.local_settings = QStringList{u"model=opus"_s, u"theme=dark"_s};
    return a;
}

Snapshots snapshots() {
    Snapshots s;
    AgentsFile f;
    // github has its last field set to true and is expected in green; sentry leaves it unset and
    // is expected in orange.
    f.mcp = QList<McpInfo>{{u"github"_s, std::nullopt, u"connected"_s, true},
                           {u"sentry"_s, std::nullopt, u"auth"_s, std::nullopt}};
    f.skills = QList<SkillInfo>{{u"tidy"_s, std::nullopt, u"플러그인 a"_s},
                                {u"plain"_s, std::nullopt, u"공용"_s}};
    s.agents = f;
    Ops ops;
    // The session without an id comes first, so the lookup has to pass over it to reach sess-1.
    Session noId;
    noId.cwd = u"/x"_s;
    Session live;
    live.id = u"sess-1"_s;
    live.cwd = home + u"/src/app"_s;
    ops.sessions = {noId, live};
    s.ops = ops;
    return s;
}

// Takes the snapshot by pointer, so the caller must keep it alive until agentDetail returns. A
// null pointer stands for having no snapshot.
AgentDetailInput input(const Snapshots* snap) {
    return {snap, u"team"_s, now, true, us, QTimeZone::utc()};
}

class AgentTest : public test::SheetFixture {};

TEST_F(AgentTest, SharedScopeParts) {
    const Snapshots snap = snapshots();
    const AgentDetail d = agentDetail(claudeAgent(), input(&snap));
    // The subtitle shortens the project to "app", while d.project below keeps the full "team/app".
    EXPECT_EQ(d.head, (SheetHead{u"sparkle"_s, SysColor::Orange, u"app 작업"_s,
                                 u"Claude Code · app · 작업 중"_s}));
    EXPECT_EQ(d.project, u"team/app"_s);
    // Stops the test here on a wrong count, because the checks below index sections 0 to 5
    // directly.
    ASSERT_EQ(d.sections.size(), 6);
    // The harness row joins the display name and the version, the home part of the folder becomes
    // ~, and the unset permission mode reads 기록 없음.
    EXPECT_EQ(d.sections[0],
              InfoSection::pairsOf(u"설정"_s, {{u"하네스"_s, u"Claude Code 1.2.3"_s},
                                               {u"모델"_s, u"opus"_s},
                                               {u"권한 모드"_s, u"기록 없음"_s},
                                               {u"노력 수준"_s, u"high"_s},
                                               {u"폴더"_s, u"~/src/app"_s},
                                               {u"브랜치"_s, u"main"_s},
                                               {u"프로젝트 설정"_s, u"model=opus · theme=dark"_s},
                                               {u"세션 ID"_s, u"sess-1"_s}}));
    // A short token list reads 0 for what is missing.
    EXPECT_EQ(
        d.sections[1],
        InfoSection::pairsOf(
            u"사용량"_s, {{u"오늘"_s, u"120K 토큰"_s},
                          {u"최근 7일"_s, u"900K 토큰"_s},
                          {u"7일 내역"_s, u"입력 1K · 출력 2K · 캐시 읽기 0 · 캐시 쓰기 0"_s}}));
    // A missing count of handed-over tasks reads 0건, but a missing last activity reads "-".
    EXPECT_EQ(
        d.sections[2],
        InfoSection::pairsOf(u"업무"_s, {{u"상태"_s, u"작업 중"_s, SysColor::Green},
                                         {u"AI 커밋 · 7일"_s, u"4건"_s},
                                         {u"맡긴 일 · 7일"_s, u"0건"_s},
                                         {u"커밋 안 한 변경"_s, u"파일 3개"_s, SysColor::Orange},
                                         {u"전달 대기"_s, u"1건"_s, SysColor::Blue},
                                         {u"시작"_s, u"2h ago · 6/10/24 10:00 AM"_s},
                                         {u"마지막 활동"_s, u"-"_s}}));
    // The shared servers come first in snapshot order, then the project's own db, which has no
    // known state and names .mcp.json instead.
    EXPECT_EQ(d.sections[3],
              InfoSection::pairsOf(u"MCP 연결 (공용 + 프로젝트)"_s,
                                   {{u"github"_s, u"connected"_s, SysColor::Green},
                                    {u"sentry"_s, u"auth"_s, SysColor::Orange},
                                    {u"db"_s, u"프로젝트 .mcp.json"_s, SysColor::Blue}}));
    // The 3 in the title is one project skill plus two shared ones, with the project's first. The
    // shared skills have no description, so their tips show the source text.
    EXPECT_EQ(
        d.sections[4],
        InfoSection::chipsOf(u"쓸 수 있는 스킬 3개 · 보라 프로젝트 · 청록 플러그인 · 회색 공용"_s,
                             {{u"release"_s, SysColor::Purple, u"프로젝트 전용"_s},
                              {u"tidy"_s, SysColor::Teal, u"플러그인 a"_s},
                              {u"plain"_s, SysColor::Gray, u"공용"_s}}));
    // The picker's key is the same string as d.project, which ties the choice to this project.
    EXPECT_EQ(
        d.sections[5],
        InfoSection::controlOf(u"이 프로젝트에서 새로 여는 세션의 하네스"_s,
                               u"AI에 맡기기에서 「새 세션」을 고르면 이 하네스로 터미널이 열림"_s,
                               ControlId::HarnessPicker, u"team/app"_s));
}

// The snapshot still holds github, sentry, tidy and plain, but a codex agent gets project-only
// headings. With empty project lists both sections disappear, taking the count from six to four.
TEST_F(AgentTest, OtherHarnessSeesOnlyItsProject) {
    const Snapshots snap = snapshots();
    struct Case {
        QStringList skills;
        QStringList mcp;
        QStringList titles;
    };
    const Case cases[] = {
        {{u"lint"_s},
         {u"db"_s},
         {u"설정"_s, u"사용량"_s, u"업무"_s, u"MCP (프로젝트)"_s, u"프로젝트 스킬"_s,
          u"이 프로젝트에서 새로 여는 세션의 하네스"_s}},
        {{}, {}, {u"설정"_s, u"사용량"_s, u"업무"_s, u"이 프로젝트에서 새로 여는 세션의 하네스"_s}},
    };
    for (const Case& c : cases) {
        AgentInfo a = claudeAgent();
        a.harness = u"codex"_s;
        a.project_skills = c.skills;
        a.project_mcp = c.mcp;
        const AgentDetail d = agentDetail(a, input(&snap));
        QStringList titles;
        for (const InfoSection& s : d.sections)
            titles << s.title;
        EXPECT_EQ(titles, c.titles);
    }
    // The shared scope with nothing to show leaves the skills out too.
    AgentInfo bare = claudeAgent();
    // Unset lists and a null snapshot leave the settings, usage, work and harness picker sections:
    // four.
    bare.project_skills.reset();
    bare.project_mcp.reset();
    const AgentDetail d = agentDetail(bare, input(nullptr));
    EXPECT_EQ(d.sections.size(), 4);
}

// Covers which buttons are offered. A live session gets Focus and Assign even with an ended
// status, no folder and the gemini harness. Without one, Resume appears for claude with a folder,
// but not for gemini or when the folder is missing.
TEST_F(AgentTest, Buttons) {
    const Snapshots snap = snapshots();
    using B = AgentButton;
    struct Case {
        const char* what;
        QString id;
        QString harness;
        bool cwd;
        QString status;
        QList<B> buttons;
        QStringList titles;
        // Titles of the buttons drawn as primary. An empty list means that a lone Close button
        // stays plain.
        QStringList primary;
    };
    const Case cases[] = {
        {"live session",
         u"sess-1"_s,
         u"gemini"_s,
         false,
         u"ended"_s,
         {B::Close, B::Focus, B::Assign},
         {u"닫기"_s, u"창으로 이동"_s, u"일 맡기기"_s},
         {u"일 맡기기"_s}},
        {"resumable",
         u"gone"_s,
         u"claude"_s,
         true,
         u"ended"_s,
         {B::Close, B::Resume},
         {u"닫기"_s, u"이어서 열기"_s},
         {u"이어서 열기"_s}},
        {"gemini", u"gone"_s, u"gemini"_s, true, u"ended"_s, {B::Close}, {u"닫기"_s}, {}},
        {"no folder", u"gone"_s, u"claude"_s, false, u"idle"_s, {B::Close}, {u"닫기"_s}, {}},
    };
    test::FakeSheetHost sheets;
    test::FakeAgentsHost host;
    for (const Case& c : cases) {
        AgentInfo a = claudeAgent();
        a.id = c.id;
        a.harness = c.harness;
        a.status = c.status;
        if (!c.cwd) a.cwd.reset();
        // The same agent is checked twice: here as data, then through the titles of the built
        // sheet, so the two cannot drift apart.
        EXPECT_EQ(agentDetail(a, input(&snap)).buttons, c.buttons) << c.what;
        InfoSheet* s = showAgent(&sheets, &host, snap, a, u"team"_s);
        EXPECT_EQ(test::footerTitles(s), c.titles) << c.what;
        for (const QString& t : c.titles)
            EXPECT_EQ(test::buttonTitled(s, t)->primary(), c.primary.contains(t)) << c.what;
        // Ends this case's sheet before the loop opens another on the same sheet host.
        s->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
}

TEST_F(AgentTest, ButtonsReachTheWindow) {
    const Snapshots snap = snapshots();
    struct Case {
        QString id;
        QString button;
        QString call;
    };
    const Case cases[] = {
        {u"sess-1"_s, u"창으로 이동"_s, u"focus:sess-1"_s},
        {u"sess-1"_s, u"일 맡기기"_s, u"assign:sess-1"_s},
        {u"gone"_s, u"이어서 열기"_s, u"resume:gone"_s},
        {u"gone"_s, u"닫기"_s, QString()},
    };
    test::FakeSheetHost sheets;
    for (const Case& c : cases) {
        // A new host for each case, so shown and calls hold the results of this case alone.
        test::FakeAgentsHost host;
        AgentInfo a = claudeAgent();
        a.id = c.id;
        InfoSheet* s = showAgent(&sheets, &host, snap, a, u"team"_s);
        EXPECT_EQ(host.shown, 1);
        test::click(test::buttonTitled(s, c.button));
        // Each button, not just Close, also ends the dialog.
        EXPECT_EQ(Sheet::current(), nullptr) << c.button.toStdString();
        EXPECT_EQ(host.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
        test::flushDeletes();
    }
    // A window that went away only loses the dialog.
    InfoSheet* s = nullptr;
    {
        // The host is destroyed at the closing brace while its sheet stays open, so the click on 일
        // 맡기기 must not reach for it.
        test::FakeAgentsHost gone;
        s = showAgent(&sheets, &gone, snap, claudeAgent(), u"team"_s);
    }
    test::click(test::buttonTitled(s, u"일 맡기기"_s));
    EXPECT_EQ(Sheet::current(), nullptr);
}

TEST_F(AgentTest, EmptyProjectEditsTheDefaultHarness) {
    // Puts executable claude and codex files in the test home, so the picker has at least two
    // installed harnesses to choose from.
    QDir().mkpath(home.path() + u"/.local/bin"_s);
    for (const QString& bin : {u"claude"_s, u"codex"_s})
        test::writeFile(home.path() + u"/.local/bin/"_s + bin, "#!/bin/sh\n", 0755);
    AgentInfo a = claudeAgent();
    // With neither a repository nor a folder the project is empty, so the subtitle loses its
    // middle part and the picker's key is empty too.
    a.repo.reset();
    a.cwd.reset();
    a.status = u"ended"_s;
    const AgentDetail d = agentDetail(a, input(nullptr));
    EXPECT_EQ(d.project, QString());
    EXPECT_EQ(d.head.subtitle, u"Claude Code · 종료"_s);
    EXPECT_EQ(d.sections.last().pickerKey, QString());
    EXPECT_EQ(d.sections[0].pairs[4], (PairRow{u"폴더"_s, u"-"_s}));

    test::FakeSheetHost sheets;
    test::FakeAgentsHost host;
    InfoSheet* s = showAgent(&sheets, &host, Snapshots(), a, QString());
    auto* seg = s->body()->findChild<SegmentedControl*>();
    ASSERT_NE(seg, nullptr);
    // Aims at the middle of the second segment: with two segments in 200 pixels, 200 / 2 * 1.5 =
    // 150.
    test::click(seg, QPointF(seg->width() / seg->count() * 1.5, 12));
    EXPECT_EQ(defaults().string(u"harness.default"_s), installedHarnesses()[1].id);
    // Also proves that no extra key was written for the empty project name.
    EXPECT_EQ(defaults().keys().filter(u"harness."_s), QStringList{u"harness.default"_s});
}

// The repository wins over the folder. Otherwise the last folder name is used, so both /a/b and
// /a/b/ give b; the root stays "/" and no data gives an empty string.
TEST_F(AgentTest, ProjectFromTheFolder) {
    struct Case {
        Opt<QString> repo;
        Opt<QString> cwd;
        QString project;
    };
    const Case cases[] = {
        {u"o/r"_s, u"/a/b"_s, u"o/r"_s},         {std::nullopt, u"/a/b"_s, u"b"_s},
        {std::nullopt, u"/a/b/"_s, u"b"_s},      {std::nullopt, u"/"_s, u"/"_s},
        {std::nullopt, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        AgentInfo a;
        a.repo = c.repo;
        a.cwd = c.cwd;
        EXPECT_EQ(agentProject(a), c.project);
    }
}

// An agent with an empty id must not match a session that has none either, or unrelated sessions
// would look live. A repeated id still yields a session, and missing ops yield nothing.
TEST_F(AgentTest, LiveSessionNeedsAnId) {
    AgentInfo a;
    a.id = QString();
    Ops ops;
    Session noId;
    ops.sessions = {noId};
    EXPECT_FALSE(liveSessionOf(a, ops));
    a.id = u"x"_s;
    Session s;
    s.id = u"x"_s;
    s.pid = 7;
    ops.sessions << s << s;
    EXPECT_EQ(liveSessionOf(a, ops)->pid, 7);
    EXPECT_FALSE(liveSessionOf(a, std::nullopt));
}

} // namespace
} // namespace quill
