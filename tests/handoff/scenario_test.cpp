/*
 * Checks which scenarios an item offers, what each one tells the agent, and how hand-off targets
 * are labelled. An item from a small builder goes into scenarios, which returns ordered pairs of
 * title and instruction, and tables hold the expected halves. The choice depends on the exact
 * kind, on whether the URL is a pull request or an issue, on the first status cells and on the
 * branch named in the title. The request texts are repeated here word for word, so rewording one
 * means changing it here too.
 */
#include "foundation/i18n.h"
#include "handoff/scenario.h"
#include "language.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The request texts, as the agents receive them.
const QString kReview =
    u"이 PR 을 리뷰: 하던 작업을 건드리지 말고 git worktree 로 PR 브랜치를 따로 받아 diff·테스트를 확인하고, 문제점과 리뷰 의견 초안을 정리. 리뷰 게시는 내 승인 뒤"_s;
const QString kTest =
    u"이 PR 브랜치를 git worktree 로 따로 받아 빌드·테스트를 돌리고 결과와 문제를 보고"_s;
const QString kCIFix =
    u"실패한 검사를 gh run view --log-failed 로 확인해 원인을 찾고, 고칠 수 있으면 고쳐서 커밋. push 는 내 승인 뒤"_s;
// The Tail texts begin with a space because a subject is put in front. Here it is 이 PR for a pull
// request URL and 이 글 for the comment on an issue.
const QString kApplyTail =
    u" 의 댓글·리뷰 요청을 하나씩 반영해 코드를 고치고 커밋. 반영 못 한 것은 이유를 정리. push·답글 게시는 내 승인 뒤"_s;
// Follows 팀원이 and the branch name, so a push to develop reads 팀원이 develop 에 올린 변경을 and so on.
const QString kBringInTail =
    u" 에 올린 변경을 지금 내 작업 브랜치에 반영: fetch 후 rebase 또는 merge, 충돌 해결, 테스트. 커밋 안 된 변경이 있으면 어떻게 할지 먼저 나에게 물을 것. push 는 내 승인 뒤"_s;
const QString kOverlapTail = u" 이 지금 내 작업과 겹치는 파일·충돌 가능성이 있는지 확인하고 정리"_s;
const QString kInspectTail =
    u" 브랜치를 기본 브랜치와 비교해 무엇을 하는 작업인지, 내 작업과 겹치는지 정리"_s;
const QString kFixIssue =
    u"이 이슈를 처리: 재현·원인 확인 후 새 브랜치에서 수정·테스트·커밋. push·PR 은 내 승인 뒤"_s;
const QString kPlanOnly = u"재현 방법·원인·수정 계획만 정리 (코드는 아직 고치지 않음)"_s;
const QString kReplyDraft = u"댓글·리뷰에 대한 답글 초안만 작성 (게시는 내 승인 뒤)"_s;
const QString kCarryOn = u"이 알림을 확인하고 하던 작업에 이어서 대응"_s;
const QString kSumUp = u"무엇을 요구하는지 요약하고 대응안만 제시"_s;

// The path, issues or pull, is what tells the two apart. A comment with pullURL is also offered
// the review scenario, while one with issueURL is not.
const QString issueURL = u"https://github.com/acme/web/issues/4"_s;
const QString pullURL = u"https://github.com/acme/web/pull/5"_s;

// By default an item sits on an issue and has neither title nor status. status is a list of rows,
// each a list of cells.
Item item(const QString& kind, const QString& url = issueURL, const Opt<QString>& title = {},
          const Opt<QList<QList<QString>>>& status = {}) {
    Item i;
    i.key = u"k"_s;
    i.kind = kind;
    i.repo = u"acme/web"_s;
    i.url = url;
    i.title = title;
    i.status = status;
    return i;
}

// Keeps the order, so comparing the result checks the sequence of the scenarios as well as their
// presence.
QStringList titles(const QList<Scenario>& list) {
    QStringList out;
    for (const Scenario& s : list)
        out << s.first;
    return out;
}

TEST(Scenarios, KindTable) {
    // Ends the list in each case of the table. A kind with no scenarios of its own, such as 릴리스,
    // gets just these two.
    const QStringList tail{u"하던 일에 이어서"_s, u"요약·대응안만"_s};
    const QList<QList<QString>> failing{{u"CI 실패"_s, u"red"_s}};
    // For a push, the branch before " 에 커밋" decides: main offers to bring the change in, while
    // feat/x or a missing title offers a look at the branch. A PR with a failing status gets the
    // CI fix ahead of its usual list. An issue or assignment with a pull request URL is handled as
    // a pull request, not as an issue to fix.
    const struct {
        Item item;
        QStringList titles;
    } cases[] = {
        {item(u"리뷰 요청"_s, pullURL), QStringList{u"PR 리뷰"_s, u"PR 받아서 테스트"_s} + tail},
        {item(u"PR"_s, pullURL),
         QStringList{u"PR 리뷰"_s, u"PR 받아서 테스트"_s, u"내 작업과 겹치는지"_s} + tail},
        {item(u"PR"_s, pullURL, u"Fix"_s, failing),
         QStringList{u"CI 실패 고치기"_s, u"PR 리뷰"_s, u"PR 받아서 테스트"_s,
                     u"내 작업과 겹치는지"_s} +
             tail},
        {item(u"push"_s, pullURL, u"main 에 커밋 3개"_s),
         QStringList{u"내 브랜치에 반영"_s, u"내 작업과 겹치는지"_s} + tail},
        {item(u"push"_s, pullURL, u"feat/x 에 커밋 3개"_s),
         QStringList{u"브랜치 살펴보기"_s, u"내 작업과 겹치는지"_s} + tail},
        {item(u"push"_s), QStringList{u"브랜치 살펴보기"_s, u"내 작업과 겹치는지"_s} + tail},
        {item(u"브랜치"_s), QStringList{u"브랜치 살펴보기"_s} + tail},
        {item(u"배정"_s), QStringList{u"이슈 고치기"_s, u"원인·계획만"_s} + tail},
        {item(u"이슈"_s, pullURL), QStringList{u"요청 반영해 고치기"_s, u"PR 리뷰"_s} + tail},
        {item(u"댓글"_s), QStringList{u"요청 반영해 고치기"_s, u"답글 초안"_s} + tail},
        {item(u"댓글"_s, pullURL),
         QStringList{u"요청 반영해 고치기"_s, u"답글 초안"_s, u"PR 리뷰"_s} + tail},
        {item(u"멘션"_s), QStringList{u"요청 반영해 고치기"_s, u"답글 초안"_s} + tail},
        {item(u"팀 멘션"_s), QStringList{u"요청 반영해 고치기"_s, u"답글 초안"_s} + tail},
        {item(u"내 글에 활동"_s, pullURL),
         QStringList{u"요청 반영해 고치기"_s, u"답글 초안"_s, u"PR 리뷰"_s} + tail},
        {item(u"리뷰"_s), QStringList{u"요청 반영해 고치기"_s, u"답글 초안"_s} + tail},
        {item(u"릴리스"_s), tail},
        {item(u"pr"_s, pullURL), tail}, // kinds compare exactly
        {item(u"CI 알림"_s), QStringList{u"CI 실패 고치기"_s} + tail},
        {item(u"보안 알림"_s, issueURL, u"검사 실패함"_s), QStringList{u"CI 실패 고치기"_s} + tail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titles(scenarios(c.item)), c.titles)
            << c.item.kind.toStdString() << " " << c.item.title.value_or(u"-"_s).toStdString();
}

TEST(Scenarios, CIFailureLooksAtFirstCellsOnly) {
    // Each row is looked at, but only its first cell, and the word may stand anywhere in it. In
    // the second case 통과 passes and 2개 실패 in the next row makes it true, although that row has no
    // colour cell.
    const struct {
        QList<QList<QString>> status;
        bool failing;
    } cases[] = {
        {{{u"검사 실패"_s, u"red"_s}}, true},
        {{{u"통과"_s, u"green"_s}, {u"2개 실패"_s}}, true},
        {{{u"통과"_s, u"실패"_s}}, false}, // later cells are not looked at
        {{{}, {u"통과"_s}}, false},        // a row without cells
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(showsCIFailure(item(u"PR"_s, pullURL, u"Fix"_s, c.status)), c.failing);
}

TEST(Scenarios, Instructions) {
    // Where a text names a branch, the expected instruction is a subject plus a Tail constant. The
    // same title can carry different subjects: the overlap check says 팀원의 develop 변경 for a push to
    // develop, but 팀원의 변경 when no branch is known.
    const struct {
        Item item;
        QString title;
        QString instruction;
    } cases[] = {
        {item(u"PR"_s, pullURL), u"PR 리뷰"_s, kReview},
        {item(u"PR"_s, pullURL), u"PR 받아서 테스트"_s, kTest},
        {item(u"PR"_s, pullURL), u"내 작업과 겹치는지"_s, u"팀원의 변경"_s + kOverlapTail},
        {item(u"CI"_s), u"CI 실패 고치기"_s, kCIFix},
        {item(u"배정"_s, pullURL), u"요청 반영해 고치기"_s, u"이 PR"_s + kApplyTail},
        {item(u"댓글"_s), u"요청 반영해 고치기"_s, u"이 글"_s + kApplyTail},
        {item(u"push"_s, pullURL, u"develop 에 커밋 2개"_s), u"내 브랜치에 반영"_s,
         u"팀원이 develop"_s + kBringInTail},
        {item(u"push"_s, pullURL, u"develop 에 커밋 2개"_s), u"내 작업과 겹치는지"_s,
         u"팀원의 develop 변경"_s + kOverlapTail},
        {item(u"push"_s, pullURL, u"trunk"_s), u"내 브랜치에 반영"_s,
         u"팀원이 trunk"_s + kBringInTail}, // no " 에 커밋": the whole title
        {item(u"push"_s), u"브랜치 살펴보기"_s, u"팀원의 "_s + kInspectTail},
        {item(u"push"_s), u"내 작업과 겹치는지"_s, u"팀원의 변경"_s + kOverlapTail},
        {item(u"브랜치"_s, issueURL, u"브랜치 만듦: feat/login"_s), u"브랜치 살펴보기"_s,
         u"팀원의 feat/login"_s + kInspectTail},
        {item(u"이슈"_s), u"이슈 고치기"_s, kFixIssue},
        {item(u"이슈"_s), u"원인·계획만"_s, kPlanOnly},
        {item(u"멘션"_s), u"답글 초안"_s, kReplyDraft},
        {item(u"기타"_s), u"하던 일에 이어서"_s, kCarryOn},
        {item(u"기타"_s), u"요약·대응안만"_s, kSumUp},
    };
    for (const auto& c : cases) {
        const QList<Scenario> list = scenarios(c.item);
        // Looked up by title because the position of a scenario varies with the kind: 내 작업과 겹치는지
        // is third for a PR and second for a push.
        const auto it = std::find_if(list.cbegin(), list.cend(),
                                     [&](const Scenario& s) { return s.first == c.title; });
        // Must stop the test, as the next line would otherwise dereference the end iterator.
        ASSERT_NE(it, list.cend()) << c.title.toStdString();
        EXPECT_EQ(it->second, c.instruction) << c.title.toStdString();
    }
    // Nothing before " 에 커밋": an empty branch.
    EXPECT_EQ(scenarioBranch(item(u"push"_s, pullURL, u" 에 커밋"_s)), u""_s);
}

// The payload carries titles and instructions in the interface language.
TEST(Scenarios, EveryTextHasItsEnglish) {
    I18n::reset(true, std::nullopt);
    const QList<QList<QString>> failing{{u"CI 실패"_s, u"red"_s}};
    // The mix of kinds, URLs and titles is what brings out the different texts. A new scenario is
    // covered only if one of these items yields it. The branch names are in Latin letters, so
    // Hangul in a result means that some part was not translated.
    const Item items[] = {
        item(u"리뷰 요청"_s, pullURL, u"x"_s, failing),
        item(u"PR"_s, pullURL),
        item(u"push"_s, pullURL, u"main 에 커밋 1개"_s),
        item(u"push"_s, pullURL, u"feat/x 에 커밋 1개"_s),
        item(u"push"_s),
        item(u"브랜치"_s, issueURL, u"브랜치 만듦: feat/y"_s),
        item(u"브랜치"_s),
        item(u"이슈"_s),
        item(u"배정"_s, pullURL),
        item(u"댓글"_s),
        item(u"리뷰"_s, pullURL),
    };
    for (const Item& i : items) {
        for (const Scenario& s : scenarios(i)) {
            EXPECT_FALSE(I18n::hasHangul(T(s.first))) << s.first.toStdString();
            // Instructions with a branch filled in, such as the one for main, must translate too,
            // not just the fixed texts.
            EXPECT_FALSE(I18n::hasHangul(T(s.second))) << s.second.toStdString();
        }
    }
    HandoffTarget resume;
    resume.kind = 1;
    resume.name = u"old"_s;
    HandoffTarget fresh;
    // kind keeps its default, which the label treats as a new session. With no cwd, the note about
    // the missing folder is part of the label and is checked as well.
    fresh.name = u"새 Codex 세션"_s;
    for (const HandoffTarget& t : {resume, fresh})
        EXPECT_FALSE(I18n::hasHangul(T(targetLabel(t, builtinHarnesses()))));
    I18n::reset(false, std::nullopt);
}

TEST(Scenarios, DuplicateTitlesGo) {
    // The first row of each title stays and the order is kept. A keeps 1 and B keeps 2, while 3
    // and 5 go even though their instructions differ.
    const QList<Scenario> rows{
        {u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}, {u"A"_s, u"3"_s}, {u"C"_s, u"4"_s}, {u"B"_s, u"5"_s}};
    EXPECT_EQ(uniqueTitles(rows),
              (QList<Scenario>{{u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}, {u"C"_s, u"4"_s}}));
}

TEST(Scenarios, TargetLabels) {
    const QList<HarnessDef> catalogue = builtinHarnesses();
    HandoffTarget live;
    // Kind 0 is a running session and 1 an ended one that can be resumed; a new session is kind 2.
    live.kind = 0;
    live.name = u"web-fix"_s;
    live.harness = u"codex"_s;
    // Copied after name and harness are set, so the two differ only in busy and branch. These turn
    // 대기 into 작업 중 and add the branch at the end.
    HandoffTarget busyOnBranch = live;
    busyOnBranch.busy = true;
    busyOnBranch.branch = u"feat/x"_s;
    HandoffTarget resume;
    resume.kind = 1;
    resume.name = u"old"_s;
    HandoffTarget fresh;
    fresh.harness = u"claude"_s;
    // Reads fresh.harness, so that has to be set first; claude gives 새 Claude Code 세션.
    fresh.name = newSessionName(catalogue, fresh.harness);
    HandoffTarget freshHere = fresh;
    // A folder is the only difference from fresh, and it removes the note about the missing
    // repository folder.
    freshHere.cwd = u"/w/web"_s;
    const struct {
        HandoffTarget t;
        QString label;
    } cases[] = {
        {live, u"web-fix · Codex · 대기"_s},
        {busyOnBranch, u"web-fix · Codex · 작업 중 · feat/x"_s},
        {resume, u"old · 끝난 세션 이어 열기"_s},
        {fresh, u"새 Claude Code 세션 · 저장소 폴더 없음(작업 폴더에서)"_s},
        {freshHere, u"새 Claude Code 세션"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::shown(targetLabel(c.t, catalogue)), c.label);
}

} // namespace
} // namespace quill
