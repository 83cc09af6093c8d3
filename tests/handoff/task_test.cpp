/*
 * Checks the data side of handing work over: presets, the target menu, the saved draft, the final
 * payload and the text shown after a send, without opening a window or starting a process. A
 * TaskTarget, an optional session plus a harness id, links the later tests: a menu action produces
 * one, taskDraft stores one, keptTaskTarget restores it and taskPayload turns it into keys. When
 * it holds a session with an id, that session decides where the work goes and the harness is only
 * carried along.
 */
#include "handoff/task.h"
#include "language.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Every session made here has pid 10, so the tests tell sessions apart by their other fields. The
// status defaults to busy; a test that needs a waiting session has to pass idle.
Session taskSession(const QString& id, const QString& name, const QString& cwd,
                    const Opt<QString>& repo, const QString& status = u"busy"_s) {
    Session s;
    s.id = id;
    s.pid = 10;
    s.name = name;
    s.cwd = cwd;
    s.repo = repo;
    s.status = status;
    return s;
}

// The order of the presets is part of the check, since each is read by its index. Push comes last,
// so the first three keep their places whether or not it is offered.
TEST(TaskPresets, PushOnlyForCommitsAndWork) {
    const struct {
        QJsonValue kind;
        int count;
    } cases[] = {
        {u"작업"_s, 4}, {u"커밋"_s, 4}, {u"PR"_s, 3}, {QJsonValue(), 3}, {QJsonValue(3), 3},
    };
    for (const auto& c : cases) {
        QJsonObject p;
        // A null kind leaves the key out, which covers a payload with no kind at all. The number 3
        // is inserted as it is and covers a kind of the wrong type; both fall back to the three
        // common presets.
        if (!c.kind.isNull()) p.insert(u"kind"_s, c.kind);
        const QList<Scenario> list = taskPresets(p);
        EXPECT_EQ(list.size(), c.count);
        EXPECT_EQ(list[0],
                  (Scenario{u"대응안만"_s, u"무엇을 요구하는지 정리하고 대응안만 제시해 줘"_s}));
        EXPECT_EQ(
            list[1],
            (Scenario{u"고쳐서 커밋"_s,
                      u"지적 반영해서 고치고 시험 통과하면 커밋까지 해 줘. push 는 물어보고"_s}));
        EXPECT_EQ(list[2], (Scenario{u"답글 초안"_s, u"답글 초안 써서 보여 줘"_s}));
        // Only the two kinds counted as 4 have an entry at index 3; reading it for the others
        // would run past the end of the list.
        if (c.count == 4) {
            EXPECT_EQ(list[3], (Scenario{u"push"_s, u"안 올린 커밋 push 해 줘"_s}));
        }
    }
}

// An equal repo is enough, whatever the folder. Otherwise the folders decide, and one may contain
// the other: against /w/web, both /w/web/sub and /w match. The comparison is by whole path parts,
// so /w/webapp does not match although it begins with the same letters. Without a folder to
// compare, a missing or different repo means no match.
TEST(TaskTargets, SameProject) {
    const struct {
        Opt<QString> repo;
        QString cwd;
        Opt<QString> dir;
        bool same;
    } cases[] = {
        {u"acme/web"_s, u"/anywhere"_s, std::nullopt, true},
        {u"acme/api"_s, u"/w/web"_s, u"/w/web"_s, true}, // the folder decides when the repo differs
        {std::nullopt, u"/w/web/sub"_s, u"/w/web"_s, true},
        {std::nullopt, u"/w"_s, u"/w/web"_s, true},
        {std::nullopt, u"/w/webapp"_s, u"/w/web"_s, false},
        {std::nullopt, u"/w/web"_s, std::nullopt, false},
        {u"acme/api"_s, u"/w/web"_s, std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameProject(taskSession(u"s"_s, u"n"_s, c.cwd, c.repo), u"acme/web"_s, c.dir),
                  c.same)
            << c.cwd.toStdString();
}

// The session of this project is last in the live list but first among the sessions in the menu. A
// title shows the repo without its owner, acme/api as api, and falls back to the last folder name
// when there is no repo, /p as p.
TEST(TaskTargets, Menu) {
    const QList<HarnessDef> catalogue = builtinHarnesses();
    const QList<HarnessChoice> installed{{u"claude"_s, u"Claude Code"_s}, {u"codex"_s, u"Codex"_s}};
    const QList<Session> live{
        taskSession(u"s1"_s, u"busy-other"_s, u"/o"_s, u"acme/api"_s, u"busy"_s),
        taskSession(u"s2"_s, u"idle-other"_s, u"/p"_s, std::nullopt, u"idle"_s),
        taskSession(u"s3"_s, u"mine"_s, u"/w/web"_s, u"acme/web"_s, u"idle"_s),
    };
    QList<TaskTarget> chosen;
    const auto choose = [&](const TaskTarget& t) { chosen.append(t); };

    TaskTarget current{std::nullopt, u"codex"_s};
    Menu menu = taskTargetMenu(current, installed, catalogue, live, u"acme/web"_s, u"/w/web"_s,
                               u"acme"_s, choose);
    // A separator gets a placeholder title, so positions in this list equal the menu indexes used
    // below: 0 and 1 are CLIs, 2 the separator, 3 the header and 4 to 6 the sessions.
    QStringList titles;
    for (const MenuEntry& e : menu)
        titles << (e.separator ? u"---"_s : e.title);
    EXPECT_EQ(titles,
              (QStringList{u"새 Claude Code 세션 (터미널)"_s, u"새 Codex 세션 (터미널)"_s, u"---"_s,
                           u"실행 중인 세션"_s, u"mine  ·  web  ·  대기"_s,
                           u"busy-other  ·  api  ·  작업 중"_s, u"idle-other  ·  p  ·  대기"_s}));
    EXPECT_FALSE(menu[0].checked);
    EXPECT_TRUE(menu[1].checked);
    EXPECT_EQ(menu[0].symbol, u"plus.rectangle.on.rectangle"_s);
    EXPECT_TRUE(menu[3].header);
    EXPECT_EQ(menu[4].symbol, u"star.fill"_s);
    EXPECT_EQ(menu[5].symbol, u"bolt.fill"_s);
    EXPECT_EQ(menu[6].symbol, u"moon.zzz"_s);
    for (int i : {4, 5, 6})
        EXPECT_FALSE(menu[i].checked);

    // Choosing a session keeps the codex harness of the current target, while choosing a CLI drops
    // the session and takes that CLI's id. The first result, chosen[0], is used again below as the
    // current target.
    menu[5].action();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].session->id, u"s1"_s);
    EXPECT_EQ(chosen[0].harness, u"codex"_s) << "the harness is kept";
    menu[0].action();
    EXPECT_FALSE(chosen[1].session);
    EXPECT_EQ(chosen[1].harness, u"claude"_s);

    // A chosen session is checked; no harness is.
    menu = taskTargetMenu(chosen[0], installed, catalogue, live, u"acme/web"_s, u"/w/web"_s,
                          u"acme"_s, choose);
    EXPECT_FALSE(menu[1].checked);
    EXPECT_TRUE(menu[5].checked);

    // Nothing installed and nothing running.
    menu =
        taskTargetMenu(current, {}, catalogue, {}, u"acme/web"_s, std::nullopt, u"acme"_s, choose);
    ASSERT_EQ(menu.size(), 2);
    EXPECT_TRUE(menu[0].separator);
    EXPECT_EQ(menu[1].title, u"실행 중인 세션 없음"_s);
    EXPECT_TRUE(menu[1].header);
}

// A kept draft brings its target back while that target still exists; a
// session that has ended gives way to the dialog's own target.
TEST(TaskDraft, KeepsTheTarget) {
    // web is the session as the draft stored it and webNow the same id with a newer status. The
    // first case expects webNow, because a restored target has to carry the state from the live
    // list and not the stored one.
    const Session web = taskSession(u"s1"_s, u"web-fix"_s, u"/w/web"_s, u"acme/web"_s);
    Session webNow = web;
    webNow.status = u"idle"_s;
    const Session other = taskSession(u"s2"_s, u"api"_s, u"/w/api"_s, u"acme/api"_s);
    // Both fallbacks use codex while the kept targets use claude, so the harness in the result
    // shows which target won. When the kept session has ended, the fallback is taken whole: claude
    // is not carried over to it.
    const TaskTarget opener{other, u"codex"_s};
    const TaskTarget fresh{std::nullopt, u"codex"_s};
    const struct {
        const char* what;
        TaskTarget kept, fallback;
        QList<Session> live;
        Opt<Session> session;
        QString harness;
    } cases[] = {
        {"a running session, as it runs now",
         {web, u"claude"_s},
         fresh,
         {other, webNow},
         webNow,
         u"claude"_s},
        {"a new session of another CLI",
         {std::nullopt, u"claude"_s},
         opener,
         {other},
         std::nullopt,
         u"claude"_s},
        {"an ended session: the dialog's new session",
         {web, u"claude"_s},
         fresh,
         {other},
         std::nullopt,
         u"codex"_s},
        {"an ended session: the opener's session",
         {web, u"claude"_s},
         opener,
         {other},
         other,
         u"codex"_s},
        {"no session running at all", {web, u"claude"_s}, fresh, {}, std::nullopt, u"codex"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The draft is written by taskDraft and read back by keptTaskTarget, so the two have to
        // agree on the keys they use.
        const Draft draft = taskDraft(u"고쳐 줘"_s, c.kept);
        EXPECT_EQ(draft.value(u"instruction"_s), u"고쳐 줘"_s);
        const TaskTarget t = keptTaskTarget(draft, c.fallback, c.live);
        EXPECT_EQ(t.session, c.session);
        EXPECT_EQ(t.harness, c.harness);
    }
}

TEST(TaskPayload, Targets) {
    const QList<HarnessDef> catalogue = builtinHarnesses();
    // The base already has a session and a cmd_new, to show what happens to old values. A running
    // session replaces the first and leaves the second; a new session removes the first and
    // replaces the second; an unknown CLI removes both.
    const QJsonObject base{{u"kind"_s, u"PR"_s},
                           {u"repo"_s, u"acme/web"_s},
                           {u"session"_s, u"item-session"_s},
                           {u"cmd_new"_s, u"stale"_s}};
    const Session s = taskSession(u"s1"_s, u"web-fix"_s, u"/w/web"_s, u"acme/web"_s);
    // With no id there is nothing to address the session by, so the harness of the target is used
    // as if no session had been chosen.
    Session noId = s;
    noId.id.reset();
    const struct {
        const char* what;
        TaskTarget target;
        QJsonObject expected;
    } cases[] = {
        {"a running session",
         {s, u"codex"_s},
         {{u"kind"_s, u"PR"_s},
          {u"repo"_s, u"acme/web"_s},
          {u"session"_s, u"s1"_s},
          {u"session_name"_s, u"web-fix"_s},
          {u"cmd_new"_s, u"stale"_s},
          {u"instruction"_s, u""_s}}},
        {"a new session: the item's session goes",
         {std::nullopt, u"codex"_s},
         {{u"kind"_s, u"PR"_s},
          {u"repo"_s, u"acme/web"_s},
          {u"harness"_s, u"codex"_s},
          {u"cmd_new"_s, harnessIn(catalogue, u"codex"_s)->new_},
          {u"instruction"_s, u""_s}}},
        {"a session without id is sent as a new one",
         {noId, u"claude"_s},
         {{u"kind"_s, u"PR"_s},
          {u"repo"_s, u"acme/web"_s},
          {u"harness"_s, u"claude"_s},
          {u"cmd_new"_s, harnessIn(catalogue, u"claude"_s)->new_},
          {u"instruction"_s, u""_s}}},
        {"an unknown CLI sends no template",
         {std::nullopt, u"nope"_s},
         {{u"kind"_s, u"PR"_s},
          {u"repo"_s, u"acme/web"_s},
          {u"harness"_s, u"nope"_s},
          {u"instruction"_s, u""_s}}},
    };
    // Whole objects are compared, so a key left over from the base fails the test just as a
    // missing one does.
    for (const auto& c : cases)
        EXPECT_EQ(taskPayload(base, u""_s, c.target, catalogue), c.expected) << c.what;

    EXPECT_EQ(taskSentText({std::nullopt, u"claude"_s}), u"터미널에 새 세션을 열었음"_s);
    EXPECT_EQ(test::shown(taskSentText({s, u"claude"_s})),
              u"「web-fix」 세션에 전달 대기로 넣음 · 보낸 것 탭에서 추적"_s);
}

} // namespace
} // namespace quill
