/*
 * Checks how agentRow turns an AgentInfo and a LocalView into a list row: chips, flags, weight,
 * texts, facets, pill and callbacks. The fixture supplies the built-in harnesses and a fake host,
 * and the tests vary one agent through tables of cases. The row's look is settled by the view it
 * was built from, while its callbacks go to the host, which records them for the tests to read.
 * Expected chip texts are Korean, and the last test looks for texts left without a translation.
 */
#include "handoff/agentrows.h"
#include "handoff/localmenus.h"

#include "fakelocalhost.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/text.h"
#include "language.h"
#include "support.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::titles;

// The id "a1" is what ties this agent to a session made by liveSession(u"a1"_s). The counts,
// model, mode and times are left unset, so a test sees only the chips it asks for besides the
// state chip.
AgentInfo rowAgent(const QString& status = u"busy"_s, const QString& harness = u"claude"_s) {
    AgentInfo a;
    a.id = u"a1"_s;
    a.harness = harness;
    a.name = u"Login Flow"_s;
    a.status = status;
    a.cwd = u"/Users/u/src/tool"_s;
    a.repo = u"acme/tool"_s;
    return a;
}

// Two calls with the same id give equal sessions, which lets Callbacks compare a handed-over
// session with a fresh one.
Session liveSession(const QString& id) {
    Session s;
    s.id = id;
    s.pid = 7;
    s.name = u"tool-fix"_s;
    s.cwd = u"/Users/u/src/tool"_s;
    s.status = u"idle"_s;
    return s;
}

// Keeps the chips in row order, so comparing the list checks their order as well as their texts.
QStringList chips(const Row& r) {
    QStringList out;
    for (const RowChip& c : r.chips)
        out << c.text;
    return out;
}

QList<Tint> colors(const Row& r) {
    QList<Tint> out;
    for (const RowChip& c : r.chips)
        out << c.color;
    return out;
}

// Sorted so that the result doesn't hang on the order the row's flags are iterated in. Expected
// lists must be written in sorted order too, such as "dirty" before "idle".
QStringList flags(const Row& r) {
    QStringList out(r.flags.begin(), r.flags.end());
    out.sort();
    return out;
}

// Each test gets a new fixture, so changes to view or host don't reach the next one. Members are
// built in the order declared: home exists before host and is destroyed after it.
class AgentRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.harnesses = builtinHarnesses();
        view.me = u"acme"_s;
    }
    test::TempHome home;
    std::unique_ptr<test::FakeLocalHost> host = std::make_unique<test::FakeLocalHost>();
    LocalView view;
};

// The token chip prefers today's count and falls back to the week's when today is zero or
// negative. The weight follows the week alone: 1500 today with 9000 this week shows today's chip
// but weighs 9.
TEST_F(AgentRowsTest, StateAndTokenChipsAndWeight) {
    const struct {
        const char* what;
        QString status;
        Opt<double> today, week;
        QStringList chips;
        QStringList flags;
        qint64 weight;
    } cases[] = {
        {"busy, today and week",
         u"busy"_s,
         1500,
         9000,
         {u"작업 중"_s, u"오늘 "_s + fmtTok(1500.0)},
         {u"busy"_s},
         9},
        {"nothing today", u"ended"_s, 0, 250, {u"종료"_s, u"7일 250"_s}, {u"ended"_s}, 0},
        {"no counts", u"waiting"_s, {}, {}, {u"대기"_s}, {u"idle"_s}, 0},
        {"negative today falls to the week",
         u"idle"_s,
         -3,
         2500,
         {u"대기"_s, u"7일 "_s + fmtTok(2500.0)},
         {u"idle"_s},
         2},
    };
    for (const auto& c : cases) {
        AgentInfo a = rowAgent(c.status);
        a.today = c.today;
        a.week = c.week;
        const RowRef r = agentRow(a, view, host.get());
        EXPECT_EQ(chips(*r), c.chips) << c.what;
        EXPECT_EQ(flags(*r), c.flags) << c.what;
        EXPECT_EQ(r->weight, c.weight) << c.what;
    }
    AgentInfo busy = rowAgent();
    busy.today = 1500;
    const RowRef r = agentRow(busy, view, host.get());
    EXPECT_EQ(colors(*r), (QList<Tint>{SysColor::Green, SysColor::Purple}));
    EXPECT_EQ(colors(*agentRow(rowAgent(u"ended"_s), view, host.get())),
              QList<Tint>{SysColor::Gray});
}

// The weight is the week's count in whole thousands, cut toward zero: 9999 gives 9 and -2500 gives
// -2. NaN and the infinities give 0, and finite values too large for qint64 stop at its limits:
// 9.3e21 / 1000 is 9.3e18, just above the maximum of about 9.22e18.
TEST_F(AgentRowsTest, WeightOfAnyNumber) {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const struct {
        Opt<double> week;
        qint64 weight;
    } cases[] = {
        {{}, 0},
        {999.9, 0},
        {9999, 9},
        {-2500, -2},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {1e300, max},
        {-1e300, min},
        {9.3e21, max},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(agentWeight(c.week), c.weight) << c.week.value_or(-1);
        // The row must carry the same number that agentWeight returns.
        AgentInfo a = rowAgent();
        a.week = c.week;
        EXPECT_EQ(agentRow(a, view, host.get())->weight, c.weight);
    }
}

// Each counter has a chip of its own, left out when the count is unset, zero or negative. The
// dirty flag follows changes plus unpushed commits, so -1 and 1 cancel to 0 and leave it off,
// though the chip for the 1 still shows. Two maximum counts must saturate, as a wrapped sum would
// be negative and clear the flag.
TEST_F(AgentRowsTest, CounterChipsAndDirty) {
    AgentInfo a = rowAgent(u"idle"_s);
    a.commits = 3;
    a.tasks = 2;
    a.dirty = 4;
    a.ahead = 1;
    a.pending = 5;
    RowRef r = agentRow(a, view, host.get());
    EXPECT_EQ(chips(*r), (QStringList{u"대기"_s, u"커밋 3"_s, u"맡긴 일 2"_s, u"변경 4"_s,
                                      u"안 올린 커밋 1"_s, u"전달 대기 5"_s}));
    EXPECT_EQ(colors(*r), (QList<Tint>{SysColor::Gray, SysColor::Indigo, SysColor::Blue,
                                       SysColor::Orange, SysColor::Orange, SysColor::Blue}));
    EXPECT_EQ(flags(*r), (QStringList{u"dirty"_s, u"idle"_s}));

    const struct {
        const char* what;
        Opt<qint64> dirty, ahead, pending;
        QStringList extra;
        bool dirtyFlag;
    } cases[] = {
        {"unpushed only", 0, 2, {}, {u"안 올린 커밋 2"_s}, true},
        {"all zero", 0, 0, 0, {}, false},
        {"commits and tasks do not make it dirty", {}, {}, {}, {}, false},
        {"a negative count cancels", -1, 1, {}, {u"안 올린 커밋 1"_s}, false},
        {"huge counts saturate",
         std::numeric_limits<qint64>::max(),
         std::numeric_limits<qint64>::max(),
         {},
         {u"변경 9223372036854775807"_s, u"안 올린 커밋 9223372036854775807"_s},
         true},
    };
    for (const auto& c : cases) {
        AgentInfo b = rowAgent(u"idle"_s);
        b.commits = 1;
        b.tasks = 1;
        b.dirty = c.dirty;
        b.ahead = c.ahead;
        b.pending = c.pending;
        r = agentRow(b, view, host.get());
        // Commits and tasks are 1 in each case, so their chips come before whatever the case adds.
        EXPECT_EQ(chips(*r), QStringList({u"대기"_s, u"커밋 1"_s, u"맡긴 일 1"_s}) + c.extra)
            << c.what;
        EXPECT_EQ(r->flags.contains(u"dirty"_s), c.dirtyFlag) << c.what;
    }
}

TEST_F(AgentRowsTest, FieldsMetaFacetsAndSearchText) {
    AgentInfo a = rowAgent();
    a.model = u"claude-opus-4"_s;
    a.mode = u"plan"_s;
    a.branch = u"feat/x"_s;
    a.last = 1700000000;
    RowRef r = agentRow(a, view, host.get());
    EXPECT_EQ(r->key, u"a:a1"_s);
    EXPECT_EQ(r->project, u"acme/tool"_s);
    // Each piece is wrapped by verbatim separately, with the separators outside the marks.
    EXPECT_EQ(r->meta, verbatim(u"Claude Code"_s) + u" · "_s + verbatim(u"opus-4"_s) + u" · "_s +
                           verbatim(u"plan"_s));
    EXPECT_EQ(r->title, u"Login Flow"_s);
    EXPECT_EQ(r->date, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    EXPECT_EQ(r->facets, (QMap<QString, QString>{{u"harness"_s, u"Claude Code"_s},
                                                 {u"model"_s, u"opus-4"_s}}));
    // The search text is lower case and holds the full model name, so "claude-opus-4" can be found
    // although the row shows "opus-4".
    EXPECT_EQ(r->haystack,
              u"login flow /users/u/src/tool feat/x acme/tool claude-opus-4 claude code a1"_s);
    const auto* lead = std::get_if<Leading::Symbol>(&r->leading.value);
    ASSERT_TRUE(lead);
    EXPECT_EQ(lead->name, u"sparkle"_s);
    EXPECT_EQ(lead->color, Tint(SysColor::Orange));
    EXPECT_FALSE(r->body);
    EXPECT_FALSE(r->unread || r->dim);

    // A missing model has the facet "모름" but adds nothing to the meta line, while "claude-" loses
    // its prefix and leaves an empty facet. Without a repo the project is the folder's last part,
    // so "/" gives none. Times of 0, -5 and infinity give no date, and 1 does.
    const struct {
        const char* what;
        Opt<QString> model, mode, repo, cwd;
        Opt<double> last;
        QString meta, modelFacet, project;
        bool dated;
    } cases[] = {
        {"no model, no mode",
         {},
         {},
         u"acme/tool"_s,
         u"/w"_s,
         0,
         u"Claude Code"_s,
         u"모름"_s,
         u"acme/tool"_s,
         false},
        {"mode only",
         {},
         u"plan"_s,
         {},
         u"/Users/u/src/tool"_s,
         {},
         u"Claude Code · plan"_s,
         u"모름"_s,
         u"tool"_s,
         false},
        {"neither repo nor folder",
         u"gpt-5"_s,
         {},
         {},
         {},
         -5,
         u"Claude Code · gpt-5"_s,
         u"gpt-5"_s,
         u""_s,
         false},
        {"an endless time",
         {},
         {},
         u"acme/tool"_s,
         u"/w"_s,
         std::numeric_limits<double>::infinity(),
         u"Claude Code"_s,
         u"모름"_s,
         u"acme/tool"_s,
         false},
        {"a model that is only the prefix",
         u"claude-"_s,
         {},
         {},
         u"/"_s,
         1,
         u"Claude Code"_s,
         u""_s,
         u""_s,
         true},
    };
    for (const auto& c : cases) {
        AgentInfo b = rowAgent();
        b.model = c.model;
        b.mode = c.mode;
        b.repo = c.repo;
        b.cwd = c.cwd;
        b.last = c.last;
        r = agentRow(b, view, host.get());
        EXPECT_EQ(test::shown(r->meta), c.meta) << c.what;
        EXPECT_EQ(r->facets.value(u"model"_s), c.modelFacet) << c.what;
        EXPECT_EQ(r->project, c.project) << c.what;
        EXPECT_EQ(r->date.has_value(), c.dated) << c.what;
    }
    // An unknown harness is named by its id and drawn in its project colour.
    r = agentRow(rowAgent(u"busy"_s, u"mytool"_s), view, host.get());
    EXPECT_EQ(test::shown(r->meta), u"mytool"_s);
    EXPECT_EQ(std::get<Leading::Symbol>(r->leading.value).name, u"terminal.fill"_s);
}

// A running session with the agent's id brings the hand-over pill, even for an ended agent.
// Otherwise the resume pill needs an ended agent with a folder, an id that doesn't start like an
// option, and a harness that qualifies: claude and codex do here, gemini and the custom aider
// don't, even though aider has a resume command.
TEST_F(AgentRowsTest, Pills) {
    AgentInfo noFolder = rowAgent(u"ended"_s);
    noFolder.cwd.reset();
    AgentInfo optionId = rowAgent(u"ended"_s);
    optionId.id = u"-r"_s;
    const struct {
        const char* what;
        AgentInfo a;
        QList<Session> live;
        QList<HarnessDef> harnesses;
        QString pill;
    } cases[] = {
        {"its session runs, even ended",
         rowAgent(u"ended"_s),
         {liveSession(u"x"_s), liveSession(u"a1"_s)},
         builtinHarnesses(),
         u"맡기기"_s},
        {"ended codex with a folder",
         rowAgent(u"ended"_s, u"codex"_s),
         {},
         builtinHarnesses(),
         u"이어서"_s},
        {"ended claude", rowAgent(u"ended"_s), {}, builtinHarnesses(), u"이어서"_s},
        {"ended gemini", rowAgent(u"ended"_s, u"gemini"_s), {}, builtinHarnesses(), u""_s},
        {"ended without a folder", noFolder, {}, builtinHarnesses(), u""_s},
        {"idle without its session", rowAgent(u"idle"_s), {}, builtinHarnesses(), u""_s},
        {"ended, a CLI of the user's own that can resume",
         rowAgent(u"ended"_s, u"aider"_s),
         {},
         {HarnessDef{u"aider"_s, u"Aider"_s, u"aider"_s, u"aider"_s, u"aider --resume {id}"_s,
                     true}},
         u""_s},
        {"ended, an id that reads as an option", optionId, {}, builtinHarnesses(), u""_s},
    };
    for (const auto& c : cases) {
        LocalView v = view;
        v.live = c.live;
        v.harnesses = c.harnesses;
        const RowRef r = agentRow(c.a, v, host.get());
        // An assertion rather than an expectation, because actions[0] is read below and must
        // exist.
        ASSERT_EQ(r->actions.size(), c.pill.isEmpty() ? 0 : 1) << c.what;
        if (c.pill.isEmpty()) continue;
        EXPECT_EQ(r->actions[0].title, c.pill) << c.what;
        EXPECT_EQ(r->actions[0].symbol,
                  c.pill == u"맡기기"_s ? u"sparkles"_s : u"arrow.uturn.forward"_s)
            << c.what;
    }
}

// Callbacks act through the host while its guard object lives. Once the guard is deleted, rows
// that are still held must do nothing and offer an empty menu.
TEST_F(AgentRowsTest, Callbacks) {
    auto* window = new QObject;
    host->guard = window;
    view.live = {liveSession(u"a1"_s)};
    const RowRef withSession = agentRow(rowAgent(u"busy"_s), view, host.get());
    withSession->open(nullptr, nullptr);
    withSession->actions[0].run(nullptr);
    EXPECT_EQ(host->calls, QStringList{u"showAgent a1"_s});
    ASSERT_EQ(host->tasks.size(), 1);
    EXPECT_EQ(host->tasks[0].session, liveSession(u"a1"_s));

    // The menu is built from the sessions as they are when it opens.
    EXPECT_TRUE(titles(withSession->menu()).contains(u"이 세션 터미널에서 이어서 열기"_s));
    // Only the host's list changes here, not the view the row was built from, and the same row now
    // offers to go to the session's window.
    host->live = {liveSession(u"a1"_s)};
    EXPECT_TRUE(titles(withSession->menu()).contains(u"세션 창으로 이동"_s));

    view.live.clear();
    AgentInfo gone = rowAgent(u"ended"_s, u"codex"_s);
    gone.cwd = home.path();
    const RowRef ended = agentRow(gone, view, host.get());
    ended->actions[0].run(nullptr);
    // The expected command comes from resumeCommand itself, so this checks that the pill sends
    // that command, not how it is worded.
    EXPECT_EQ(host->terminals, QStringList{*resumeCommand(gone, view.harnesses)});

    // Calls are cleared so that any later entry shows up. Tasks and terminals keep their one entry
    // each, and their sizes must stay at 1.
    host->calls.clear();
    delete window;
    withSession->open(nullptr, nullptr);
    withSession->actions[0].run(nullptr);
    ended->actions[0].run(nullptr);
    EXPECT_TRUE(withSession->menu().isEmpty());
    EXPECT_TRUE(host->calls.isEmpty());
    EXPECT_EQ(host->tasks.size(), 1);
    EXPECT_EQ(host->terminals.size(), 1);
}

TEST_F(AgentRowsTest, EveryTextIsTranslated) {
    test::English en;
    QStringList texts;
    for (const QString& status : {u"busy"_s, u"ended"_s, u"idle"_s}) {
        AgentInfo a = rowAgent(status);
        // Only the busy agent has a count for today, so the loop yields both the today chip and
        // the week chip. All five counters are 1 so that their chips appear too.
        a.today = status == u"busy"_s ? Opt<double>(1200) : std::nullopt;
        a.week = 52000;
        a.commits = a.tasks = a.dirty = a.ahead = a.pending = 1;
        texts << test::shownTexts(*agentRow(a, view, host.get()));
    }
    // The loop ran without live sessions, where the ended agent gives the resume pill. This row
    // adds the hand-over pill.
    view.live = {liveSession(u"a1"_s)};
    texts << test::shownTexts(*agentRow(rowAgent(u"idle"_s), view, host.get()));
    // The filter menu shows the facet translated.
    texts << T(agentRow(rowAgent(), view, host.get())->facets.value(u"model"_s));
    EXPECT_EQ(test::untranslated(texts), QStringList{});
}

} // namespace
} // namespace quill
