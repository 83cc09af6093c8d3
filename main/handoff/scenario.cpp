/*
 * Decides which instructions fit an item and how a target reads in a menu. scenarios pairs a short
 * title with the text sent to the agent, choosing rows by the item's kind, its URL and any sign of
 * a failed check. Order matters, since the first row is the one a direct hand-off runs. The
 * helpers at the top hold the texts, most of which tell the agent to wait for approval before it
 * pushes or posts.
 */
#include "scenario.h"

#include "foundation/i18n.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

bool isPullURL(const Item& item) {
    return item.url.contains(u"/pull/"_s);
}

QString review() {
    return u"이 PR 을 리뷰: 하던 작업을 건드리지 말고 git worktree 로 PR 브랜치를 따로 받아 "
           u"diff·테스트를 확인하고, 문제점과 리뷰 의견 초안을 정리. 리뷰 게시는 내 승인 뒤"_s;
}
QString test() {
    return u"이 PR 브랜치를 git worktree 로 따로 받아 빌드·테스트를 돌리고 결과와 문제를 보고"_s;
}
QString ciFix() {
    return u"실패한 검사를 gh run view --log-failed 로 확인해 원인을 찾고, 고칠 수 있으면 고쳐서 "
           u"커밋. push 는 내 승인 뒤"_s;
}
QString applyRequests(bool pull) {
    return u"이 "_s + (pull ? u"PR"_s : u"글"_s) +
           u" 의 댓글·리뷰 요청을 하나씩 반영해 코드를 고치고 커밋. 반영 못 한 것은 이유를 정리. "
           u"push·답글 게시는 내 승인 뒤"_s;
}
QString bringIn(const QString& branch) {
    return u"팀원이 "_s + (branch.isEmpty() ? u"기본 브랜치"_s : branch) +
           u" 에 올린 변경을 지금 내 작업 브랜치에 반영: fetch 후 rebase 또는 merge, 충돌 해결, "
           u"테스트. 커밋 안 된 변경이 있으면 어떻게 할지 먼저 나에게 물을 것. push 는 내 승인 뒤"_s;
}
// An empty branch falls back to a general word, as for a PR item, whose branch scenarioBranch
// leaves empty.
QString overlap(const QString& branch) {
    return u"팀원의 "_s + (branch.isEmpty() ? u"변경"_s : branch + u" 변경"_s) +
           u" 이 지금 내 작업과 겹치는 파일·충돌 가능성이 있는지 확인하고 정리"_s;
}
QString inspect(const QString& branch) {
    return u"팀원의 "_s + branch +
           u" 브랜치를 기본 브랜치와 비교해 무엇을 하는 작업인지, 내 작업과 겹치는지 정리"_s;
}
QString fixIssue() {
    return u"이 이슈를 처리: 재현·원인 확인 후 새 브랜치에서 수정·테스트·커밋. push·PR 은 내 승인 뒤"_s;
}
QString planOnly() {
    return u"재현 방법·원인·수정 계획만 정리 (코드는 아직 고치지 않음)"_s;
}
QString replyDraft() {
    return u"댓글·리뷰에 대한 답글 초안만 작성 (게시는 내 승인 뒤)"_s;
}
QString carryOn() {
    return u"이 알림을 확인하고 하던 작업에 이어서 대응"_s;
}
QString sumUp() {
    return u"무엇을 요구하는지 요약하고 대응안만 제시"_s;
}

// An exact, case-sensitive match on the short name: "main" counts, while "Main" and "origin/main"
// do not.
bool defaultBranch(const QString& branch) {
    static const QSet<QString> names{u"main"_s, u"master"_s, u"develop"_s, u"dev"_s, u"trunk"_s};
    return names.contains(branch);
}

} // namespace

QString scenarioBranch(const Item& item) {
    const QString title = item.title.value_or(QString());
    if (item.kind == u"push"_s) {
        // A push title has the branch before this marker: "feature/x 에 커밋" gives "feature/x". A
        // title without the marker is taken whole as the branch.
        const qsizetype at = title.indexOf(u" 에 커밋"_s);
        return at < 0 ? title : title.left(at);
    }
    if (item.kind == u"브랜치"_s) {
        QString b = title;
        // remove() edits the string in place, so it works on a copy of the title.
        return b.remove(u"브랜치 만듦: "_s);
    }
    return {};
}

// Looks at the first cell of each status row, then at the title and the kind. A kind containing
// "CI" is enough by itself, whatever the status rows say.
bool showsCIFailure(const Item& item) {
    if (item.status)
        for (const QList<QString>& row : *item.status)
            if (!row.isEmpty() && row.first().contains(u"실패"_s)) return true;
    return item.title.value_or(QString()).contains(u"실패"_s) || item.kind.contains(u"CI"_s);
}

QList<Scenario> scenarios(const Item& item) {
    QList<Scenario> rows;
    // Appended before the rows of the kind, so a failing check becomes the default action for any
    // item.
    if (showsCIFailure(item)) rows.append({u"CI 실패 고치기"_s, ciFix()});
    const QString& k = item.kind;
    const bool pull = isPullURL(item);
    const QString branch = scenarioBranch(item);
    if (k == u"리뷰 요청"_s) {
        rows.append({u"PR 리뷰"_s, review()});
        rows.append({u"PR 받아서 테스트"_s, test()});
    } else if (k == u"PR"_s) {
        rows.append({u"PR 리뷰"_s, review()});
        rows.append({u"PR 받아서 테스트"_s, test()});
        rows.append({u"내 작업과 겹치는지"_s, overlap(branch)});
    } else if (k == u"push"_s) {
        // A push to a shared branch is something to bring into one's own work; a push to another
        // branch is something to look at first.
        if (defaultBranch(branch))
            rows.append({u"내 브랜치에 반영"_s, bringIn(branch)});
        else
            rows.append({u"브랜치 살펴보기"_s, inspect(branch)});
        rows.append({u"내 작업과 겹치는지"_s, overlap(branch)});
    } else if (k == u"브랜치"_s) {
        rows.append({u"브랜치 살펴보기"_s, inspect(branch)});
    } else if (k == u"배정"_s || k == u"이슈"_s) {
        // An assignment can concern a pull request or an issue, and only the URL tells them apart.
        if (pull) {
            rows.append({u"요청 반영해 고치기"_s, applyRequests(pull)});
            rows.append({u"PR 리뷰"_s, review()});
        } else {
            rows.append({u"이슈 고치기"_s, fixIssue()});
            rows.append({u"원인·계획만"_s, planOnly()});
        }
    } else if (k == u"댓글"_s || k == u"멘션"_s || k == u"팀 멘션"_s || k == u"내 글에 활동"_s ||
               k == u"리뷰"_s) {
        rows.append({u"요청 반영해 고치기"_s, applyRequests(pull)});
        rows.append({u"답글 초안"_s, replyDraft()});
        if (pull) rows.append({u"PR 리뷰"_s, review()});
    }
    // These two rows are added for every kind, known or not, and keep the list from being empty. A
    // comment on a pull request with "실패" in its title gets six rows: the CI fix, three for the
    // comment, and these.
    rows.append({u"하던 일에 이어서"_s, carryOn()});
    rows.append({u"요약·대응안만"_s, sumUp()});
    return uniqueTitles(rows);
}

QList<Scenario> uniqueTitles(const QList<Scenario>& rows) {
    QList<Scenario> out;
    QSet<QString> seen;
    for (const Scenario& s : rows) {
        // The title alone decides; a later row with the same title is dropped even if its
        // instruction differs.
        if (seen.contains(s.first)) continue;
        seen.insert(s.first);
        out.append(s);
    }
    return out;
}

// Kind 0 is a running session, 1 an ended one to reopen, and anything else a new one. User and
// harness names go through verbatim so that translating the label leaves them alone.
QString targetLabel(const HandoffTarget& t, const QList<HarnessDef>& harnesses) {
    const QString harness = verbatim(harnessNameIn(harnesses, t.harness));
    if (t.kind == 0) {
        QString s =
            verbatim(t.name) + u" · "_s + harness + u" · "_s + (t.busy ? u"작업 중"_s : u"대기"_s);
        if (t.branch) s += u" · "_s + verbatim(*t.branch);
        return s;
    }
    if (t.kind == 1) return verbatim(t.name) + u" · 끝난 세션 이어 열기"_s;
    // The name a new session is given, with the harness's own name kept.
    const QString fresh = u"새 "_s + harness + u" 세션"_s;
    // A missing folder is stated in the label, because the session then starts somewhere other
    // than the repository.
    if (!t.cwd) return fresh + u" · 저장소 폴더 없음(작업 폴더에서)"_s;
    return fresh;
}

} // namespace quill
