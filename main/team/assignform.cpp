/*
 * Hands work to a person through gh, in two ways. assignForm opens a form that creates a GitHub
 * issue with an assignee, while assignMenu lists the people an existing issue or pull request can
 * go to and passes the chosen one to confirmAssign. Both run gh asynchronously, so callbacks hold
 * the window by HostRef and the form by QPointer, and test them again before use. A successful
 * write starts the Work collector while the window exists.
 */
#include "forms.h"

#include "feed/threadref.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "team/assign.h"
#include "team/formrun.h"

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Asks before the issue or pull request goes to the person; the outcome
// shows in the footer.
void confirmAssign(const HostRef<TeamHost>& ref, const ThreadRef& thread, const Opt<QString>& title,
                   const QString& who) {
    TeamHost* host = ref.get();
    if (!host) return;
    host->ensureShown();
    const QString message = verbatim(shortRepo(thread.repo, host->me())) + u" #"_s +
                            QString::number(thread.number) + u' ' +
                            verbatim(title.value_or(QString())) +
                            u"\nGitHub 에서 담당자로 지정됨 · 닫히면 완료로 셈"_s;
    new ConfirmSheet(
        host->sheetHost(), u"checklist"_s, Tint(SysColor::Indigo),
        verbatim(who) + u" 에게 맡길까?"_s, message, u"맡기기"_s, false, [ref, thread, who] {
            // Time passes between showing the sheet and pressing its button, so the window is
            // tested again; without it no gh call is made.
            if (!ref) return;
            runOut(ghPath, assigneeArgs(thread.repo, thread.number, who), std::nullopt,
                   [ref, thread, who](bool ok, const QString& out) {
                       TeamHost* h = ref.get();
                       // The gh call has finished by now. If the window went away meanwhile, an
                       // assignment that succeeded still stands on GitHub, only without a message
                       // or a collector run.
                       if (!h) return;
                       if (!ok) {
                           h->flash(assignFailedMessage(out));
                           return;
                       }
                       h->flash(assignedMessage(who, thread.repo, thread.number, h->me()));
                       h->collect(Collector::Work);
                   });
        });
}

} // namespace

FormSheet* assignForm(TeamHost* host, const Opt<QString>& login, const Opt<QString>& repo) {
    // No login is fine, as the form then asks for the person; a login that is given must pass
    // validLogin.
    if (login && !validLogin(*login)) return nullptr;
    host->ensureShown();
    const AssignStart start =
        assignStart(host->snapshots().feed, host->me(), login, repo, host->project());
    // This return also guards start.repos.first() below, which needs a non-empty list: assignStart
    // has to give a warning whenever it finds no repository.
    if (start.warning) {
        host->flash(*start.warning);
        return nullptr;
    }
    const HostRef ref(host);
    QList<FormSheet::Field> fields;
    if (!login) fields.append({u"who"_s, u"맡을 사람"_s, start.person, QString(), start.people});
    fields.append({u"repo"_s, u"저장소"_s, start.repos.first(), QString(), start.repos});
    fields.append(
        {u"title"_s, u"할 일"_s, QString(), u"예: 결제 웹훅 재시도 넣기"_s, std::nullopt});
    fields.append({u"due"_s, u"기한 (선택)"_s, QString(), u"예: 2026-12-20"_s, std::nullopt});

    // A given login is valid, so never empty: empty means the pop-up names the person.
    const QString fixed = login.value_or(QString());
    // Everything is captured by value because submit runs long after assignForm has returned.
    // `first` is the person the form opened with, used when the values hold no "who".
    auto submit = [ref, fixed, first = start.person](FormSheet* form, const FormSheet::Values& v) {
        TeamHost* h = ref.get();
        if (!h) return;
        const QString W = fixed.isEmpty() ? v.value(u"who"_s, first) : fixed;
        const QString R = v.value(u"repo"_s), what = v.value(u"title"_s), D = v.value(u"due"_s);
        const QString me = h->me();
        // The person's repositories as the feed has them now, not at opening.
        const QStringList repos = assignableRepos(h->snapshots().feed, me, W, h->project());
        // Checked before busy(), so a rejected form keeps its values and can be corrected and sent
        // again.
        if (const Opt<QString> problem = assignProblem(W, R, what, D, repos, me)) {
            form->fail(*problem);
            return;
        }
        form->busy(true, u"이슈 만드는 중…"_s);
        runOut(ghPath, issueArgs(R, what, issueBody(D, v.value(u"body"_s)), W), std::nullopt,
               [ref, f = QPointer<FormSheet>(form), W, R](bool ok, const QString& out) {
                   finishWrite(
                       ref, f, ok, verbatim(out),
                       [W, R, out](TeamHost* h) {
                           return assignedMessage(W, R, issueNumber(out), h->me());
                       },
                       Collector::Work);
               });
    };
    auto* form = new FormSheet(
        host->sheetHost(), u"checklist"_s, Tint(SysColor::Indigo), u"업무 맡기기"_s,
        login ? verbatim(*login) + u" 에게 · GitHub 이슈로 만들고 담당자로 지정"_s
              : u"GitHub 이슈로 만들고 담당자로 지정"_s,
        std::nullopt, std::nullopt, {}, fields, u"내용 (선택)"_s, QString(),
        u"무엇을, 어디까지 하면 되는지"_s, u"이슈를 닫으면 완료로 셈 · 완료율은 10분마다 다시 셈"_s,
        u"맡기기"_s, submit);
    // The draft key joins login and repository, either possibly empty: "kim" with "acme/web" gives
    // "assign kim acme/web", so forms opened for different targets have different keys.
    form->keepDraft(u"assign "_s + login.value_or(QString()) + u' ' + repo.value_or(QString()));
    return form;
}

Opt<MenuEntry> assignMenu(TeamHost* host, const QString& url, const Opt<QString>& title) {
    const Opt<ThreadRef> thread = threadRef(url);
    if (!thread) return std::nullopt;
    const QString me = host->me();
    const QStringList people = assignCandidates(host->snapshots().feed, me, thread->repo);
    if (people.isEmpty()) return std::nullopt;
    const HostRef ref(host);
    Menu entries;
    // The "(나)" mark goes into the label only; the captured login stays bare, since it becomes the
    // gh argument.
    for (const QString& who : people)
        entries.append(menuItem(
            who == me ? verbatim(who) + u" (나)"_s : verbatim(who), std::nullopt, false, true,
            [ref, thread = *thread, title, who] { confirmAssign(ref, thread, title, who); }));
    return submenuItem(u"팀원에게 맡기기"_s, u"checklist"_s, entries);
}

} // namespace quill
