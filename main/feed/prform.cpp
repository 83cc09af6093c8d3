/*
 * Prepares, shows and sends the form that creates a pull request from a local folder. composePR
 * asks git in turn for the base branch, the current branch and the commits between them, each
 * answer starting the next lookup, and then calls openPRForm. Sending pushes first and runs gh
 * only if that worked. The functions that build arguments and read output run nothing themselves;
 * each lookup pairs one that asks with one that reads, so a changed git format has to be changed
 * in both. The window is held weakly throughout.
 */
#include "prform.h"

#include "feed/threadref.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "kit/formsheet.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Walks back from the end past blank lines: "one\ntwo \n\n" gives "two", and a text of blank lines
// gives an empty string.
QString lastLine(const QString& text) {
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = lines.size(); i-- > 0;)
        if (!lines[i].trimmed().isEmpty()) return lines[i].trimmed();
    return {};
}

// Sends: push, then create; the form stays open with the output on failure.
void sendPR(FormSheet* form, const FormSheet::Values& v, const HostRef<LocalHost>& ref,
            const QString& dir, const QString& repo, const QString& branch,
            const QString& openedBase, const PREnv& env) {
    const QString title = v.value(u"title"_s);
    if (title.isEmpty()) {
        form->fail(u"제목을 적어 줘"_s);
        return;
    }
    // An emptied base field means the branch the form was opened with, so gh always gets an
    // explicit base.
    const QString field = v.value(u"base"_s);
    const QString base = field.isEmpty() ? openedBase : field;
    // The arguments are fixed before the push starts, so edits made to the form while it runs do
    // not reach the pull request.
    const QStringList create = prCreateArgs(repo, branch, base, title, v.value(u"body"_s),
                                            v.value(u"choice"_s) == u"draft"_s);
    form->busy(true, u"push 하는 중…"_s);
    const QPointer<FormSheet> f(form);
    runOut(env.git, pushArgs(dir), std::nullopt, [f, ref, dir, create, env](bool ok, QString out) {
        // A form closed while pushing is a change of mind: no pull request.
        if (!f) return;
        if (!ok) {
            f->fail(u"push 실패: "_s + verbatim(out));
            return;
        }
        f->busy(true, u"PR 만드는 중…"_s);
        runOut(env.gh, create, dir, [f, ref](bool created, QString output) {
            if (!created) {
                if (f) f->fail(verbatim(output));
                return;
            }
            // The pull request exists from here on, so unlike after the push a closed form no
            // longer stops anything: the message, the browser and the collector still follow.
            if (f) f->close(CloseReason::Done);
            const QString address = createdAddress(output);
            if (LocalHost* h = ref.get()) h->flash(createdText(address));
            // A browser that opens nothing says so in place of the address.
            openWebFrom(ref.get(), address);
            if (LocalHost* h = ref.get()) h->collect(Collector::Gh);
        });
    });
}

} // namespace

// Sets gh and me only; git keeps the value a fresh PREnv has.
PREnv PREnv::current() {
    PREnv e;
    e.gh = ghPath;
    e.me = meLogin();
    return e;
}

// Prints the short name of the branch origin's HEAD points to, such as origin/main, which is the
// form baseFrom expects.
QStringList baseLookupArgs(const QString& dir) {
    return {u"-C"_s, dir, u"symbolic-ref"_s, u"--short"_s, u"refs/remotes/origin/HEAD"_s};
}

// A symbolic ref can point to a branch that is gone, so its target is checked on its own. For
// origin/main this verifies refs/remotes/origin/main^{commit}; quiet mode leaves the answer to the
// exit status.
QStringList baseCheckArgs(const QString& dir, const PRBase& base) {
    return {u"-C"_s,       dir,          u"rev-parse"_s,
            u"--verify"_s, u"--quiet"_s, u"refs/remotes/"_s + base.ref + u"^{commit}"_s};
}

// Patterns that match nothing are simply not listed, so one call shows which candidates exist.
// Full ref names keep a local main apart from origin's main.
QStringList baseFallbackArgs(const QString& dir) {
    return {u"-C"_s,
            dir,
            u"for-each-ref"_s,
            u"--format=%(refname)"_s,
            u"refs/remotes/origin"_s,
            u"refs/heads/main"_s,
            u"refs/heads/master"_s};
}

// On a detached HEAD this prints the word HEAD, which branchFrom treats as no branch.
QStringList headLookupArgs(const QString& dir) {
    return {u"-C"_s, dir, u"rev-parse"_s, u"--abbrev-ref"_s, u"HEAD"_s};
}

// Lists the commits that HEAD has and the base lacks, newest first, each as "- " and its subject.
// textFrom relies on both the order and the two-character prefix.
QStringList logLookupArgs(const QString& dir, const PRBase& base) {
    return {u"-C"_s, dir, u"log"_s, u"--format=- %s"_s, base.ref + u"..HEAD"_s};
}

// Pushes the branch checked out in the folder to the same name on origin and makes that its
// upstream.
QStringList pushArgs(const QString& dir) {
    return {u"-C"_s, dir, u"push"_s, u"-u"_s, u"origin"_s, u"HEAD"_s};
}

QStringList prCreateArgs(const QString& repo, const QString& branch, const QString& base,
                         const QString& title, const QString& body, bool draft) {
    QStringList args{u"pr"_s,     u"create"_s, u"--repo"_s,  repo,  u"--head"_s, branch,
                     u"--base"_s, base,        u"--title"_s, title, u"--body"_s, body};
    if (draft) args << u"--draft"_s;
    return args;
}

// Splits "origin/main" into the name main, which gh takes as base, and the ref origin/main, which
// git log counts from. A bare "origin/" or any other text gives none.
Opt<PRBase> baseFrom(const QString& output) {
    const QString prefix = u"origin/"_s;
    if (output.startsWith(prefix) && output.size() > prefix.size())
        return PRBase{output.mid(prefix.size()), output};
    return std::nullopt;
}

// Picks a base in falling order of certainty: main or master on origin, then origin's only branch,
// then a local main or master. With just develop on origin the result is develop; with dev and
// test there and a local master it is master.
PRBase fallbackBaseFrom(const QString& output) {
    const QString remote = u"refs/remotes/origin/"_s;
    QStringList origin;
    bool localMain = false, localMaster = false;
    for (const QString& ref : output.split(u'\n')) {
        // origin's HEAD is a pointer, not a branch; counted as one it would spoil the test for a
        // single branch below.
        if (ref.startsWith(remote) && ref.size() > remote.size() && ref != remote + u"HEAD"_s)
            origin << ref.mid(remote.size());
        localMain |= ref == u"refs/heads/main"_s;
        localMaster |= ref == u"refs/heads/master"_s;
    }
    const auto onOrigin = [](const QString& name) { return PRBase{name, u"origin/"_s + name}; };
    for (const QString& usual : {u"main"_s, u"master"_s})
        if (origin.contains(usual)) return onOrigin(usual);
    if (origin.size() == 1) return onOrigin(origin.first());
    // Origin has nothing to go by (not pushed yet, or only other branches):
    // the local names, the commits counted from the local branch.
    if (localMain) return {u"main"_s, u"main"_s};
    if (localMaster) return {u"master"_s, u"master"_s};
    // With nothing found at all, main on origin is assumed. The log lookup may then fail, which
    // leaves title and body empty for the user to fill in.
    return onOrigin(u"main"_s);
}

QString branchFrom(const QString& output, const Opt<QString>& known) {
    // A detached HEAD names no branch, and the known one may be long gone.
    if (output == u"HEAD"_s) return {};
    // The known branch stands in only when git gave no answer, so a branch switched since then
    // wins over it.
    if (!output.isEmpty()) return output;
    return known.value_or(QString());
}

// The log runs newest first, so its last line is the oldest commit, and that becomes the title.
// From "- Fix b\n- Add a" the title is "Add a", while the body keeps both lines. Empty output
// gives both empty.
PRText textFrom(const QString& output) {
    const QString last = lastLine(output);
    return {last.mid(2), output};
}

// The repository is tested first, and composePR depends on that: it passes empty branch and base
// and still gets the repository message.
Opt<QString> prRefusal(const QString& repo, const QString& branch, const QString& base) {
    if (!threadRefRepoOK(repo)) return u"저장소 이름이 올바르지 않아 PR 을 만들 수 없음"_s;
    if (branch.isEmpty()) return u"브랜치를 모름 에서는 PR 을 만들 수 없음"_s;
    if (branch == base)
        return u"기준 브랜치("_s + verbatim(base) + u") 에서는 PR 을 만들 수 없음"_s;
    return std::nullopt;
}

// gh prints the new pull request's address last, so lines printed before it are skipped.
QString createdAddress(const QString& output) {
    return lastLine(output);
}

QString createdText(const QString& address) {
    return u"PR 을 만들었음 · "_s + verbatim(address);
}

void composePR(const QString& dir, const QString& repo, const Opt<QString>& branch,
               const QString& name, LocalHost* host, const Opt<PREnv>& env) {
    const HostRef ref(host);
    if (!ref.get()) return;
    host->ensureShown();
    // A name that cannot be passed to gh is refused before anything runs.
    if (!threadRefRepoOK(repo)) {
        // Dereferencing is fine here because prRefusal makes this same repository test first and
        // so returns a text.
        host->flash(*prRefusal(repo, QString(), QString()));
        return;
    }
    const PREnv e = env.value_or(PREnv::current());
    // Standard output only: a warning must not become the base, branch or title.
    const auto withBase = [=](const PRBase& base) {
        runStdout(e.git, headLookupArgs(dir), std::nullopt, [=](bool ok, QString out) {
            const QString head = branchFrom(ok ? out : QString(), branch);
            runStdout(e.git, logLookupArgs(dir, base), std::nullopt, [=](bool ok, QString out) {
                const PRText t = textFrom(ok ? out : QString());
                if (LocalHost* h = ref.get())
                    openPRForm(dir, repo, base.name, head, t.title, t.body, name, h, e);
            });
        });
    };
    // No remote HEAD (a remote made by a plain push), or one naming a branch
    // origin no longer has: the usual names, each only when it is there.
    const auto fallback = [=] {
        runStdout(e.git, baseFallbackArgs(dir), std::nullopt,
                  [=](bool ok, QString out) { withBase(fallbackBaseFrom(ok ? out : QString())); });
    };
    // Starts the chain. Every path ends in withBase exactly once, either with origin's own default
    // after it was verified or with the fallback choice.
    runStdout(e.git, baseLookupArgs(dir), std::nullopt, [=](bool ok, QString out) {
        const Opt<PRBase> base = baseFrom(ok ? out : QString());
        if (!base) return fallback();
        runStdout(e.git, baseCheckArgs(dir, *base), std::nullopt, [=](bool there, QString) {
            if (there) return withBase(*base);
            fallback();
        });
    });
}

FormSheet* openPRForm(const QString& dir, const QString& repo, const QString& base,
                      const QString& branch, const QString& title, const QString& body,
                      const QString& name, LocalHost* host, const Opt<PREnv>& env) {
    const HostRef ref(host);
    if (!ref.get()) return nullptr;
    // Checked here although composePR tested the repository already: the branch and base are known
    // only after the lookups, and this function can also be called directly.
    if (const Opt<QString> refusal = prRefusal(repo, branch, base)) {
        host->flash(*refusal);
        return nullptr;
    }
    const PREnv e = env.value_or(PREnv::current());
    const QList<FormSheet::Field> fields{
        {u"title"_s, u"제목"_s, title, u"PR 제목"_s, std::nullopt},
        {u"base"_s, u"기준 브랜치"_s, base, u"main"_s, std::nullopt},
    };
    auto* form = new FormSheet(
        host->sheetHost(), u"arrow.triangle.pull"_s, Tint(SysColor::Purple), u"PR 만들기"_s,
        verbatim(shortRepo(repo, e.me)) + u" · "_s + verbatim(branch) + u" → "_s + verbatim(base),
        repo, verbatim(name) + u" · "_s + verbatim(tilde(dir)),
        {{u"바로 열기"_s, u"open"_s}, {u"초안(draft)"_s, u"draft"_s}}, fields, u"본문"_s, body,
        u"변경 내용"_s,
        u"올리지 않은 커밋이 있으면 먼저 push 함 · 저장소의 PR 워크플로(Actions)가 돌 수 있음"_s,
        u"PR 만들기"_s,
        [ref, dir, repo, branch, base, e](FormSheet* f, const FormSheet::Values& v) {
            // The opening base goes along beside the form's values, to be used when its field is
            // sent empty.
            sendPR(f, v, ref, dir, repo, branch, base, e);
        });
    // Folder and branch together name the draft, so two branches of one folder keep separate
    // texts.
    form->keepDraft(u"pr "_s + dir + u' ' + branch);
    return form;
}

} // namespace quill
