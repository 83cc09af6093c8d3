/*
 * Builds the four sheets that invite a login, change its permission, remove it from a repository
 * or cancel its invitation. Each builder returns null when it has nothing to offer, otherwise it
 * shows the window and hands a submit callback to a new FormSheet. Submit checks the picks, runs
 * gh and leaves the outcome to finishWrite; the invitation looks the account up first. Replies
 * arrive later, so callbacks hold a HostRef, a QPointer to the form and copies of the data instead
 * of raw pointers.
 */
#include "forms.h"

#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "team/access.h"
#include "team/formrun.h"
#include "team/roster.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Keeps the order of permChoices, because defaultPermIndex and permIndex select a segment by
// position.
QList<std::pair<QString, QString>> permSegments() {
    QList<std::pair<QString, QString>> out;
    for (const PermChoice& c : permChoices())
        out.append({c.label, c.perm});
    return out;
}

// The signed-in login while the window exists, else as it was at opening.
QString meNow(const HostRef<TeamHost>& ref, const QString& atOpen) {
    if (TeamHost* h = ref.get()) return h->me();
    return atOpen;
}

// Runs a one-step write and ends it through finishWrite with "team".
void runWrite(FormSheet* form, const HostRef<TeamHost>& ref, const QStringList& args,
              std::function<QString(TeamHost*)> message) {
    // The form is marked busy before the command starts. The message is passed as a function so
    // that it is worded after the reply, with the host's login at that time.
    form->busy(true, u"보내는 중…"_s);
    // QPointer becomes null if the sheet is destroyed before gh answers, so the callback is not
    // left with a dangling pointer.
    runOut(ghPath, args, std::nullopt,
           [ref, f = QPointer<FormSheet>(form), message](bool ok, const QString& out) {
               finishWrite(ref, f, ok, verbatim(out), message, Collector::Team);
           });
}

} // namespace

FormSheet* inviteForm(TeamHost* host, const Opt<QString>& login, const Opt<QString>& repo) {
    // A login given by the caller must be valid, but none at all is fine and opens the form with
    // an empty field. The test comes first so that a bad login causes no message and no collector
    // run.
    if (login && !validLogin(*login)) return nullptr;
    const Opt<QStringList> repos = adminReposOrWarn(host);
    if (!repos) return nullptr;
    // Comes after the last early return, so ensureShown is called only when a form follows.
    host->ensureShown();
    const HostRef ref(host);
    const QString me = host->me();
    const QList<FormSheet::Field> fields{
        {u"login"_s, u"GitHub 아이디"_s, login.value_or(QString()), u"예: octocat"_s, std::nullopt},
        {u"repo"_s, u"저장소 (내가 관리자인 곳)"_s, initialRepo(*repos, repo), QString(), *repos},
    };
    // The repository list is copied, so submit checks against the same list the field offers even
    // if the feed changes while the form is open.
    auto submit = [ref, me, repos = *repos](FormSheet* form, const FormSheet::Values& v) {
        const QString L = v.value(u"login"_s), R = v.value(u"repo"_s),
                      P = v.value(u"choice"_s, u"push"_s);
        // meNow is asked again at submit because the signed-in login may have changed since the
        // form opened.
        if (const Opt<QString> problem = inviteProblem(L, R, meNow(ref, me), repos)) {
            form->fail(*problem);
            return;
        }
        form->busy(true, u"아이디 확인 중…"_s);
        QPointer<FormSheet> f(form);
        // The lookup comes before the write so that a mistyped login ends in a message about the
        // account instead of a failed invitation.
        ghJSON(accountArgs(L), [ref, f, L, R, P](const Opt<QJsonDocument>& found, const QString&) {
            // A form closed while the account was looked up sends nothing.
            if (!mayWrite(ref, f)) return;
            if (!found) {
                f->fail(verbatim(L) + u" 계정을 찾을 수 없음"_s);
                return;
            }
            // The form is used without a null test of its own from here on, so the mayWrite check
            // has to stay ahead of it.
            f->busy(true, u"초대 보내는 중…"_s);
            runOut(ghPath, collaboratorArgs(R, L, P), std::nullopt,
                   [ref, f, L, R, P](bool ok, const QString& out) {
                       // The message function keeps the unprocessed output because invitedMessage
                       // tells an invitation from a permission change by whether it is empty.
                       finishWrite(
                           ref, f, ok, verbatim(out),
                           [L, R, P, out](TeamHost* h) {
                               return invitedMessage(L, R, P, out, h->me());
                           },
                           Collector::Team);
                   });
        });
    };
    auto* form = new FormSheet(
        host->sheetHost(), u"person.badge.plus"_s, Tint(SysColor::Green), u"저장소에 초대"_s,
        u"GitHub 이 초대 메일을 보냄 · 수락하면 구성원으로 보임"_s, std::nullopt, std::nullopt,
        permSegments(), fields, std::nullopt, QString(), QString(),
        u"이미 그 저장소 구성원이면 초대 대신 권한만 바뀜"_s, u"초대 보내기"_s, submit);
    form->seg()->setSelected(defaultPermIndex);
    // The draft key comes from the opening arguments, not from what is typed: login "octocat"
    // without a repository gives "invite octocat ". Forms opened for different people therefore
    // keep separate drafts.
    form->keepDraft(u"invite "_s + login.value_or(QString()) + u' ' + repo.value_or(QString()));
    return form;
}

FormSheet* permForm(TeamHost* host, const QString& login) {
    if (!validLogin(login)) return nullptr;
    // The list itself is not used. The call separates "admin list not loaded", which it reports
    // itself, from "login shares no repository", which is reported below.
    if (!adminReposOrWarn(host)) return nullptr;
    const QList<SharedRepo> shared = sharedRepos(host->snapshots().feed, login);
    if (shared.isEmpty()) {
        host->flash(verbatim(login) + u" 이 내가 관리자인 저장소에 없음 · 먼저 초대"_s);
        return nullptr;
    }
    host->ensureShown();
    const HostRef ref(host);
    const QStringList repos = repoNames(shared);
    // first() is allowed because an empty list has already returned above.
    const QList<FormSheet::Field> fields{
        {u"repo"_s, u"저장소"_s, repos.first(), QString(), repos},
    };
    auto submit = [ref, login, repos](FormSheet* form, const FormSheet::Values& v) {
        const QString R = v.value(u"repo"_s), P = v.value(u"choice"_s, u"push"_s);
        if (!repos.contains(R)) {
            form->fail(u"저장소를 골라 줘"_s);
            return;
        }
        // The arguments are those of an invitation, but the offered repositories are ones the
        // login already belongs to, so GitHub changes the permission.
        runWrite(form, ref, collaboratorArgs(R, login, P),
                 [login, R, P](TeamHost* h) { return permChangedMessage(login, R, P, h->me()); });
    };
    auto* form = new FormSheet(
        host->sheetHost(), u"key.fill"_s, Tint(SysColor::Orange), u"권한 바꾸기"_s,
        verbatim(login) + u" · 저장소별 권한"_s, std::nullopt, permLines(shared, host->me()),
        permSegments(), fields, std::nullopt, QString(), QString(),
        u"읽기 → 분류 → 쓰기 → 유지 → 관리 순으로 권한이 커짐"_s, u"권한 바꾸기"_s, submit);
    // Starts on the permission held in the first repository, which is also the one the field
    // starts on.
    form->seg()->setSelected(permIndex(shared.first().perm));
    return form;
}

FormSheet* removeForm(TeamHost* host, const QString& login) {
    if (!validLogin(login)) return nullptr;
    if (!adminReposOrWarn(host)) return nullptr;
    // Narrowed to repositories the user administers, since GitHub lets only an administrator
    // remove someone else.
    const QStringList repos = repoNames(sharedRepos(host->snapshots().feed, login));
    if (repos.isEmpty()) {
        host->flash(verbatim(login) + u" 이 내가 관리자인 저장소에 없음"_s);
        return nullptr;
    }
    host->ensureShown();
    const HostRef ref(host);
    const QList<FormSheet::Field> fields{
        {u"repo"_s, u"저장소"_s, repos.first(), QString(), repos},
    };
    // This sheet gets no permission segments, so the repository is the one value read.
    auto submit = [ref, login, repos](FormSheet* form, const FormSheet::Values& v) {
        const QString R = v.value(u"repo"_s);
        if (!repos.contains(R)) {
            form->fail(u"저장소를 골라 줘"_s);
            return;
        }
        runWrite(form, ref, removeArgs(R, login),
                 [login, R](TeamHost* h) { return removedMessage(login, R, h->me()); });
    };
    return new FormSheet(host->sheetHost(), u"person.badge.minus"_s, Tint(SysColor::Red),
                         u"저장소에서 내보내기"_s, login, std::nullopt,
                         verbatim(login) +
                             u" 의 저장소 접근 권한을 없앰. 되돌리려면 다시 초대해야 함"_s,
                         {}, fields, std::nullopt, QString(), QString(),
                         u"포크·로컬 사본은 남음 · 열린 PR 은 그대로"_s, u"내보내기"_s, submit);
}

FormSheet* cancelInviteForm(TeamHost* host, const QString& login) {
    if (!validLogin(login)) return nullptr;
    const QList<Invite> invites = invitesOf(host->snapshots().feed, login);
    // Unlike the other forms, this one returns without a message when there is nothing to cancel.
    if (invites.isEmpty()) return nullptr;
    host->ensureShown();
    const HostRef ref(host);
    QStringList lines;
    // One line per invitation in the same order, so a position in the pop-up is also an index into
    // invites.
    for (const Invite& inv : invites)
        lines.append(inviteLine(inv, host->me()));
    const QList<FormSheet::Field> fields{
        {u"inv"_s, u"초대"_s, lines.first(), QString(), lines},
    };
    auto submit = [ref, login, invites](FormSheet* form, const FormSheet::Values&) {
        // By position: the lines may be shown translated.
        const QComboBox* pop = form->pops().value(u"inv"_s);
        // A missing pop-up counts as no selection: -1 fails the range test and asks for a pick.
        const int at = pop ? pop->currentIndex() : -1;
        if (at < 0 || at >= invites.size()) {
            form->fail(u"초대를 골라 줘"_s);
            return;
        }
        // Copied so that the message function still has the repository name when the reply
        // arrives.
        const Invite inv = invites[at];
        runWrite(form, ref, cancelArgs(inv),
                 [login, inv](TeamHost* h) { return cancelledMessage(login, inv.repo, h->me()); });
    };
    return new FormSheet(host->sheetHost(), u"envelope.badge"_s, Tint(SysColor::Orange),
                         u"초대 취소"_s, login, std::nullopt, std::nullopt, {}, fields,
                         std::nullopt, QString(), QString(),
                         u"취소하면 보낸 초대 링크가 더는 열리지 않음"_s, u"초대 취소"_s, submit);
}

} // namespace quill
