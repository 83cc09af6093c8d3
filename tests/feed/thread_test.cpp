/*
 * Checks the data side of a GitHub thread: which API paths are read, how the answers are stored,
 * and what text, colour and order come out of them. A thread goes from its reference to a list of
 * reads, each answer lands in a slot of one record, and that record plus a user and a clock
 * becomes a sheet of parts. The later tests do the same for a repository's list of open threads,
 * whose rows go from JSON to text in one step. JSON fixtures or objects built in place stand for
 * the answers, so no process or window is needed.
 */
#include "feed/thread.h"

#include "foundation/i18n.h"
#include "foundation/text.h"
#include "language.h"
#include "support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The flag at the end tells a pull request from an issue. It picks the endpoints, the badge and
// the symbol, so tests that run both kinds switch between these two constants.
const ThreadRef prRef{u"me/tool"_s, 12, true};
const ThreadRef issueRef{u"me/tool"_s, 7, false};

// Text that does not parse gives a null document, not an exception, so a broken fixture shows up
// later as empty data.
QJsonDocument fixtureDoc(const QString& name) {
    return QJsonDocument::fromJson(test::readFixture(u"feed/"_s + name));
}

// A document that is no object gives an empty object here. A wrong fixture therefore fails in the
// caller's expectations, not at this point.
QJsonObject fixtureObject(const QString& name) {
    return fixtureDoc(name).object();
}

// Goes through the same objectList helper for each list fixture and turns its refusal into an
// empty list, so a list of the wrong shape looks like one without entries.
QList<QJsonObject> fixtureList(const QString& name) {
    return objectList(fixtureDoc(name)).value_or(QList<QJsonObject>());
}

// The clock is fixed at midnight UTC so that relative times do not depend on when the tests run. A
// post made at 09:00 the day before is then 15 hours old on each run.
ThreadInput threadInput() {
    return {u"me"_s, QDateTime(QDate(2025, 3, 2), QTime(0, 0), Qt::UTC), false};
}

// A pull request read in full from the fixtures.
ThreadReads fullReads() {
    // The slots are filled directly, without storeRead, and the error stays empty. Tests of the
    // sheet thus do not depend on the rules for storing an answer.
    ThreadReads r;
    r.issue = fixtureObject(u"issue_pr.json"_s);
    r.pull = fixtureObject(u"pull.json"_s);
    r.comments = fixtureList(u"comments.json"_s);
    r.reviews = fixtureList(u"reviews.json"_s);
    r.codeComments = fixtureList(u"review_comments.json"_s);
    return r;
}

// Holds just the three fields a plain comment contributes to the conversation: the login, the time
// it is sorted by and the text.
QJsonObject commentJson(const QString& who, const QString& at, const QString& body) {
    return {{u"user"_s, QJsonObject{{u"login"_s, who}}}, {u"created_at"_s, at}, {u"body"_s, body}};
}

TEST(ThreadReadsTest, PathsOfAPullRequestAndOfAnIssue) {
    // The comparison is of lists, so the order of the reads counts too. The conversation of a pull
    // request is read below issues/12 because GitHub keeps it there; pulls/12/comments holds the
    // remarks on code lines instead. An issue has no pull endpoints and needs two reads where a
    // pull request needs five.
    EXPECT_EQ(threadReads(prRef),
              (QList<ThreadRead>{
                  {ThreadSlot::Issue, u"repos/me/tool/issues/12"_s},
                  {ThreadSlot::Comments, u"repos/me/tool/issues/12/comments?per_page=100"_s},
                  {ThreadSlot::Pull, u"repos/me/tool/pulls/12"_s},
                  {ThreadSlot::Reviews, u"repos/me/tool/pulls/12/reviews?per_page=100"_s},
                  {ThreadSlot::CodeComments, u"repos/me/tool/pulls/12/comments?per_page=100"_s},
              }));
    EXPECT_EQ(threadReads(issueRef),
              (QList<ThreadRead>{
                  {ThreadSlot::Issue, u"repos/me/tool/issues/7"_s},
                  {ThreadSlot::Comments, u"repos/me/tool/issues/7/comments?per_page=100"_s},
              }));
}

// Each slot takes only its own shape; only the issue read keeps the output
// of a read that gave no JSON.
TEST(ThreadReadsTest, SlotsTakeTheirShapeOnly) {
    // Three shapes cover the choices: an object, a list of objects, and a list in which the number
    // 3 stands beside an object.
    const QJsonDocument object(QJsonObject{{u"title"_s, u"t"_s}});
    const QJsonDocument list(QJsonArray{QJsonObject{{u"body"_s, u"x"_s}}});
    const QJsonDocument mixed(QJsonArray{QJsonObject{}, 3});
    ThreadReads r;
    // A list is valid JSON but not what the issue slot takes. The slot stays unset, and the empty
    // output leaves the error empty as well.
    storeRead(r, ThreadSlot::Issue, list, QString());
    EXPECT_FALSE(r.issue);
    EXPECT_EQ(r.error, u""_s);
    // No document at all means the output was not JSON, and then the text of the output is what
    // the user gets to see, so it must be kept.
    storeRead(r, ThreadSlot::Issue, std::nullopt, u"HTTP 404"_s);
    EXPECT_EQ(r.error, u"HTTP 404"_s);
    // A good issue read fills the slot but does not clear the earlier error, as the last check
    // shows. A filled error therefore does not prove that the issue is missing; the slot itself
    // has to be tested.
    storeRead(r, ThreadSlot::Issue, object, QString());
    EXPECT_TRUE(r.issue);
    storeRead(r, ThreadSlot::Pull, list, QString());
    EXPECT_FALSE(r.pull);
    storeRead(r, ThreadSlot::Comments, list, QString());
    EXPECT_EQ(r.comments.size(), 1);
    // One entry of the wrong kind discards the whole list. Keeping the good entries would show a
    // conversation with silent gaps.
    storeRead(r, ThreadSlot::Reviews, mixed, QString());
    EXPECT_TRUE(r.reviews.isEmpty()) << "a list holding anything but objects is no list";
    storeRead(r, ThreadSlot::CodeComments, object, QString());
    EXPECT_TRUE(r.codeComments.isEmpty());
    EXPECT_EQ(r.error, u"HTTP 404"_s) << "only the issue read sets the error";
}

TEST(ThreadSheetTest, StateMatrix) {
    // The three pull objects differ in just the two fields that decide the state: merged_at, where
    // a time means merged and null means not, and draft.
    const QJsonObject merged{{u"merged_at"_s, u"2025-03-01T18:00:00Z"_s}, {u"draft"_s, false}};
    const QJsonObject draft{{u"merged_at"_s, QJsonValue::Null}, {u"draft"_s, true}};
    const QJsonObject plain{{u"merged_at"_s, QJsonValue::Null}, {u"draft"_s, false}};
    // A merge time wins over the issue's "closed", and draft counts only while the issue is open.
    // Closed is purple with a pull object but grey without one, so a failed pull read looks like a
    // closed issue. A state outside the known ones passes through as its own key and label, in
    // purple. Reviewable asks for a pull request whose key is open or draft.
    struct Case {
        const char* name;
        bool isPR;
        QJsonValue state;
        Opt<QJsonObject> pull;
        QString key;
        QString sub;
        SysColor color;
        bool reviewable;
    } cases[] = {
        {"merged", true, u"closed"_s, merged, u"merged"_s, u"tool · PR · 병합됨"_s,
         SysColor::Purple, false},
        {"open draft", true, u"open"_s, draft, u"draft"_s, u"tool · PR · 초안"_s, SysColor::Gray,
         true},
        {"closed draft stays closed", true, u"closed"_s, draft, u"closed"_s, u"tool · PR · 닫힘"_s,
         SysColor::Purple, false},
        {"closed pull request", true, u"closed"_s, plain, u"closed"_s, u"tool · PR · 닫힘"_s,
         SysColor::Purple, false},
        {"open pull request", true, u"open"_s, plain, u"open"_s, u"tool · PR · 열림"_s,
         SysColor::Green, true},
        {"pull read failed, closed", true, u"closed"_s, std::nullopt, u"closed"_s,
         u"tool · PR · 닫힘"_s, SysColor::Gray, false},
        {"pull read failed, open", true, u"open"_s, std::nullopt, u"open"_s, u"tool · PR · 열림"_s,
         SysColor::Green, true},
        {"closed issue", false, u"closed"_s, std::nullopt, u"closed"_s, u"tool · 이슈 · 닫힘"_s,
         SysColor::Gray, false},
        {"open issue", false, u"open"_s, std::nullopt, u"open"_s, u"tool · 이슈 · 열림"_s,
         SysColor::Green, false},
        {"unknown state", false, u"locked"_s, std::nullopt, u"locked"_s, u"tool · 이슈 · locked"_s,
         SysColor::Purple, false},
        {"no state", false, QJsonValue::Null, std::nullopt, u""_s, u"tool · 이슈 · "_s,
         SysColor::Purple, false},
    };
    for (const Case& c : cases) {
        // The reads are built anew for each case, so a pull object from one row cannot leak into a
        // row that has none.
        ThreadReads r;
        r.issue = QJsonObject{{u"title"_s, u"제목"_s}, {u"state"_s, c.state}};
        r.pull = c.pull;
        const ThreadRef ref = c.isPR ? prRef : issueRef;
        const Opt<ThreadSheet> s = threadSheet(ref, r, threadInput());
        ASSERT_TRUE(s) << c.name;
        // The state is also computed on its own, which shows whether a mismatch comes from the
        // state rule or from the way the sheet uses it.
        EXPECT_EQ(threadState(*r.issue, r.pull), (ThreadState{c.key, c.color})) << c.name;
        EXPECT_EQ(s->color, c.color) << c.name;
        EXPECT_EQ(s->sub, c.sub) << c.name;
        EXPECT_EQ(s->reviewable, c.reviewable) << c.name;
        EXPECT_EQ(s->symbol, c.isPR ? u"arrow.triangle.pull"_s : u"smallcircle.filled.circle"_s)
            << c.name;
        EXPECT_EQ(s->title, u'#' + QString::number(ref.number) + u" 제목"_s) << c.name;
        // The state leads the first part. With a pull object the four pairs are state, author,
        // branch and change; without it state and author remain. The issue has no labels or
        // assignees here, so those pairs do not appear.
        const ThreadPair status = s->parts[0].pairs[0];
        EXPECT_EQ(status, (ThreadPair{u"상태"_s, stateLabel(c.key), c.color})) << c.name;
        // Without a pull object there are no branch, change or reviewer pairs.
        EXPECT_EQ(s->parts[0].pairs.size(), c.pull ? 4 : 2) << c.name;
    }
}

TEST(ThreadSheetTest, SummaryOfAPullRequest) {
    const ThreadReads r = fullReads();
    const Opt<ThreadSheet> s = threadSheet(prRef, r, threadInput());
    ASSERT_TRUE(s);
    // The expected time is made with the helper the sheet relies on, so its wording is tested
    // elsewhere. The check for emptiness matters: if the helper gave nothing, both sides would
    // still agree and the test would prove nothing.
    const QString created = whenText(u"2025-03-01T09:00:00Z"_s, threadInput());
    EXPECT_FALSE(created.isEmpty());
    EXPECT_EQ(s->parts[0].title, u"요약"_s);
    // The order of the pairs is part of the check. Pairs listed without a colour must carry none,
    // and the deletions use the minus sign U+2212, not a hyphen, so a plain "-7" would not match.
    EXPECT_EQ(s->parts[0].pairs, (QList<ThreadPair>{
                                     {u"상태"_s, u"열림"_s, SysColor::Green},
                                     {u"작성자"_s, u"alice · "_s + created},
                                     {u"브랜치"_s, u"fix/empty-input → main"_s},
                                     {u"변경"_s, u"+42 \u22127 · 파일 3개 · 커밋 2개"_s},
                                     {u"리뷰 기다림"_s, u"bob, carol"_s, SysColor::Orange},
                                     {u"라벨"_s, u"bug, parser"_s},
                                     {u"담당"_s, u"me"_s},
                                 }));
    // The opening post: markup kept, comments and carriage returns gone.
    EXPECT_EQ(s->parts[1].title, u"본문"_s);
    // The blank line between the paragraphs and the bold marks must survive the cleaning, because
    // the text is still markdown when the sheet passes it on.
    EXPECT_EQ(s->parts[1].messages,
              (QList<ThreadMsg>{{u"alice"_s, created, u"PR"_s, SysColor::Purple, std::nullopt,
                                 u"빈 입력이면 **바로** 돌려줌.\n\n닫는 이슈: #7"_s}}));
}

TEST(ThreadSheetTest, MissingFieldsTakeTheirDefaults) {
    ThreadReads r;
    // Each field has a wrong type: a string for the user, a number for the time, a number for the
    // assignee's login. Title, state and number are absent altogether. None of this may stop the
    // sheet from being built.
    r.issue = QJsonObject{{u"user"_s, u"not an object"_s},
                          {u"created_at"_s, 5},
                          {u"body"_s, u"  <!-- only a template -->  "_s},
                          {u"assignees"_s, QJsonArray{QJsonObject{{u"login"_s, 3}}}}};
    // A string and a fraction are both unfit as counts and become 0; the 1.5 is not rounded to 1
    // or 2.
    r.pull = QJsonObject{{u"additions"_s, u"many"_s}, {u"deletions"_s, 1.5}};
    // An issue reference is combined with a pull object on purpose. The pull object alone brings
    // in the branch and change pairs, while the badge and colour of the opening post follow the
    // reference.
    const Opt<ThreadSheet> s = threadSheet(issueRef, r, threadInput());
    ASSERT_TRUE(s);
    // The number comes from the reference, since the JSON has none. The space after it stays even
    // though the title is empty.
    EXPECT_EQ(s->title, u"#7 "_s);
    EXPECT_EQ(s->threadTitle, u""_s);
    // An unreadable author turns into "?", and the missing time leaves the dot with nothing behind
    // it. The assignee without a usable login yields no pair, not an empty one.
    EXPECT_EQ(s->parts[0].pairs, (QList<ThreadPair>{
                                     {u"상태"_s, u""_s, SysColor::Purple},
                                     {u"작성자"_s, u"? · "_s},
                                     {u"브랜치"_s, u" → "_s},
                                     {u"변경"_s, u"+0 \u22120 · 파일 0개 · 커밋 0개"_s},
                                 }));
    // The body holds nothing but an HTML comment and spaces, so cleaning leaves an empty string,
    // and that calls for the placeholder just as a missing body would.
    EXPECT_EQ(s->parts[1].messages[0].text, u"(본문 없음)"_s);
    EXPECT_EQ(s->parts[1].messages[0].badge, u"이슈"_s);
    EXPECT_EQ(s->parts[1].messages[0].color, SysColor::Green);
    EXPECT_FALSE(threadSheet(issueRef, ThreadReads{}, threadInput())) << "no issue, no sheet";
}

TEST(ThreadSheetTest, ConversationMergesBySourceAndDate) {
    const ThreadReads r = fullReads();
    // The result carries the messages to show and the total, which are equal here because 11
    // entries fit under the limit of 40.
    const Conversation c = conversation(r, threadInput());
    struct Want {
        QString who;
        Opt<QString> badge;
        SysColor color;
        Opt<QString> sub;
    } want[] = {
        // Unreadable dates come first.
        {u"dave"_s, std::nullopt, SysColor::Gray, std::nullopt},
        {u"ci-bot[bot]"_s, u"봇"_s, SysColor::Gray, std::nullopt},
        // Equal times keep comments, reviews, code comments in that order.
        {u"bob"_s, std::nullopt, SysColor::Gray, std::nullopt},
        {u"carol"_s, u"승인함"_s, SysColor::Green, std::nullopt},
        {u"bob"_s, u"코드 댓글"_s, SysColor::Teal, u"src/parse.cpp:12"_s},
        {u"bob"_s, u"코드 댓글"_s, SysColor::Teal, u"src/parse.h"_s},
        {u"?"_s, std::nullopt, SysColor::Gray, std::nullopt},
        {u"erin"_s, u"수정 요청"_s, SysColor::Orange, std::nullopt},
        {u"erin"_s, u"취소됨"_s, SysColor::Gray, std::nullopt},
        {u"frank"_s, u"리뷰"_s, SysColor::Blue, std::nullopt},
        {u"erin"_s, u"코드 댓글"_s, SysColor::Teal, u"src/main.cpp:30"_s},
    };
    // The loop below indexes by position, so a wrong length has to end the test here instead of
    // reading past the end.
    ASSERT_EQ(c.shown.size(), std::size(want));
    // The fixtures hold 4 comments, 7 reviews and 3 code comments, 14 entries in all. Three of the
    // reviews drop out, which leaves 4 + 4 + 3 = 11.
    EXPECT_EQ(c.total, 11) << "pending and empty commented reviews are left out";
    for (size_t i = 0; i < std::size(want); ++i) {
        const ThreadMsg& m = c.shown[qsizetype(i)];
        EXPECT_EQ(m.who, want[i].who) << i;
        EXPECT_EQ(m.badge, want[i].badge) << i;
        EXPECT_EQ(m.color, want[i].color) << i;
        EXPECT_EQ(m.sub, want[i].sub) << i;
    }
    // The entry with the unreadable date still takes part in the sorting; it just gets no time
    // text.
    EXPECT_EQ(c.shown[0].when, u""_s) << "an unreadable date shows no time";
    EXPECT_EQ(c.shown[3].text, u""_s) << "an approval without text stays";

    // The bot's comment is cut at 160, the same text from a person is not.
    const QString raw = r.comments[0].value(u"body"_s).toString();
    EXPECT_EQ(c.shown[1].text, cleanMD(raw, 160));
    EXPECT_TRUE(c.shown[1].text.endsWith(u" …"_s));
    EXPECT_EQ(c.shown[2].text, raw.trimmed());
    // Guards the checks above: with a text of 160 characters or fewer, the cut and the uncut
    // version could be the same.
    EXPECT_GT(raw.trimmed().size(), 160);
}

TEST(ThreadSheetTest, ConversationKeepsTheNewest40) {
    // 45 lies over the limit, 40 exactly on it and 0 below. The title names the newest 40 only
    // when something was dropped, so 40 entries get the short form.
    struct Case {
        int entries;
        QString title;
        bool emptyNote;
    } cases[] = {
        {45, u"대화 45 · 최근 40"_s, false},
        {40, u"대화 40"_s, false},
        {0, u"대화 0"_s, true},
    };
    for (const Case& c : cases) {
        ThreadReads r;
        r.issue = QJsonObject{{u"state"_s, u"open"_s}};
        // Listed newest first, so the sort has something to do.
        for (int i = c.entries; i-- > 0;)
            r.comments.append(commentJson(u"u"_s + QString::number(i),
                                          QDateTime(QDate(2025, 3, 1), QTime(0, 0), Qt::UTC)
                                              .addSecs(60 * i)
                                              .toString(Qt::ISODate),
                                          u"c"_s + QString::number(i)));
        // The comments lie one minute apart and are numbered by age, c0 being the oldest. Of 45,
        // c0 to c4 fall away and c5 comes first, which shows that the cut is made after the
        // sorting and at the old end.
        const Opt<ThreadSheet> s = threadSheet(issueRef, r, threadInput());
        ASSERT_TRUE(s);
        // The conversation is the third part, after the summary and the opening post, and it is
        // present even with no messages.
        const ThreadPart& talk = s->parts[2];
        EXPECT_EQ(talk.kind, ThreadPart::Kind::Messages);
        EXPECT_EQ(talk.title, c.title);
        EXPECT_EQ(talk.messages.size(), std::min(c.entries, 40));
        if (c.entries == 45) {
            EXPECT_EQ(talk.messages.first().text, u"c5"_s) << "the five oldest are dropped";
            EXPECT_EQ(talk.messages.last().text, u"c44"_s);
        }
        // Notes are gathered from the whole sheet in their order, so an extra or misplaced one
        // fails the comparison too.
        QStringList notes;
        for (const ThreadPart& p : s->parts)
            if (p.kind == ThreadPart::Kind::Note) notes << p.note;
        // The note on the empty conversation comes before the one about other people's texts,
        // which is there for each of the three sizes.
        QStringList want;
        if (c.emptyNote) want << u"아직 댓글·리뷰 없음"_s;
        want << u"GitHub 글은 다른 사람이 쓴 것이라 위젯은 보여 주기만 함 · 링크는 브라우저로"_s;
        EXPECT_EQ(notes, want) << c.entries;
    }
}

TEST(ThreadSheetTest, Texts) {
    const ThreadInput in = threadInput();
    const Opt<QDateTime> d = parseDate(u"2025-03-01T12:00:00Z"_s);
    // The absolute and the relative time come from the same parsed date and the same clock, joined
    // by a dot.
    EXPECT_EQ(whenText(u"2025-03-01T12:00:00Z"_s, in),
              clockTime(d, in.now, false) + u" · "_s + relTime(d, in.now, false));
    // Null and unparsable text both give an empty string, without the dot, so callers can test the
    // result for emptiness.
    EXPECT_EQ(whenText(QJsonValue::Null, in), u""_s);
    EXPECT_EQ(whenText(u"yesterday"_s, in), u""_s);
    // The owner is dropped from the name when it is the user's own login: me/tool reads "tool" for
    // me and stays "me/tool" for other.
    EXPECT_EQ(test::shown(threadLoadingText(prRef, u"me"_s)), u"tool #12 불러오는 중"_s);
    EXPECT_EQ(test::shown(threadLoadingText(prRef, u"other"_s)), u"me/tool #12 불러오는 중"_s);
    // The reason is cut to 80 characters so that a long output cannot flood the footer: of 100
    // characters, 80 remain. An empty reason leaves the fixed part standing alone.
    EXPECT_EQ(test::shown(loadFailedText(QString(100, u'x'))),
              u"불러오지 못함 · "_s + QString(80, u'x'));
    EXPECT_EQ(test::shown(loadFailedText(QString())), u"불러오지 못함 · "_s);
}

// ---- open threads

// A project's name or what gh said, set into a footer text, shows as it is,
// whatever it holds, and the rest in English.
TEST(ThreadSheetTest, OutsideTextStaysWhole) {
    // Lives to the end of the test, so the texts built and checked in the loop all fall within its
    // lifetime.
    const test::English en;
    // Each entry is a function of the outside text, so the check can feed its own samples through
    // the real text builder instead of comparing one fixed result.
    const struct {
        const char* what;
        std::function<QString(const QString&)> build;
    } cases[] = {
        {"loading",
         [](const QString& x) {
             return threadLoadingText({x, 12, true}, u"me"_s);
         }},
        {"not read", [](const QString& x) { return loadFailedText(x); }},
        {"open threads loading",
         [](const QString& x) { return openThreadsLoadingText(x, u"me"_s); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::misread(c.build), QStringList{}) << c.what;
}

TEST(OpenThreadsTest, PathOnlyForAPlainRepositoryName) {
    // The query asks for one page of 40 open threads by update time. GitHub's issues endpoint also
    // lists pull requests, so one read covers both kinds.
    EXPECT_EQ(openThreadsPath(u"me/tool"_s),
              u"repos/me/tool/issues?state=open&per_page=40&sort=updated"_s);
    // The name becomes part of the API path, so anything that would change the path is refused:
    // climbing with "..", starting a query with "?", a space, or a missing owner. The empty result
    // tells the caller to read nothing.
    for (const QString& bad :
         {u"me/tool/../../user"_s, u"me/tool?x=1"_s, u"me"_s, u"../x"_s, u"me/to ol"_s, u""_s})
        EXPECT_FALSE(openThreadsPath(bad)) << qPrintable(bad);
    EXPECT_EQ(pullsPage(u"me/tool"_s), u"https://github.com/me/tool/pulls"_s);
    EXPECT_EQ(test::shown(openThreadsLoadingText(u"me/tool"_s, u"me"_s)),
              u"tool 열린 PR·이슈 불러오는 중"_s);
}

TEST(OpenThreadsTest, RowsSplitIntoPullRequestsAndIssues) {
    const ThreadInput in = threadInput();
    const OpenThreads t = openThreads(fixtureList(u"open_threads.json"_s), in);
    // Ages use the fixed clock of the input, so the expected rows hold on any day.
    auto age = [&](const QString& at) { return relTime(parseDate(at), in.now, false); };
    // The rows keep the order of the answer within each kind. The numbers 31, 30, 29 and 28 are
    // dealt out to the two lists without being sorted again.
    EXPECT_EQ(t.pulls,
              (QList<OpenThreadRow>{
                  {u"로그인 버튼 고침"_s,
                   u"#31 · alice · "_s + age(u"2025-03-01T09:00:00Z"_s) + u" 갱신 · 댓글 3"_s,
                   SysColor::Purple, u"https://github.com/me/tool/pull/31"_s},
                  // A null pull_request is a pull request all the same; no
                  // author and no time are left out.
                  {u"draft of docs"_s, u"#29 · 댓글 1"_s, SysColor::Purple,
                   u"https://github.com/me/tool/pull/29"_s},
              }));
    // These issues have no comments part in their line: a count is shown when there is something
    // to count, not as a zero.
    EXPECT_EQ(t.issues, (QList<OpenThreadRow>{
                            {u"설정 창이 안 열림"_s,
                             u"#30 · bob · "_s + age(u"2025-02-27T09:00:00Z"_s) + u" 갱신"_s,
                             SysColor::Green, u"https://github.com/me/tool/issues/30"_s},
                            {u"빌드 경고"_s,
                             u"#28 · carol · "_s + age(u"2025-02-20T09:00:00Z"_s) + u" 갱신"_s,
                             SysColor::Green, u"https://github.com/me/tool/issues/28"_s},
                        }));
}

TEST(OpenThreadsTest, AFullPageKeepsEachKindInOrder) {
    // The multiples of 8 are skipped until 25 pull requests are placed, which happens at 28. Pull
    // requests are thus 1 to 28 without 8, 16 and 24; issues are 0, 8, 16, 24 and 29 to 39, which
    // makes 15.
    QList<QJsonObject> list;
    int prs = 0;
    for (int i = 0; i < 40; ++i) {
        QJsonObject o{{u"number"_s, i}, {u"title"_s, QString::number(i)}};
        // 25 pull requests spread through the page.
        if (i % 8 != 0 && prs < 25) {
            // An empty object is enough, since the presence of the key marks a pull request and
            // not its content.
            o.insert(u"pull_request"_s, QJsonObject{});
            ++prs;
        }
        list.append(o);
    }
    const OpenThreads t = openThreads(list, threadInput());
    ASSERT_EQ(t.pulls.size(), 25);
    ASSERT_EQ(t.issues.size(), 15);
    // Titles are compared as numbers because as text "10" would sort before "9". A strict rise
    // also rules out duplicates.
    for (qsizetype i = 1; i < t.pulls.size(); ++i)
        EXPECT_LT(t.pulls[i - 1].title.toInt(), t.pulls[i].title.toInt());
    for (qsizetype i = 1; i < t.issues.size(); ++i)
        EXPECT_LT(t.issues[i - 1].title.toInt(), t.issues[i].title.toInt());
    // An empty object is still a row: an issue numbered 0, with no title and no address.
    EXPECT_EQ(openThreadRow({}, threadInput()),
              (OpenThreadRow{u""_s, u"#0"_s, SysColor::Green, u""_s}));
}

// What the answer leaves out is left out of the row's line, in either
// language: no empty places between dots, no "갱신" without its time.
TEST(OpenThreadsTest, EmptyPartsAreLeftOut) {
    const ThreadInput in = threadInput();
    const QString at = u"2025-03-01T09:00:00Z"_s;
    // The age is worded once per language, because the language flag decides how it reads inside
    // an otherwise equal line.
    const QString age = relTime(parseDate(at), in.now, false);
    const QString ageEn = relTime(parseDate(at), in.now, true);
    const QJsonObject alice{{u"login"_s, u"alice"_s}};
    // Each case removes a different part of the line, so every neighbour of a dot is missing at
    // least once. An unreadable time such as "soon" and an empty login count as absent, exactly
    // like a null or a missing key.
    const struct {
        const char* what;
        QJsonObject issue;
        QString ko, en;
    } cases[] = {
        {"everything",
         {{u"number"_s, 31}, {u"user"_s, alice}, {u"updated_at"_s, at}, {u"comments"_s, 3}},
         u"#31 · alice · "_s + age + u" 갱신 · 댓글 3"_s,
         u"#31 · alice · updated "_s + ageEn + u" · 3 comments"_s},
        {"no author",
         {{u"number"_s, 31},
          {u"user"_s, QJsonValue::Null},
          {u"updated_at"_s, at},
          {u"comments"_s, 2}},
         u"#31 · "_s + age + u" 갱신 · 댓글 2"_s,
         u"#31 · updated "_s + ageEn + u" · 2 comments"_s},
        {"no author and no comments",
         {{u"number"_s, 31}, {u"updated_at"_s, at}},
         u"#31 · "_s + age + u" 갱신"_s,
         u"#31 · updated "_s + ageEn},
        {"no time",
         {{u"number"_s, 31}, {u"user"_s, alice}, {u"updated_at"_s, u"soon"_s}},
         u"#31 · alice"_s,
         u"#31 · alice"_s},
        {"no author and no time",
         {{u"number"_s, 29}, {u"comments"_s, 1}},
         u"#29 · 댓글 1"_s,
         u"#29 · 1 comment"_s},
        {"a login left empty",
         {{u"number"_s, 29}, {u"user"_s, QJsonObject{{u"login"_s, u""_s}}}},
         u"#29"_s,
         u"#29"_s},
    };
    for (const auto& c : cases) {
        const OpenThreadRow ko = openThreadRow(c.issue, in);
        EXPECT_EQ(ko.detail, c.ko) << c.what;
        // A copy is changed so that the Korean row of the next case still gets the original input.
        ThreadInput enIn = in;
        enIn.english = true;
        const test::English en;
        // The line passes through T as well, because the flag in the input is not enough to bring
        // the words around the age into English. This is also where "1 comment" and "3 comments"
        // part.
        EXPECT_EQ(T(openThreadRow(c.issue, enIn).detail), c.en) << c.what;
    }
}

} // namespace
} // namespace quill
