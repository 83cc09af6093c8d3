/*
 * Checks the environment dialog at two levels: the section list that envSections builds from data,
 * and the buttons of the sheet that showEnv opens. sample() and catalogue() give fixed input, and
 * now is a fixed moment, so AllParts can compare the whole result with literal sections. Other
 * tests leave out the agents file, or replace the fixed catalogue with one detected from files
 * written into the fixture's home. In the free functions home is a string, while inside the
 * fixture tests home is an object with path(), so code can't be moved between them unchanged.
 */
#include "dialogs.h"
#include "events.h"
#include "fakes.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "kit/formsheet.h"
#include "kit/infosheet.h"
#include "settings/agentdialogs.h"
#include "settings/environment.h"
#include "settings/harnesses.h"
#include "sheets.h"

#include <QDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using Kind = InfoSection::Kind;
using test::now;

// Mixes complete entries with ones that lack a value, so that one call to envSections meets both
// absent and empty optional fields. AllParts spells out the result literally, so a change here
// needs a matching change there.
AgentsFile sample() {
    AgentsFile a;
    // 7200 seconds before now is what the closing note shows as two hours ago.
    a.at = double(now.toSecsSinceEpoch() - 7200);
    AgentInfo busy;
    busy.harness = u"claude"_s;
    busy.status = u"busy"_s;
    // A copy of busy keeps the claude harness, so Claude Code counts 2 agents but only 1 running.
    // The idle one belongs to codex, which catalogue() leaves out, so it appears in no usage row.
    AgentInfo ended = busy;
    ended.status = u"ended"_s;
    AgentInfo idle = busy;
    idle.harness = u"codex"_s;
    idle.status = u"idle"_s;
    a.agents = {busy, ended, idle};
    // 120000 and 900000 are shown as 120K and 900K. The 11 codex tokens must not show up, because
    // usage rows follow the catalogue and not the keys of this map.
    a.totals = QMap<QString, QMap<QString, double>>{
        {u"today"_s, {{u"claude"_s, 120000}}},
        {u"week"_s, {{u"claude"_s, 900000}, {u"codex"_s, 11}}}};
    // These rows feed the installed list, which is separate from the catalogue. Copilot has no
    // path here but has one in catalogue(), so its first row shows just a version and its second a
    // path. Aider has neither path nor version, which leaves its value empty.
    a.harnesses = QList<HarnessInfo>{
        {u"claude"_s, u"Claude Code"_s, home + u"/.local/bin/claude"_s, u"1.2.3"_s},
        {u"aider"_s, u"Aider"_s, std::nullopt, u""_s},
        {u"copilot"_s, u"GitHub Copilot CLI"_s, std::nullopt,
         u"\nGitHub Copilot CLI 1.0.102.\nRun 'copilot update' to check for updates."_s}};
    // One connected server out of three gives the 1/3 title. A missing address and an empty one
    // must look alike: the row shows the bare status, with no separator after it.
    a.mcp = QList<McpInfo>{{u"db"_s, u"postgres://local"_s, u"connected"_s, true},
                           {u"search"_s, std::nullopt, u"failed"_s, std::nullopt},
                           {u"sentry"_s, u""_s, u"auth"_s, false}};
    // UTF-16 order would put the emoji (a surrogate pair) first.
    a.settings = StrMap{{u"theme"_s, u"dark"_s},
                        {u"\U0001F600"_s, u"smile"_s},
                        {QString(QChar(0xE000)), u"private"_s},
                        {u"model"_s, u"opus"_s}};
    // The second plugin has just a name. Its chip text still ends in the space that would precede
    // a version, and it gets no tooltip.
    a.plugins = QList<PluginInfo>{{u"tools"_s, u"0.3"_s, u"user"_s}, {u"bare"_s}};
    // The source text decides the chip colour: the one naming a plugin turns teal, the shared and
    // the empty one grey. A description is joined to the source with a dot, and without one the
    // source stands alone.
    a.skills = QList<SkillInfo>{{u"release"_s, u"릴리스 준비"_s, u"플러그인 tools"_s},
                                {u"review"_s, std::nullopt, u"공용"_s},
                                {u"blank"_s, u""_s, u""_s}};
    return a;
}

// Four entries have a path and ghost has none, hence 4/5 in the expected title. The built-in ids
// are dereferenced unchecked, so each has to be known to harnessDef.
QList<CatalogueEntry> catalogue() {
    auto builtin = [](const QString& id) { return *harnessDef(id); };
    // The prompt placeholder, the resume command and the final true account for the three remarks
    // expected on Pi's row: takes a first instruction, can resume, added by hand.
    HarnessDef pi{u"pi"_s, u"Pi"_s, u"pi"_s, u"pi {prompt_file}"_s, u"pi -r {id}"_s, true};
    HarnessDef ghost{u"ghost"_s, u"Ghost"_s, u"zz-ghost"_s, u"zz-ghost"_s, std::nullopt, true};
    return {{builtin(u"claude"_s), home + u"/.local/bin/claude"_s},
            {builtin(u"gemini"_s), u"/usr/bin/gemini"_s},
            {builtin(u"copilot"_s), home + u"/.npm-global/bin/copilot"_s},
            {pi, home + u"/bin/pi"_s},
            {ghost, std::nullopt}};
}

class EnvTest : public test::SheetFixture {};

// Pins wording, colours and order of the ten sections together. Text from outside, such as paths
// and versions, is expected wrapped in verbatim(), while fixed wording is not, so dropping the
// wrapper makes a comparison fail.
TEST_F(EnvTest, AllParts) {
    const QList<InfoSection> want{
        InfoSection::pairsOf(u"설치된 하네스"_s,
                             {{verbatim(u"Claude Code"_s),
                               verbatim(u"1.2.3"_s) + u" · "_s + verbatim(u"~/.local/bin/claude"_s),
                               SysColor::Green},
                              {verbatim(u"Aider"_s), u""_s, SysColor::Green},
                              {verbatim(u"GitHub Copilot CLI"_s),
                               verbatim(u"GitHub Copilot CLI 1.0.102."_s), SysColor::Green}}),
        InfoSection::pairsOf(
            u"쓸 수 있는 AI 하네스 4/5"_s,
            {{u"Claude Code"_s,
              verbatim(u"~/.local/bin/claude"_s) + u" · 첫 지시 전달 · 이어 가기"_s,
              SysColor::Green},
             {u"Gemini CLI"_s, verbatim(u"/usr/bin/gemini"_s) + u" · 첫 지시 전달"_s,
              SysColor::Green},
             {u"GitHub Copilot CLI"_s,
              verbatim(u"~/.npm-global/bin/copilot"_s) + u" · 실행 후 지시는 클립보드"_s,
              SysColor::Green},
             {u"Pi"_s, verbatim(u"~/bin/pi"_s) + u" · 첫 지시 전달 · 이어 가기 · 직접 추가"_s,
              SysColor::Green},
             {u"Ghost"_s, u"설치 안 됨"_s, SysColor::Gray}}),
        InfoSection::controlOf(
            u"목록에 없는 AI"_s,
            u"새 세션 명령 틀만 적으면 어떤 코딩 AI CLI 든 「AI에 맡기기」에서 고를 수 있음"_s,
            ControlId::AddHarness),
        InfoSection::pairsOf(
            u"하네스별 사용량"_s,
            {{u"Claude Code"_s, u"에이전트 2 · 실행 중 1 · 오늘 120K · 7일 900K 토큰"_s},
             {u"Gemini CLI"_s, u"에이전트 0 · 실행 중 0 · 오늘 0 · 7일 0 토큰"_s},
             {u"GitHub Copilot CLI"_s, u"에이전트 0 · 실행 중 0 · 오늘 0 · 7일 0 토큰"_s},
             {u"Pi"_s, u"에이전트 0 · 실행 중 0 · 오늘 0 · 7일 0 토큰"_s}}),
        InfoSection::controlOf(u"새 세션 기본 하네스"_s,
                               u"프로젝트마다 따로 정하려면 에이전트 자세히 보기에서"_s,
                               ControlId::HarnessPicker, QString()),
        InfoSection::pairsOf(u"MCP 연결 1/3"_s,
                             {{u"db"_s, u"connected · postgres://local"_s, SysColor::Green},
                              {u"search"_s, u"failed"_s, SysColor::Orange},
                              {u"sentry"_s, u"auth"_s, SysColor::Orange}}),
        InfoSection::pairsOf(u"Claude Code 공용 설정"_s, {{u"model"_s, u"opus"_s},
                                                          {u"theme"_s, u"dark"_s},
                                                          {QString(QChar(0xE000)), u"private"_s},
                                                          {u"\U0001F600"_s, u"smile"_s}}),
        InfoSection::chipsOf(u"플러그인 2개"_s, {{u"tools 0.3"_s, SysColor::Teal, u"user"_s},
                                                 {u"bare "_s, SysColor::Teal, std::nullopt}}),
        InfoSection::chipsOf(
            u"스킬 3개 · 청록 플러그인 · 회색 공용 (이름에 마우스를 올리면 설명)"_s,
            {{u"release"_s, SysColor::Teal, verbatim(u"릴리스 준비"_s) + u" · 플러그인 tools"_s},
             {u"review"_s, SysColor::Gray, u"공용"_s},
             {u"blank"_s, SysColor::Gray, u""_s}}),
        InfoSection::noteOf(
            u"MCP 상태는 10분마다, 스킬·플러그인·하네스 버전은 하루 한 번 다시 읽음 · "
            u"갱신 2시간 전"_s),
    };
    const QList<InfoSection> got = envSections(sample(), catalogue(), now, false);
    // Has to stop the test on a mismatch, since the loop indexes both lists by the size of one.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "part " << i << " " << want[i].title.toStdString();
}

// A line of nothing but whitespace counts as empty, and the chosen line is trimmed: the third case
// skips two lines and turns " 0.72.0 " into "0.72.0". Text without any usable line gives an empty
// string.
TEST(EnvVersion, FirstNonEmptyLine) {
    const struct {
        QString text, shown;
    } cases[] = {
        {u"2.1.348 (Claude Code)"_s, u"2.1.348 (Claude Code)"_s},
        {u"GitHub Copilot CLI 1.0.102.\nRun 'copilot update' to check for updates."_s,
         u"GitHub Copilot CLI 1.0.102."_s},
        {u"\n  \r\n 0.72.0 \r\nmore"_s, u"0.72.0"_s},
        {u"\n\n"_s, u""_s},
        {u""_s, u""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionLine(c.text), c.shown) << c.text.toStdString();
}

// Without the agents file, sections that depend on it disappear instead of showing up empty. The
// five that remain come from the catalogue, the two controls and the untitled note.
TEST_F(EnvTest, WithoutScannerFile) {
    const QList<InfoSection> got = envSections(std::nullopt, catalogue(), now, false);
    QStringList titles;
    for (const InfoSection& s : got)
        titles << s.title;
    EXPECT_EQ(titles, (QStringList{u"쓸 수 있는 AI 하네스 4/5"_s, u"목록에 없는 AI"_s,
                                   u"하네스별 사용량"_s, u"새 세션 기본 하네스"_s, QString()}));
    // Counts and tokens fall back to zero here, while the unknown age in the note becomes a dash.
    EXPECT_EQ(got[2].pairs[0].value, u"에이전트 0 · 실행 중 0 · 오늘 0 · 7일 0 토큰"_s);
    EXPECT_TRUE(got.last().note.endsWith(u"갱신 -"_s));
}

// Executables named after the catalogue in the home's .local/bin; the
// widget's own PATH is not searched.
TEST_F(EnvTest, DetectsHarnessesInTheHome) {
    const QString bin = home.path() + u"/.local/bin"_s;
    QDir().mkpath(bin);
    for (const QString& name : {u"claude"_s, u"codex"_s, u"gemini"_s})
        test::writeFile(bin + u'/' + name, "#!/bin/sh\n", 0755);
    // Mode 0644 has no execute bit, so this file has the right name in the right folder and still
    // must not be detected.
    test::writeFile(bin + u"/copilot"_s, "not executable", 0644);
    // saveCustomHarness returns an error text on failure and nothing on success, so false means
    // saved.
    ASSERT_FALSE(saveCustomHarness(
        harnessFile,
        *harnessFromForm({{u"name"_s, u"Ghost"_s}, {u"bin"_s, u"zz-ghost-agent-nowhere"_s}}).def));

    const QList<CatalogueEntry> cat = harnessCatalogue();
    ASSERT_EQ(cat.size(), builtinHarnesses().size() + 1);
    const QList<InfoSection> parts = envSections(std::nullopt, cat, now, false);
    const InfoSection& rows = parts[0];
    // Returns an empty row for an unknown name, so a missing harness fails the comparison instead
    // of reading out of range.
    auto row = [&](const QString& name) {
        for (const PairRow& r : rows.pairs)
            if (r.key == name) return r;
        return PairRow{};
    };
    for (const auto& [name, path] : {std::pair{u"Claude Code"_s, u"~/.local/bin/claude"_s},
                                     std::pair{u"Codex"_s, u"~/.local/bin/codex"_s},
                                     std::pair{u"Gemini CLI"_s, u"~/.local/bin/gemini"_s}}) {
        // The value holds the path in its verbatim() form, so it goes through T() before it is
        // compared with plain text.
        EXPECT_TRUE(T(row(name).value).startsWith(path + u" · "_s))
            << row(name).value.toStdString();
        EXPECT_EQ(row(name).color, SysColor::Green);
    }
    EXPECT_EQ(row(u"Ghost"_s), (PairRow{u"Ghost"_s, u"설치 안 됨"_s, SysColor::Gray}));
    // A file that cannot run is no harness; the system folder may hold one.
    EXPECT_FALSE(row(u"GitHub Copilot CLI"_s).value.startsWith(u"~"_s));

    // Counted from the rows and not written as a number, because the machine running the test may
    // have further harnesses installed outside this home.
    int found = 0;
    for (const PairRow& r : rows.pairs)
        if (r.color == SysColor::Green) ++found;
    EXPECT_EQ(rows.title, u"쓸 수 있는 AI 하네스 %1/%2"_s.arg(found).arg(cat.size()));
    // Only found harnesses have a usage row, in catalogue order.
    const InfoSection& usage = parts[2];
    ASSERT_EQ(usage.pairs.size(), found);
    EXPECT_EQ(usage.pairs[0].key, u"Claude Code"_s);
    for (const PairRow& r : usage.pairs)
        EXPECT_NE(r.key, u"Ghost"_s);
}

// Opens the sheet three times in a row. host.shown grows with every opening that uses this host,
// so its values depend on the order of the steps.
TEST_F(EnvTest, DialogButtons) {
    test::FakeSheetHost sheets;
    test::FakeAgentsHost host;
    Snapshots snap;
    snap.agents = sample();

    InfoSheet* s = showEnv(&sheets, &host, snap);
    EXPECT_EQ(host.shown, 1);
    EXPECT_EQ(Sheet::current(), s);
    EXPECT_EQ(test::footerTitles(s), QStringList{u"닫기"_s});
    EXPECT_TRUE(test::buttonTitled(s, u"닫기"_s)->primary());
    EXPECT_NE(s->body()->findChild<SegmentedControl*>(), nullptr);
    test::click(test::buttonTitled(s, u"닫기"_s));
    EXPECT_EQ(Sheet::current(), nullptr);
    test::flushDeletes();

    s = showEnv(&sheets, &host, snap);
    FilledButton* add = test::buttonTitled(s, u"하네스 추가"_s);
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->primary());
    test::click(add);
    auto* form = qobject_cast<FormSheet*>(Sheet::current());
    ASSERT_NE(form, nullptr);
    // The keys come back in alphabetical order, not in the order the form lays out its fields.
    EXPECT_EQ(form->inputs().keys(), (QStringList{u"bin"_s, u"name"_s, u"new"_s, u"resume"_s}));
    EXPECT_EQ(form->sendBtn()->label()->text(), u"추가"_s);
    EXPECT_FALSE(form->hasArea());
    // One for the first opening, one for the second, and one more for the add form.
    EXPECT_EQ(host.shown, 3);
    test::flushDeletes();

    // Once the window is gone the button only closes.
    s = showEnv(&sheets, &host, snap);
    add = test::buttonTitled(s, u"하네스 추가"_s);
    {
        // Destroyed at the closing brace, before the click below. The button is taken from the
        // sheet opened on this host, and it must outlive the host for the click to mean anything.
        test::FakeAgentsHost gone;
        InfoSheet* t = showEnv(&sheets, &gone, snap);
        add = test::buttonTitled(t, u"하네스 추가"_s);
    }
    test::click(add);
    EXPECT_EQ(Sheet::current(), nullptr);
}

} // namespace
} // namespace quill
