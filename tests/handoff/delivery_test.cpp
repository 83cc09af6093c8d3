/*
 * Checks the hand-off of a work item to a coding session, from the item and its target to the line
 * the user reads in the footer. The first tests call the pure steps directly: building the JSON
 * payload, turning a script's output or end into text, and translating that text. The next ones
 * write the payload file to real folders under hostile modes, links and size limits. The
 * DeliveryTest cases then run handoff() as a whole against a fake host and a fake script, and
 * compare what the host was told, which terminal was asked for and what the script received. Texts
 * are compared in Korean unless a test switches to English, so a test that changes the language,
 * the umask or a process limit has to put it back.
 */
#include "events.h"
#include "fakehost.h"
#include "handoff/delivery.h"
#include "handoff/focus.h"
#include "handoff/localmenus.h"
#include "handoff/menu.h"
#include "handoff/scenario.h"
#include "handoff/task.h"
#include "language.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QThreadPool>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The session value differs from the sid of the targets below, so a payload that carries the
// item's session where the target's belongs is noticed.
Item fullItem() {
    Item i;
    i.key = u"acme/web#5"_s;
    i.kind = u"리뷰 요청"_s;
    i.repo = u"acme/web"_s;
    i.who = u"mina"_s;
    i.title = u"로그인 고침"_s;
    i.body = u"본문"_s;
    i.url = u"https://github.com/acme/web/pull/5"_s;
    i.thread = u"77"_s;
    i.new_ = true;
    i.quiet = false;
    i.team = true;
    i.dir = u"/w/web"_s;
    i.avatar = u"mina.png"_s;
    i.time = u"2024-05-01T10:00:00Z"_s;
    i.status = QList<QList<QString>>{{u"CI 실패"_s, u"red"_s}};
    i.flags = QStringList{u"draft"_s};
    i.session = u"item-session"_s;
    return i;
}

// The first string is the scenario's title, shown in the footer texts; the second is the
// instruction sent to the session. base() puts them under "scenario" and "instruction" in that
// sense.
const Scenario kScenario{u"PR 리뷰"_s, u"이 PR 을 리뷰"_s};

// Kind 0 is a session that is running now. Its folder /w/web/sub differs from the item's /w/web,
// so the tests can tell which one reached the payload, and its pid 4242 is the one windowOf4242()
// knows.
HandoffTarget runningTarget() {
    HandoffTarget t;
    t.kind = 0;
    t.name = u"web-fix"_s;
    t.pid = 4242;
    t.sid = u"s1"_s;
    t.harness = u"claude"_s;
    t.cwd = u"/w/web/sub"_s;
    t.busy = true;
    t.branch = u"feat/x"_s;
    return t;
}

// Kind 1 is an ended session to be resumed. It has no pid, and its sid travels under "resume"
// instead of "session".
HandoffTarget resumeTarget() {
    HandoffTarget t;
    t.kind = 1;
    t.name = u"old"_s;
    t.sid = u"e1"_s;
    t.harness = u"codex"_s;
    t.cwd = u"/w/old"_s;
    return t;
}

// Kind 2 opens a new session. No folder is set, so the item's own folder stays in the payload
// unless a test adds one.
HandoffTarget newTarget(const QString& harness = u"claude"_s) {
    HandoffTarget t;
    t.kind = 2;
    t.name = u"새 Claude Code 세션"_s;
    t.harness = harness;
    return t;
}

// The item's own keys with the instruction and the scenario.
QJsonObject base() {
    // The item's session is taken out because handoffPayload() sends a session key for a running
    // target alone, and then with the target's sid.
    QJsonObject o = encodeItem(fullItem());
    o.remove(u"session"_s);
    o.insert(u"instruction"_s, kScenario.second);
    o.insert(u"scenario"_s, kScenario.first);
    return o;
}

// Drops first and adds afterwards, so a key named in both lists ends up with the added value. The
// object is taken by value and the caller's copy stays as it was.
QJsonObject with(QJsonObject o, const QJsonObject& add, const QStringList& drop = {}) {
    for (const QString& k : drop)
        o.remove(k);
    for (auto it = add.begin(); it != add.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

TEST(HandoffPayload, KeysOfEachKind) {
    // The expected commands are read from the same catalogue that handoffPayload() gets, so a
    // change to a built-in command does not break this test. Both look-ups are dereferenced
    // unchecked and need the ids to exist.
    const QList<HarnessDef> catalogue = builtinHarnesses();
    const HarnessDef claude = *harnessIn(catalogue, u"claude"_s);
    const HarnessDef codex = *harnessIn(catalogue, u"codex"_s);

    // The bare targets lack optional fields one kind at a time. A missing folder means different
    // things: a running target falls back to the item's folder, while a resumed one sends no "dir"
    // at all, since the item's folder need not be where that session lived.
    HandoffTarget runningBare = runningTarget();
    runningBare.pid.reset();
    runningBare.sid.reset();
    runningBare.cwd.reset();
    HandoffTarget resumeBare = resumeTarget();
    resumeBare.cwd.reset();
    resumeBare.sid.reset();
    // This harness has no resume command in the expected payload: the session id is still sent
    // under "resume", but "cmd_resume" is left out.
    HandoffTarget resumeGemini = resumeTarget();
    resumeGemini.harness = u"gemini"_s;
    HandoffTarget newHere = newTarget();
    newHere.cwd = u"/w/elsewhere"_s;

    // Each expected object starts from base() and lists only what the target changes. For the
    // running target, "dir" goes from /w/web to /w/web/sub; for a plain new session it is not
    // listed and so stays /w/web.
    const struct {
        const char* what;
        HandoffTarget target;
        QJsonObject expected;
    } cases[] = {
        {"running", runningTarget(),
         with(base(), {{u"deliver"_s, u"live"_s},
                       {u"pid"_s, 4242},
                       {u"session"_s, u"s1"_s},
                       {u"session_name"_s, u"web-fix"_s},
                       {u"harness"_s, u"claude"_s},
                       {u"busy"_s, true},
                       {u"dir"_s, u"/w/web/sub"_s}})},
        {"running without pid, id or folder: the item's folder stays", runningBare,
         with(base(), {{u"deliver"_s, u"live"_s},
                       {u"session_name"_s, u"web-fix"_s},
                       {u"harness"_s, u"claude"_s},
                       {u"busy"_s, true}})},
        {"resume", resumeTarget(),
         with(base(), {{u"dir"_s, u"/w/old"_s},
                       {u"resume"_s, u"e1"_s},
                       {u"harness"_s, u"codex"_s},
                       {u"cmd_resume"_s, *codex.resume}})},
        {"resume without folder sends no folder at all", resumeBare,
         with(base(), {{u"harness"_s, u"codex"_s}, {u"cmd_resume"_s, *codex.resume}}, {u"dir"_s})},
        {"resume with a CLI that cannot resume", resumeGemini,
         with(base(),
              {{u"dir"_s, u"/w/old"_s}, {u"resume"_s, u"e1"_s}, {u"harness"_s, u"gemini"_s}})},
        {"new session: the item's folder stays", newTarget(),
         with(base(), {{u"harness"_s, u"claude"_s}, {u"cmd_new"_s, claude.new_}})},
        {"new session in its own folder", newHere,
         with(base(), {{u"harness"_s, u"claude"_s},
                       {u"cmd_new"_s, claude.new_},
                       {u"dir"_s, u"/w/elsewhere"_s}})},
        {"new session of an unknown CLI", newTarget(u"nope"_s),
         with(base(), {{u"harness"_s, u"nope"_s}})},
    };
    // Whole objects are compared, so a surplus key fails just as a missing one does. The running
    // target's branch, for instance, is set to feat/x but appears in no expected payload.
    for (const auto& c : cases)
        EXPECT_EQ(handoffPayload(fullItem(), kScenario, c.target, catalogue), c.expected) << c.what;

    // The plain payload keeps the item's session.
    EXPECT_EQ(payload(fullItem()).value(u"session"_s).toString(), u"item-session"_s);
    // Optional fields left unset must give no key at all, rather than a null or an empty value.
    // QJsonObject returns its keys sorted, which is why the list can be compared in this order.
    Item bare;
    bare.key = u"k"_s;
    bare.kind = u"PR"_s;
    bare.repo = u"a/b"_s;
    bare.url = u"u"_s;
    EXPECT_EQ(payload(bare).keys(), (QStringList{u"key"_s, u"kind"_s, u"repo"_s, u"url"_s}));
}

TEST(HandoffPayload, OnlyInstructionAndScenarioAreTranslated) {
    // The table covers just the scenario's two strings. Title and kind must arrive as they were
    // written, since they are the item's data and not the program's wording.
    test::English en(R"({"PR 리뷰":"Review the PR","이 PR 을 리뷰":"Review this PR"})");
    const QJsonObject p = handoffPayload(fullItem(), kScenario, newTarget(), builtinHarnesses());
    EXPECT_EQ(p.value(u"instruction"_s).toString(), u"Review this PR"_s);
    EXPECT_EQ(p.value(u"scenario"_s).toString(), u"Review the PR"_s);
    EXPECT_EQ(p.value(u"title"_s).toString(), u"로그인 고침"_s);
    EXPECT_EQ(p.value(u"kind"_s).toString(), u"리뷰 요청"_s);
}

TEST(HandoffAnswer, EveryForm) {
    const QString name = u"web-fix"_s, title = u"PR 리뷰"_s;
    // One hundred Hangul syllables, each a single QChar, check that a long reason is cut to 90
    // characters and not to 90 bytes.
    const QString longKo = QString(100, QChar(0xAC00));
    // The verdict hangs on the last line that is not blank. It must be a JSON object whose "how"
    // is exactly typed, inbox or clip: the capital in "Typed", a number, an empty object or an
    // array all turn the line itself into the reason for failure. An answer followed by "done" is
    // therefore a failure, while one followed by blank lines is not.
    const struct {
        QString output;
        QString message;
    } cases[] = {
        {u"{\"how\":\"typed\"}"_s, u"「web-fix」 세션에 바로 넘김 · PR 리뷰"_s},
        {u"typing…\nwarning: slow\n{\"how\": \"typed\", \"extra\": 1}"_s,
         u"「web-fix」 세션에 바로 넘김 · PR 리뷰"_s},
        {u"{\"how\":\"inbox\"}"_s,
         u"「web-fix」 작업 중 · 다음 도구 실행 때 이어서 처리 · PR 리뷰"_s},
        {u"{\"how\":\"clip\"}\n\n"_s,
         u"요청 한 줄을 복사함 · 「web-fix」 창에서 Ctrl+Shift+V·Enter"_s},
        // The reason is one line: the last one, where a traceback ends.
        {u"{\"how\":\"typed\"}\ndone"_s, u"넘기지 못함 · done"_s},
        {u"Traceback (most recent call last):\n  File \"x\"\nOSError: no tty"_s,
         u"넘기지 못함 · OSError: no tty"_s},
        {u""_s, u"넘기지 못함 · 스크립트가 답하지 않음"_s},
        {u"{\"how\":\"Typed\"}"_s, u"넘기지 못함 · {\"how\":\"Typed\"}"_s},
        {u"{\"how\":1}"_s, u"넘기지 못함 · {\"how\":1}"_s},
        {u"{}"_s, u"넘기지 못함 · {}"_s},
        {u"[\"typed\"]"_s, u"넘기지 못함 · [\"typed\"]"_s},
        {u"Traceback: boom"_s, u"넘기지 못함 · Traceback: boom"_s},
        {longKo, u"넘기지 못함 · "_s + QString(90, QChar(0xAC00))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::shown(answerText(c.output, name, title)), c.message)
            << c.output.toStdString();
}

TEST(HandoffAnswer, FailureOnceTheScriptEnded) {
    // Builds the result of a finished run. With no exit code, as after a crash, the comparison
    // with 0 is false, so ok stays false as well.
    const auto ended = [](Opt<int> code, const QString& output, RunEnd end = RunEnd::Exited) {
        RunResult r;
        r.end = end;
        r.code = code;
        r.ok = code == 0;
        r.output = output;
        return r;
    };
    const QString noAnswer = u"넘기지 못함 · 스크립트가 답하지 않음"_s;
    const QString crashed = u"넘기지 못함 · 스크립트가 비정상 종료됨"_s;
    const QString late = u"넘기지 못함 · 시간 안에 끝나지 않음"_s;
    // An empty optional means the work was taken. The order of precedence shows in the rows:
    // running out of time beats even a valid answer, a crash beats whatever was printed, a valid
    // answer beats a failing status, and only then do the last line and the bare status count.
    // With exit 0 the two columns differ, because a running session has to answer and the other
    // kinds need not.
    const struct {
        const char* what;
        RunResult end;
        // For a resumed or new session, and for a running one, which must answer.
        Opt<QString> failure, live;
    } cases[] = {
        {"exit 0", ended(0, u""_s), std::nullopt, noAnswer},
        {"exit 0 with chatter", ended(0, u"warning: slow"_s), std::nullopt,
         u"넘기지 못함 · warning: slow"_s},
        {"an answer", ended(0, u"{\"how\":\"typed\"}"_s), std::nullopt, std::nullopt},
        {"reported, then failed", ended(1, u"{\"how\":\"inbox\"}"_s), std::nullopt, std::nullopt},
        {"python without the script", ended(2, u"python3: can't open file '/t/hollisk.py'"_s),
         u"넘기지 못함 · python3: can't open file '/t/hollisk.py'"_s,
         u"넘기지 못함 · python3: can't open file '/t/hollisk.py'"_s},
        {"a traceback", ended(1, u"Traceback (most recent call last):\nKeyError: 'dir'"_s),
         u"넘기지 못함 · KeyError: 'dir'"_s, u"넘기지 못함 · KeyError: 'dir'"_s},
        {"an unknown answer", ended(1, u"{\"how\":\"mailed\"}"_s),
         u"넘기지 못함 · {\"how\":\"mailed\"}"_s, u"넘기지 못함 · {\"how\":\"mailed\"}"_s},
        {"a status alone", ended(4, u""_s), u"넘기지 못함 · 스크립트 종료 상태 4"_s,
         u"넘기지 못함 · 스크립트 종료 상태 4"_s},
        {"a crash", ended(std::nullopt, u""_s), crashed, crashed},
        {"a crash after it began to talk", ended(std::nullopt, u"typing into the session"_s),
         crashed, crashed},
        {"killed at the limit", ended(std::nullopt, u"{\"how\":\"typed\"}"_s, RunEnd::TimedOut),
         late, late},
        {"killed at the limit, silent", ended(std::nullopt, u""_s, RunEnd::TimedOut), late, late},
    };
    // The second argument says whether the target is a running session, which selects the stricter
    // of the two rules.
    for (const auto& c : cases) {
        EXPECT_EQ(test::shown(handoffFailure(c.end, false)), c.failure) << c.what;
        EXPECT_EQ(test::shown(handoffFailure(c.end, true)), c.live)
            << c.what << ", running session";
    }
}

TEST(HandoffAnswer, FooterTextsHaveTheirEnglish) {
    // Switches the global language to English for this test; the reset at the end undoes it.
    I18n::reset(true, std::nullopt);
    const QString n = u"web-fix"_s, title = u"PR 리뷰"_s;
    Session s;
    s.name = n;
    // The strings set into these texts are plain ASCII, apart from the scenario title, which has a
    // translation of its own. Hangul left after T() therefore points to a footer text without its
    // English.
    const QStringList texts{
        passingText(n, title),
        answerText(u"{\"how\":\"typed\"}"_s, n, title),
        answerText(u"{\"how\":\"inbox\"}"_s, n, title),
        answerText(u"{\"how\":\"clip\"}"_s, n, title),
        answerText(u"Traceback"_s, n, title),
        answerText(u""_s, n, title),
        resumedText(n, title),
        openedText(u"Codex"_s, title),
        writeFailedText(),
        startFailedText(),
        scriptMissingText(u"/t"_s),
        *handoffFailure({RunEnd::Exited, false, 4, QString()}, false),
        *handoffFailure({RunEnd::Exited, false, std::nullopt, QString()}, false),
        *handoffFailure({RunEnd::Exited, true, 0, QString()}, true),
        taskTimedOutText(),
        focusNotFoundAfter(taskTimedOutText()),
        focusNotFoundAfter(answerText(u"{\"how\":\"clip\"}"_s, n, title)),
        taskSentText({std::nullopt, u"claude"_s}),
        taskSentText({s, u"claude"_s}),
        focusNotFoundText,
    };
    for (const QString& t : texts)
        EXPECT_FALSE(I18n::hasHangul(T(t))) << t.toStdString() << " -> " << T(t).toStdString();
    // The title inside the sentence is translated too, not just the sentence around it.
    EXPECT_EQ(T(answerText(u"{\"how\":\"typed\"}"_s, n, title)),
              u"Handed straight to session “web-fix” · Review the PR"_s);
    EXPECT_EQ(T(scriptMissingText(u"/t"_s)),
              u"Could not hand off · script not found: /t/hollisk.py"_s);
    // Two texts are joined here, the failure and the note on the window. Both halves have to come
    // out in English, with the status number kept.
    EXPECT_EQ(T(focusNotFoundAfter(*handoffFailure({RunEnd::Exited, false, 3, QString()}, true))),
              u"Could not hand off · the script exited with status 3 · Session window not found "
              u"(tmux · remote session)"_s);
    // The language is shared by the whole process, and other tests compare Korean text, so it goes
    // back before this test ends.
    I18n::reset(false, std::nullopt);
}

// A session's name, a harness's, a branch, a script's line or a folder set
// into a footer text, a menu title or a target's label shows as it is,
// whatever it holds, and the rest in English.
TEST(HandoffAnswer, OutsideTextStaysWholeInEnglish) {
    const test::English en;
    const QString title = u"PR 리뷰"_s;
    // The same string serves as name and repo, so whichever of them a text picks, it holds the
    // string under test.
    const auto session = [](const QString& name) {
        Session s;
        s.name = name;
        s.repo = name;
        return s;
    };
    // Name and branch both carry the string, so a label that shows either or both is covered. The
    // harness id "mine" is the one the new-session case below defines.
    const auto target = [](int kind, const QString& name) {
        HandoffTarget t;
        t.kind = kind;
        t.name = name;
        t.harness = u"mine"_s;
        t.branch = name;
        t.cwd = u"/w"_s;
        return t;
    };
    // Each build function sets one outside string into one kind of text. oneLine is set just for
    // the script's last line, where a string of several lines cannot be expected to show in full.
    const struct {
        const char* what;
        std::function<QString(const QString&)> build;
        bool oneLine = false;
    } cases[] = {
        {"resumed in a terminal", [](const QString& x) { return resumedInTerminalText(x); }},
        {"passing", [&](const QString& x) { return passingText(x, title); }},
        {"resumed and handed", [&](const QString& x) { return resumedText(x, title); }},
        {"a new session of a harness", [&](const QString& x) { return openedText(x, title); }},
        {"typed", [&](const QString& x) { return answerText(u"{\"how\":\"typed\"}"_s, x, title); }},
        {"left for the next tool run",
         [&](const QString& x) { return answerText(u"{\"how\":\"inbox\"}"_s, x, title); }},
        {"copied", [&](const QString& x) { return answerText(u"{\"how\":\"clip\"}"_s, x, title); }},
        {"and no window found",
         [&](const QString& x) {
             return focusNotFoundAfter(answerText(u"{\"how\":\"typed\"}"_s, x, title));
         }},
        {"the script's last line", [](const QString& x) { return failedText(x); }, true},
        {"no script", [](const QString& x) { return scriptMissingText(u"/w/"_s + x); }},
        {"queued",
         [&](const QString& x) {
             return taskSentText({session(x), u"claude"_s});
         }},
        {"a running session's label",
         [&](const QString& x) { return targetLabel(target(0, x), builtinHarnesses()); }},
        {"an ended session's label",
         [&](const QString& x) { return targetLabel(target(1, x), builtinHarnesses()); }},
        {"a new session's label",
         [&](const QString& x) {
             // A new session's name is derived from its harness, so here the string goes in as the
             // harness's display name and reaches the label through newSessionName().
             HarnessDef own{u"mine"_s, x, u"mine"_s, u"mine"_s, std::nullopt, true};
             return targetLabel(target(2, newSessionName({own}, u"mine"_s)), {own});
         }},
        {"a session in the task menu",
         [&](const QString& x) { return sessionMenuTitle(session(x), u"me"_s); }},
        {"the task dialog's heading of an item",
         [](const QString& x) {
             // Repo and title both hold the string, while the kind is a text of the program that
             // does have to be translated.
             return itemHeading(Item{.key = u"k"_s, .kind = u"리뷰 요청"_s, .repo = x, .title = x},
                                u"me"_s);
         }},
        {"the task dialog's heading of a session",
         [&](const QString& x) {
             // The folder's last part holds the string too, in case the heading takes the folder
             // rather than the name or repo.
             Session s = session(x);
             s.cwd = u"/w/"_s + x;
             return sessionHeading(s);
         }},
    };
    // An empty list means that none of the strings tried was misread in that text.
    for (const auto& c : cases)
        EXPECT_EQ(test::misread(c.build, c.oneLine), QStringList{}) << c.what;
    // The footer of the report, word for word.
    EXPECT_EQ(T(resumedInTerminalText(u"quill-notes · 검색 버그"_s)),
              u"Resumed session “quill-notes · 검색 버그” in a terminal"_s);
}

// An absolute runtime folder is used with or without its trailing slash. An empty or relative one
// falls back to the temporary folder, and there the user id is part of the name because that
// folder is shared between users: uid 1000 gives /tmp/quillmere-1000.
TEST(PayloadFile, FolderAndName) {
    const struct {
        QString runtime;
        QString folder;
    } cases[] = {
        {u"/run/user/1000"_s, u"/run/user/1000/quillmere"_s},
        {u"/run/user/1000/"_s, u"/run/user/1000/quillmere"_s},
        {u""_s, u"/tmp/quillmere-1000"_s},
        {u"relative/run"_s, u"/tmp/quillmere-1000"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(payloadFolderPath(c.runtime, u"/tmp"_s, 1000), c.folder)
            << c.runtime.toStdString();
    const QString a = payloadFileName(), b = payloadFileName();
    // The anchors \A and \z bind the whole name, so that not even a trailing newline would pass.
    static const QRegularExpression re(
        u"\\Ahollisk-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.json\\z"_s);
    EXPECT_TRUE(re.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

// Uses lstat, so a symbolic link reports its own mode and not that of its target. The mask keeps
// the setuid, setgid and sticky bits, which makes a comparison with 0700 exact; -1 stands for a
// path that cannot be read.
int modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

TEST(PayloadFile, OnlyAPrivateFolderOfOurs) {
    QTemporaryDir tmp;
    const QString base = tmp.path();
    const QJsonObject p{{u"key"_s, u"k"_s}, {u"title"_s, u"한글"_s}};
    // What is already at the folder's path when writePayloadIn() is called.
    enum Prep { None, Private, Open, Link, File };
    const struct {
        const char* what;
        Prep prep;
        bool written;
    } cases[] = {
        {"made when missing", None, true},         {"an existing private folder", Private, true},
        {"a folder others can read", Open, false}, {"a link to a private folder", Link, false},
        {"a file in its place", File, false},
    };
    int i = 0;
    // A fixed umask makes the prepared modes independent of the environment the tests run in.
    const mode_t oldMask = ::umask(0077);
    for (const auto& c : cases) {
        // A new path for each case, so that nothing left by the one before can decide the result.
        const QString folder = base + u"/f"_s + QString::number(i++);
        const QByteArray f = QFile::encodeName(folder);
        if (c.prep == Private) ::mkdir(f.constData(), 0700);
        // Under the umask 0077 the mkdir below yields 0700 and not 0755, so the chmod is what
        // really opens the folder to others.
        if (c.prep == Open) {
            ::mkdir(f.constData(), 0755);
            ::chmod(f.constData(), 0755);
        }
        // The folder behind the link is private and would be accepted by itself. The refusal must
        // therefore come from the link, which a check that follows links would not see.
        if (c.prep == Link) {
            ::mkdir(QFile::encodeName(folder + u"-real"_s).constData(), 0700);
            ASSERT_EQ(::symlink(QFile::encodeName(folder + u"-real"_s).constData(), f.constData()),
                      0);
        }
        if (c.prep == File) test::writeFile(folder, "x", 0600);
        const Opt<QString> path = writePayloadIn(folder, p);
        EXPECT_EQ(bool(path), c.written) << c.what;
        // A refused folder ends the case here, since there is no file to look at.
        if (!path) {
            if (c.prep == Link) {
                EXPECT_TRUE(QDir(folder + u"-real"_s).isEmpty())
                    << "nothing written through the link";
            }
            continue;
        }
        EXPECT_EQ(QFileInfo(*path).path(), folder);
        EXPECT_EQ(modeOf(folder), 0700) << c.what;
        EXPECT_EQ(modeOf(*path), 0600) << c.what;
        QFile file(*path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Comparing the exact bytes also pins that the Korean title is written as UTF-8 and not as
        // escapes.
        EXPECT_EQ(bytes, QJsonDocument(p).toJson(QJsonDocument::Compact)) << "compact UTF-8";
    }
    // A folder made under a narrow umask still ends up exactly 0700.
    ::umask(0777);
    // With this umask a mkdir asking for 0700 yields mode 0, a folder its ordinary owner cannot
    // write to. The right mode has to be set explicitly after the folder is made.
    const Opt<QString> narrow = writePayloadIn(base + u"/narrow"_s, p);
    ::umask(oldMask);
    // Checked once the old umask is back, because a failing ASSERT leaves the test at once and
    // would otherwise pass the umask 0777 on to the tests after it.
    ASSERT_TRUE(narrow);
    EXPECT_EQ(modeOf(base + u"/narrow"_s), 0700);
}

TEST(PayloadFile, AWriteThatFailsHalfWayLeavesNothing) {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u"/p"_s;
    // Larger than the file size limit set below: the write stops part-way.
    const QJsonObject p{{u"body"_s, QString(64 * 1024, u'x')}};
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ kills the process that exceeds the limit. Once ignored, the write fails
    // with an error instead, which is the path this test is after.
    const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The body alone is 65536 bytes against a limit of 4096. Limit and signal are restored right
    // after the call, before any check, since both apply to the whole test process.
    const Opt<QString> path = writePayloadIn(folder, p);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldSignal);
    // The failure must be reported and the part already written removed; the folder itself may
    // stay.
    EXPECT_FALSE(path);
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// The terminal search: it finds the window of the running target's process
// (4242) or none.
FocusBackend windowOf4242(bool found) {
    FocusBackend b;
    // The not-found variant still lists a window, but one of process 1. The search thus has to
    // fail on the pid and not merely on an empty list.
    b.windows = [found] {
        return found ? QHash<qint64, quint32>{{4242, 7}} : QHash<qint64, quint32>{{1, 9}};
    };
    b.activate = [](quint32 window) { return window == 7; };
    b.parentText = [](qint64) { return QString(); };
    return b;
}

// Runs handoff() with a temporary home, a fake script whose behaviour is set through
// tools.control(), and a host that logs flashes, reads and renders. A test calls handoff() with
// env(), waits for the expected number of flashes with waitAnswer(), and then compares the log,
// the focused sessions and the recorded runs. The log is usually replaced for each case, while
// focused and the runs add up over the whole test.
class DeliveryTest : public ::testing::Test {
protected:
    // The order matters: first the scripts end, then the pool's work finishes, then the events
    // they queued are delivered. Callbacks from env() use this fixture, so they have to be done
    // before its members are destroyed.
    void TearDown() override {
        tools.waitChildren();
        QThreadPool::globalInstance()->waitForDone(15000);
        test::drainEvents();
    }
    DeliveryEnv env(bool windowFound = true) {
        DeliveryEnv e;
        e.tools = tools.dir();
        e.harnesses = builtinHarnesses();
        e.limitMs = 10000;
        // Notes the session and then runs the real focusSession() on the fake windows, so the
        // flash about a window that is not found comes from the program's own code. The lambda
        // holds this, so an env must not outlive the fixture.
        e.focus = [this, windowFound](const Session& session, const QString& said) {
            focused.append(session);
            focusSession(session, &host, windowOf4242(windowFound), said);
        };
        return e;
    }
    // Returns whatever has been recorded when the ten seconds are up, so callers check the size
    // themselves.
    QList<QJsonObject> waitRuns(qsizetype n) {
        test::waitFor([&] { return tools.runs().size() >= n; }, 10000);
        return tools.runs();
    }
    // The hand-off script's answer has come back once the flash after
    // "넘기는 중" arrived.
    bool waitAnswer(qsizetype flashes = 2) {
        // Two flashes suit a running session: the notice that it is being handed over, then the
        // answer. Resumed and new sessions speak once, at the end, and a window that is not found
        // adds a third. The log is looked up at each poll, so a replaced log is followed.
        return test::waitFor([&] { return host.log->flashes.size() >= flashes; }, 10000);
    }
    static Item item() {
        Item i = fullItem();
        i.dir = u"/w/web"_s;
        return i;
    }
    // Declared first, so the temporary home is in place before the tools and the host are built
    // and is taken down after them.
    test::TempHome home;
    test::FakeTools tools;
    test::FakeHandoffHost host;
    // The sessions whose terminal was asked for.
    QList<Session> focused;
};

TEST_F(DeliveryTest, RunningSessionAnswers) {
    const struct {
        const char* what;
        QByteArray answer, stderrText;
        QByteArray exit;
        QString message;
    } cases[] = {
        {"typed", "{\"how\":\"typed\"}\n", "", "", u"「web-fix」 세션에 바로 넘김 · PR 리뷰"_s},
        {"inbox after other lines", "{\"how\":\"inbox\"}\n", "queued\n", "",
         u"「web-fix」 작업 중 · 다음 도구 실행 때 이어서 처리 · PR 리뷰"_s},
        {"clip, exit status ignored", "{\"how\":\"clip\"}\n", "", "3",
         u"요청 한 줄을 복사함 · 「web-fix」 창에서 Ctrl+Shift+V·Enter"_s},
        {"garbage", "no idea\n", "", "1", u"넘기지 못함 · no idea"_s},
        {"an object on an earlier line", "{\"how\":\"typed\"}\nbye\n", "", "",
         u"넘기지 못함 · bye"_s},
        {"nothing", "", "", "", u"넘기지 못함 · 스크립트가 답하지 않음"_s},
    };
    // Counts over all cases, because focused and the recorded runs are not cleared between them,
    // unlike the host's log.
    qsizetype runs = 0;
    for (const auto& c : cases) {
        tools.control(u"answer"_s, c.answer);
        tools.control(u"stderr"_s, c.stderrText);
        tools.control(u"exit"_s, c.exit);
        // A fresh log makes flash 0 the notice and flash 1 the answer of this very case.
        host.log = std::make_shared<test::HostLog>();
        handoff(item(), kScenario, runningTarget(), &host, env());
        // Read at once, without waiting for the answer.
        ASSERT_EQ(host.log->flashes.size(), 1) << c.what;
        EXPECT_EQ(host.log->flashes[0], u"「web-fix」 세션에 넘기는 중 · PR 리뷰"_s);
        EXPECT_TRUE(host.log->reads.isEmpty()) << c.what << ": not before the answer";
        ASSERT_TRUE(waitAnswer()) << c.what;
        EXPECT_EQ(host.log->flashes[1], c.message) << c.what;
        // Read only when the session took it.
        const bool taken = !c.message.startsWith(u"넘기지 못함"_s);
        EXPECT_EQ(host.log->reads, taken ? QList<Item>{item()} : QList<Item>()) << c.what;
        EXPECT_EQ(host.log->renders, taken ? QList<bool>{true} : QList<bool>()) << c.what;
        // The terminal comes forward after every answer, failures included.
        ASSERT_EQ(focused.size(), runs + 1) << c.what;
        // The focus code gets a Session put together from the target alone: sid becomes id, and
        // name, pid, folder and branch are copied.
        const Session& s = focused.last();
        EXPECT_EQ(s.id, u"s1"_s);
        EXPECT_EQ(s.pid, 4242);
        EXPECT_EQ(s.name, u"web-fix"_s);
        EXPECT_EQ(s.cwd, u"/w/web/sub"_s);
        // The status stays empty although the target is marked busy.
        EXPECT_EQ(s.status, u""_s);
        EXPECT_EQ(s.branch, u"feat/x"_s);
        // Fields a target cannot supply stay unset rather than being filled with zeros.
        EXPECT_FALSE(s.updated || s.repo || s.dirty || s.ahead || s.tasks);
        ++runs;
    }
    const QList<QJsonObject> all = tools.runs();
    ASSERT_EQ(all.size(), runs);
    // Each run its own private file, named by a new upper-case UUID.
    QSet<QString> paths;
    for (const QJsonObject& r : all) {
        // The path of the payload file is the script's one argument; the payload itself does not
        // appear on the command line.
        const QString path = r.value(u"args"_s).toArray().at(0).toString();
        EXPECT_EQ(r.value(u"args"_s).toArray().size(), 1);
        EXPECT_EQ(QFileInfo(path).path(), tools.payloads());
        static const QRegularExpression name(u"\\Ahollisk-[0-9A-F-]{36}\\.json\\z"_s);
        EXPECT_TRUE(name.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
        // These modes are the ones recorded for the run itself, so the file was already private
        // when the script got it.
        EXPECT_EQ(r.value(u"mode"_s).toInt(), 0600);
        EXPECT_EQ(r.value(u"dirmode"_s).toInt(), 0700);
        EXPECT_EQ(r.value(u"payload"_s).toObject(),
                  handoffPayload(item(), kScenario, runningTarget(), builtinHarnesses()));
        paths.insert(path);
    }
    // The set drops repeated paths, so an equal count proves that no two runs shared a file.
    EXPECT_EQ(paths.size(), runs);
}

// However the script ends without an answer, the footer says how, and the
// terminal that is not found is said after it rather than in its place.
// A shell stands in for the interpreter: it starts at once, even on a busy
// machine, and records its pid before it does what the case says.
TEST_F(DeliveryTest, RunningSessionSaysHowTheScriptEnded) {
    const QString pidFile = tools.path(u"script.pid"_s);
    // In the hanging case exec replaces the shell, so the sleep keeps the recorded pid. Its 30
    // seconds lie far beyond the limit of 1000 ms, while the other cases have 10 seconds and end
    // by themselves.
    const struct {
        const char* what;
        QByteArray body;
        int limitMs;
        QString failure;
    } cases[] = {
        {"an exit status", "exit 3\n", 10000, u"넘기지 못함 · 스크립트 종료 상태 3"_s},
        {"killed by a signal", "kill -9 $$\n", 10000, u"넘기지 못함 · 스크립트가 비정상 종료됨"_s},
        {"hanging past the limit", "exec sleep 30\n", 1000,
         u"넘기지 못함 · 시간 안에 끝나지 않음"_s},
        {"a good end in silence", "exit 0\n", 10000, u"넘기지 못함 · 스크립트가 답하지 않음"_s},
    };
    int i = 0;
    for (const auto& c : cases) {
        QFile::remove(pidFile);
        // No window is found for the session, which is what brings the third flash.
        DeliveryEnv e = env(false);
        e.limitMs = c.limitMs;
        // A separate interpreter file for each case, so that none is rewritten after it has been
        // run.
        e.python = tools.path(u"python-%1"_s.arg(i++));
        test::writeFile(e.python, "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\n" + c.body,
                        0755);
        host.log = std::make_shared<test::HostLog>();
        handoff(item(), kScenario, runningTarget(), &host, e);
        ASSERT_TRUE(waitAnswer(3))
            << c.what << ": " << host.log->flashes.join(u" | "_s).toStdString();
        // The third flash repeats the failure and adds the note on the window. A footer that shows
        // just the latest flash thus still tells why the hand-off failed.
        EXPECT_EQ(host.log->flashes,
                  (QStringList{u"「web-fix」 세션에 넘기는 중 · PR 리뷰"_s, c.failure,
                               c.failure + u" · 세션 창을 찾지 못함 (tmux·원격 세션)"_s}))
            << c.what;
        EXPECT_TRUE(host.log->reads.isEmpty()) << c.what;
        EXPECT_TRUE(host.log->renders.isEmpty()) << c.what;
        // Whatever ended it, it has ended.
        QFile f(pidFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.what;
        const qint64 pid = f.readAll().trimmed().toLongLong();
        // A pid of 0 would make the kill below address the test's own process group and succeed
        // for as long as the test runs.
        ASSERT_GT(pid, 0);
        // Signal 0 sends nothing and merely asks whether the pid exists. A child that has ended
        // but was not waited for still exists, so this also shows that it was reaped.
        EXPECT_TRUE(test::waitFor([pid] { return ::kill(pid_t(pid), 0) != 0; })) << c.what;
    }
}

// The answer is told as usual, but without a pid there is no process whose window could be looked
// for, so the focus callback is not called at all.
TEST_F(DeliveryTest, RunningSessionWithoutPidBringsNothingForward) {
    tools.control(u"answer"_s, "{\"how\":\"typed\"}");
    HandoffTarget t = runningTarget();
    t.pid.reset();
    handoff(item(), kScenario, t, &host, env());
    ASSERT_TRUE(waitAnswer());
    EXPECT_EQ(host.log->flashes[1], u"「web-fix」 세션에 바로 넘김 · PR 리뷰"_s);
    EXPECT_TRUE(focused.isEmpty());
}

// No session answers for these: the script's end says whether it took the
// work, and only then is the item read.
TEST_F(DeliveryTest, ResumedAndNewSessionsTellHowTheScriptEnded) {
    // In the second case the answer outweighs exit status 3, just as for a running session. Its
    // "clip" does not change the wording, though: the user still reads the target's own message.
    const struct {
        const char* what;
        QByteArray answer, exit;
        QString failure; // empty: handed over
    } ends[] = {
        {"exit 0", "", "", QString()},
        {"an answer, then a failing status", "{\"how\":\"clip\"}\n", "3", QString()},
        {"a failing status with its reason", "Traceback\nOSError: no terminal\n", "1",
         u"넘기지 못함 · OSError: no terminal"_s},
        {"a failing status alone", "", "2", u"넘기지 못함 · 스크립트 종료 상태 2"_s},
    };
    const struct {
        HandoffTarget target;
        QString message;
    } targets[] = {
        {resumeTarget(), u"「old」 세션을 터미널에서 이어 열고 넘김 · PR 리뷰"_s},
        {newTarget(u"codex"_s), u"새 Codex 세션을 열어 넘김 · PR 리뷰"_s},
    };
    // The payload runs add up over four endings times two targets, eight in all, so the last
    // recorded run belongs to the current pair.
    qsizetype n = 0;
    for (const auto& e : ends)
        for (const auto& t : targets) {
            tools.control(u"answer"_s, e.answer);
            tools.control(u"exit"_s, e.exit);
            host.log = std::make_shared<test::HostLog>();
            handoff(item(), kScenario, t.target, &host, env());
            // Read straight after handoff() returns. Unlike a running session, these targets get
            // no notice while the script is at work.
            EXPECT_TRUE(host.log->flashes.isEmpty()) << e.what << ": nothing said before the end";
            EXPECT_TRUE(host.log->reads.isEmpty()) << e.what;
            ASSERT_TRUE(waitAnswer(1)) << e.what;
            const bool taken = e.failure.isEmpty();
            EXPECT_EQ(host.log->flashes, QStringList{taken ? t.message : e.failure}) << e.what;
            EXPECT_EQ(host.log->reads, taken ? QList<Item>{item()} : QList<Item>()) << e.what;
            EXPECT_EQ(host.log->renders, taken ? QList<bool>{true} : QList<bool>()) << e.what;
            const QList<QJsonObject> runs = waitRuns(++n);
            ASSERT_EQ(runs.size(), n);
            EXPECT_EQ(runs.last().value(u"payload"_s).toObject(),
                      handoffPayload(item(), kScenario, t.target, builtinHarnesses()));
            EXPECT_EQ(runs.last().value(u"mode"_s).toInt(), 0600);
            // Once the script has ended, the count is checked again to show that no second message
            // followed the first.
            ASSERT_TRUE(test::waitChildrenEnded());
            EXPECT_EQ(host.log->flashes.size(), 1);
            EXPECT_TRUE(focused.isEmpty());
        }
}

// The missing script is noticed inside handoff() itself, so the flashes can be compared without
// waiting. Even the running target gets this one message and no notice before it.
TEST_F(DeliveryTest, AMissingScriptIsSaidAndNothingStarts) {
    ASSERT_TRUE(QFile::remove(tools.path(u"hollisk.py"_s)));
    for (const HandoffTarget& t : {runningTarget(), resumeTarget(), newTarget()}) {
        host.log = std::make_shared<test::HostLog>();
        handoff(item(), kScenario, t, &host, env());
        EXPECT_EQ(host.log->flashes, QStringList{T(scriptMissingText(tools.dir()))});
        EXPECT_TRUE(host.log->reads.isEmpty());
        EXPECT_TRUE(host.log->renders.isEmpty());
    }
    ASSERT_TRUE(test::waitChildrenEnded());
    // Only the running session's, as after any failure of its script.
    ASSERT_EQ(focused.size(), 1) << "the terminal still comes forward";
    EXPECT_EQ(focused[0].pid, 4242);
    // The folder may not have been made at all, depending on when the script is looked for, so
    // both states pass.
    EXPECT_TRUE(!QDir(tools.payloads()).exists() || QDir(tools.payloads()).isEmpty())
        << "no payload file is left";
}

TEST_F(DeliveryTest, NoPrivateFolderStartsNothingAndKeepsTheItemUnread) {
    // Someone else's idea of our folder: readable by all.
    ::mkdir(QFile::encodeName(tools.payloads()).constData(), 0755);
    ::chmod(QFile::encodeName(tools.payloads()).constData(), 0755);
    // All three kinds need the payload file first, so all are refused in the same way and before
    // handoff() returns. The fake script is in place here, which makes the empty list of runs
    // below meaningful.
    for (const HandoffTarget& t : {runningTarget(), resumeTarget(), newTarget()}) {
        host.log = std::make_shared<test::HostLog>();
        handoff(item(), kScenario, t, &host, env());
        EXPECT_EQ(host.log->flashes, QStringList{u"넘기지 못함 · 요청 파일을 쓰지 못함"_s});
        EXPECT_TRUE(host.log->reads.isEmpty());
        EXPECT_TRUE(host.log->renders.isEmpty());
    }
    ASSERT_TRUE(test::waitChildrenEnded());
    EXPECT_TRUE(tools.runs().isEmpty()) << "no script started";
    ASSERT_EQ(focused.size(), 1) << "the running session's terminal still comes forward";
    EXPECT_EQ(focused[0].pid, 4242);
}

// Script and payload folder are fine here, but the interpreter does not exist. The failure thus
// comes at the start of the process, when a payload file may already be written and has to be
// removed again.
TEST_F(DeliveryTest, AScriptThatCannotStartKeepsTheItemUnread) {
    DeliveryEnv broken = env();
    broken.python = tools.dir() + u"/no-python"_s;
    for (const HandoffTarget& t : {resumeTarget(), newTarget()}) {
        host.log = std::make_shared<test::HostLog>();
        handoff(item(), kScenario, t, &host, broken);
        EXPECT_EQ(host.log->flashes, QStringList{u"넘기지 못함 · 스크립트를 시작하지 못함"_s});
        EXPECT_TRUE(host.log->reads.isEmpty());
    }
    // The running target is tried apart from the others because it alone also asks for its
    // terminal.
    host.log = std::make_shared<test::HostLog>();
    handoff(item(), kScenario, runningTarget(), &host, broken);
    EXPECT_EQ(host.log->flashes, QStringList{u"넘기지 못함 · 스크립트를 시작하지 못함"_s});
    EXPECT_TRUE(host.log->reads.isEmpty());
    EXPECT_TRUE(host.log->renders.isEmpty());
    EXPECT_EQ(focused.size(), 1) << "the terminal still comes forward";
    EXPECT_TRUE(QDir(tools.payloads()).isEmpty()) << "no payload file is left for a script "
                                                     "that never ran";
}

TEST_F(DeliveryTest, AnAnswerAfterTheWindowClosedIsDropped) {
    tools.control(u"sleep"_s, "0.3"); // a slow script: it answers after the close
    tools.control(u"answer"_s, "{\"how\":\"typed\"}");
    // Made on the heap, unlike the fixture's host, so that it can be deleted while the script is
    // still running.
    auto* gone = new test::FakeHandoffHost;
    // A second owner of the log, which keeps it readable after the host is gone.
    const std::shared_ptr<test::HostLog> log = gone->log;
    handoff(item(), kScenario, runningTarget(), gone, env());
    // The notice has been given, so the hand-off is under way when the host is deleted.
    EXPECT_EQ(log->flashes.size(), 1);
    delete gone;
    // Makes sure the script really ran; otherwise the unchanged log below would prove nothing.
    waitRuns(1);
    // The script has answered and its answer found no window.
    ASSERT_TRUE(test::waitChildrenEnded());
    // Still just the notice: the answer must neither reach the deleted host nor bring a terminal
    // forward.
    EXPECT_EQ(log->flashes.size(), 1);
    EXPECT_TRUE(focused.isEmpty());
}

} // namespace
} // namespace quill
