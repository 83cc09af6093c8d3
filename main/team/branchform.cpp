/*
 * Opens the form that calls a member to a branch and sends the request through gh. Submitting
 * checks the input, then takes one of two paths: a review request looks up the open pull request
 * first and then writes, while push access is written at once. Both end in finishWrite, which
 * closes the form or shows the failure in it, and neither starts a collector.
 */
#include "forms.h"

#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "team/branch.h"
#include "team/formrun.h"

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Asks for the review once the branch's pull request is known.
void requestReview(const HostRef<TeamHost>& ref, const QPointer<FormSheet>& f, const QString& login,
                   const QString& repo, const QString& branch) {
    // The callbacks copy what they use, because this function returns before gh answers. The form
    // stays busy through both calls, until fail() or finishWrite ends it.
    ghJSON(pullLookupArgs(repo, branch), [=](const Opt<QJsonDocument>& value, const QString& err) {
        // A form closed during the lookup asks nobody.
        if (!mayWrite(ref, f)) return;
        const PullLookup pr = readPullLookup(value, err, branch);
        // mayWrite has just confirmed that the form is open, so `f` can be used here without
        // another test.
        if (!pr.number) {
            f->fail(pr.failure);
            return;
        }
        const qint64 n = *pr.number;
        runOut(ghPath, reviewArgs(repo, n, login), std::nullopt, [=](bool ok, const QString& out) {
            finishWrite(
                ref, f, ok, verbatim(out),
                [=](TeamHost* h) { return reviewMessage(login, repo, n, h->me()); }, std::nullopt);
        });
    });
}

} // namespace

FormSheet* branchForm(TeamHost* host, const QString& login) {
    if (!validLogin(login)) return nullptr;
    const QStringList repos = branchRepos(host->snapshots().feed, login);
    // With nothing to choose from, the team data is collected again so that a later attempt may
    // find repositories.
    if (repos.isEmpty()) {
        host->flash(u"고를 저장소가 없음 · 팀원 목록을 새로 받는 중"_s);
        host->collect(Collector::Team);
        return nullptr;
    }
    host->ensureShown();
    const HostRef ref(host);
    const QList<FormSheet::Field> fields{
        {u"repo"_s, u"저장소"_s, projectOrFirst(repos, host->project()), QString(), repos},
        {u"branch"_s, u"브랜치"_s, QString(), u"예: feat/login"_s, std::nullopt},
    };
    // `repos` is the list offered at opening, so the choice is checked against what the user saw,
    // even if the feed has changed since.
    auto submit = [ref, login, repos](FormSheet* form, const FormSheet::Values& v) {
        // Without a choice value the request is treated as a review, which changes no branch
        // protection.
        const QString R = v.value(u"repo"_s), B = v.value(u"branch"_s),
                      C = v.value(u"choice"_s, u"review"_s);
        if (const Opt<QString> problem = branchProblem(R, B, repos)) {
            form->fail(*problem);
            return;
        }
        form->busy(true, u"보내는 중…"_s);
        const QPointer<FormSheet> f(form);
        if (C == u"review"_s) {
            requestReview(ref, f, login, R, B);
            return;
        }
        // pushFailure(out) is worked out on success too, but finishWrite uses it only when the
        // call failed.
        runOut(ghPath, pushArgs(R, B, login), std::nullopt, [=](bool ok, const QString& out) {
            finishWrite(
                ref, f, ok, pushFailure(out),
                [=](TeamHost* h) { return pushMessage(login, R, B, h->me()); }, std::nullopt);
        });
    };
    auto* form = new FormSheet(
        host->sheetHost(), u"arrow.triangle.branch"_s, Tint(SysColor::Purple), u"브랜치 초대"_s,
        verbatim(login) + u" 을 브랜치 작업에 부름"_s, std::nullopt, std::nullopt,
        {{u"PR 리뷰어로 부르기"_s, u"review"_s}, {u"보호 브랜치 push 허용"_s, u"push"_s}}, fields,
        std::nullopt, QString(), QString(),
        u"리뷰어: 그 브랜치의 열린 PR 에 리뷰 요청 · push 허용: 조직 저장소의 보호 브랜치(push 제한)에서만 됨"_s,
        u"보내기"_s, submit);
    form->keepDraft(u"branch "_s + login);
    return form;
}

} // namespace quill
