/*
 * Hands an item to a coding session by writing a private JSON file and running a script on it. The
 * target's kind decides which keys the payload carries: 0 is a running session, 1 a session to
 * resume, anything else a new one. startHandoff checks the script, writes the file and starts the
 * process, and either returns a failure text at once or reports later through its callback. When
 * the script ends, handoffFailure judges the result, and handoff turns that into a footer text,
 * marks the item read on success and brings a running session's terminal forward.
 */
#include "delivery.h"

#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/jsonwriter.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "handoff/task.h"
#include "platform/limited.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quill {

QJsonObject payload(const Item& item) {
    return encodeItem(item);
}

// Starts from the encoded item and overwrites or removes keys, so whatever the branches below
// leave alone goes along as the item had it.
QJsonObject handoffPayload(const Item& item, const Scenario& scenario, const HandoffTarget& target,
                           const QList<HarnessDef>& harnesses) {
    QJsonObject p = payload(item);
    p.insert(u"instruction"_s, T(scenario.second));
    p.insert(u"scenario"_s, T(scenario.first));
    // Must come before the branches: a running target puts its own id under the same key, and
    // without an id the key stays absent.
    p.remove(u"session"_s);
    const Opt<HarnessDef> def = harnessIn(harnesses, target.harness);
    if (target.kind == 0) {
        // The only branch that sets this key to live; liveDelivery reads it back to decide whether
        // the script owes an answer.
        p.insert(u"deliver"_s, u"live"_s);
        if (target.pid) p.insert(u"pid"_s, *target.pid);
        if (target.sid) p.insert(u"session"_s, *target.sid);
        p.insert(u"session_name"_s, target.name);
        p.insert(u"harness"_s, target.harness);
        p.insert(u"busy"_s, target.busy);
        if (target.cwd) p.insert(u"dir"_s, *target.cwd);
    } else if (target.kind == 1) {
        // A resumed session opens in its own folder or none, never the item's.
        if (target.cwd)
            p.insert(u"dir"_s, *target.cwd);
        else
            p.remove(u"dir"_s);
        if (target.sid) p.insert(u"resume"_s, *target.sid);
        p.insert(u"harness"_s, target.harness);
        if (def && def->resume) p.insert(u"cmd_resume"_s, *def->resume);
    } else {
        p.insert(u"harness"_s, target.harness);
        if (def) p.insert(u"cmd_new"_s, def->new_);
        // With no target folder, a dir key from the item stays in place, unlike for a resumed
        // session.
        if (target.cwd) p.insert(u"dir"_s, *target.cwd);
    }
    return p;
}

// A relative or empty runtime folder is passed over. "/run/user/1000/" gives
// "/run/user/1000/quillmere"; an empty one with "/tmp" and uid 1000 gives "/tmp/quillmere-1000",
// the id keeping users apart in a shared folder.
QString payloadFolderPath(const QString& runtimeDir, const QString& tempDir, uint uid) {
    if (!runtimeDir.isEmpty() && QDir::isAbsolutePath(runtimeDir))
        return QDir::cleanPath(runtimeDir) + u"/quillmere"_s;
    return QDir::cleanPath(tempDir) + u"/quillmere-"_s + QString::number(uid);
}

QString payloadFileName() {
    return u"hollisk-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
           u".json"_s;
}

namespace {

// The folder as an open descriptor, checked on that descriptor so that a
// link or another user's folder swapped in is never written into.
int openPrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    // Whether this call made the folder matters below: a new one gets its mode set, an existing
    // one must already have it. EEXIST is the one error that lets the work go on.
    const bool made = ::mkdir(path.constData(), 0700) == 0;
    if (!made && errno != EEXIST) return -1;
    // O_NOFOLLOW refuses a link as the last path component, O_DIRECTORY anything that is no
    // folder. The caller owns the returned descriptor and must close it.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
    if (ok && made)
        // Ours from this very call: the umask may have narrowed it.
        ok = ::fchmod(fd, 0700) == 0;
    else if (ok)
        ok = (st.st_mode & 07777) == 0700;
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

Opt<QString> writePayloadIn(const QString& folder, const QJsonObject& payload) {
    const QByteArray bytes = jsonText(payload);
    // Empty text counts as a failure, caught before a folder or file is made.
    if (bytes.isEmpty()) return std::nullopt;
    const int dir = openPrivateFolder(folder);
    if (dir < 0) return std::nullopt;
    const QString name = payloadFileName();
    const QByteArray encoded = QFile::encodeName(name);
    // Opened relative to the checked descriptor, not by path, so the file lands in the folder that
    // was checked. O_EXCL fails on an existing name instead of overwriting it.
    const int fd = ::openat(dir, encoded.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        ::close(dir);
        return std::nullopt;
    }
    bool ok = writeAll(fd, bytes);
    // close comes first in the expression so that it runs even after a failed write; its own error
    // counts as well, since some write errors surface only there.
    ok = ::close(fd) == 0 && ok;
    // A half-written request is worse than none.
    if (!ok) ::unlinkat(dir, encoded.constData(), 0);
    ::close(dir);
    if (!ok) return std::nullopt;
    return QDir::cleanPath(folder) + u'/' + name;
}

// The result is ignored: a file that is already gone needs nothing more.
void removePayload(const QString& path) {
    ::unlink(QFile::encodeName(path).constData());
}

Opt<QString> writePayload(const QJsonObject& payload) {
    // The uid is the same one openPrivateFolder compares the folder's owner with.
    const QString folder = payloadFolderPath(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                             QDir::tempPath(), uint(::getuid()));
    return writePayloadIn(folder, payload);
}

QString handoffScript(const QString& tools) {
    return tools + u"/hollisk.py"_s;
}

QStringList handoffScriptArgs(const QString& tools, const QString& payloadPath) {
    return {handoffScript(tools), payloadPath};
}

QString passingText(const QString& name, const QString& title) {
    return u"「"_s + verbatim(name) + u"」 세션에 넘기는 중 · "_s + title;
}

QString resumedText(const QString& name, const QString& title) {
    return u"「"_s + verbatim(name) + u"」 세션을 터미널에서 이어 열고 넘김 · "_s + title;
}

QString openedText(const QString& harnessName, const QString& title) {
    return u"새 "_s + verbatim(harnessName) + u" 세션을 열어 넘김 · "_s + title;
}

namespace {

// Expects trimmed output: empty lines are skipped, but a last line of blanks alone would still be
// taken and come back empty.
QString lastLine(const QString& output) {
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

} // namespace

QString failedText(const QString& output) {
    const QString line = lastLine(output);
    // A script that says nothing still gets a reason.
    if (line.isEmpty()) return u"넘기지 못함 · 스크립트가 답하지 않음"_s;
    // Cut by whole visible characters, at most 90, so a combined character is never split.
    return u"넘기지 못함 · "_s + verbatim(graphemeLeft(line, 90));
}

QString writeFailedText() {
    return u"넘기지 못함 · 요청 파일을 쓰지 못함"_s;
}

QString startFailedText() {
    return u"넘기지 못함 · 스크립트를 시작하지 못함"_s;
}

QString scriptMissingText(const QString& tools) {
    return u"넘기지 못함 · 스크립트가 없음: "_s + verbatim(tilde(handoffScript(tools)));
}

// Strict on purpose of the protocol: the last line must parse as a JSON object whose "how" is one
// of three exact words. Log lines before it do no harm, but any line after it hides the answer.
Opt<QString> handoffAnswer(const QString& output) {
    const QJsonDocument doc = QJsonDocument::fromJson(lastLine(output).toUtf8());
    if (!doc.isObject()) return std::nullopt;
    const QJsonValue how = doc.object().value(u"how"_s);
    if (!how.isString()) return std::nullopt;
    static const QStringList known{u"typed"_s, u"inbox"_s, u"clip"_s};
    if (!known.contains(how.toString())) return std::nullopt;
    return how.toString();
}

// No answer compares unequal to each word, so it falls through to the failure text.
QString answerText(const QString& output, const QString& name, const QString& title) {
    const Opt<QString> how = handoffAnswer(output);
    if (how == u"typed"_s) return u"「"_s + verbatim(name) + u"」 세션에 바로 넘김 · "_s + title;
    if (how == u"inbox"_s)
        return u"「"_s + verbatim(name) + u"」 작업 중 · 다음 도구 실행 때 이어서 처리 · "_s +
               title;
    if (how == u"clip"_s)
        return u"요청 한 줄을 복사함 · 「"_s + verbatim(name) + u"」 창에서 Ctrl+Shift+V·Enter"_s;
    return failedText(output);
}

bool liveDelivery(const QJsonObject& payload) {
    return payload.value(u"deliver"_s) == u"live"_s;
}

// The order of the tests is the rule. A timeout comes before the answer, so a line printed before
// the kill does not count; an answer comes before the status, so {"how": "typed"} with exit code 1
// is still a success. Exit 0 with only "done" printed succeeds for a new session but fails for a
// running one, with "done" as the reason.
Opt<QString> handoffFailure(const RunResult& end, bool live) {
    if (end.end == RunEnd::TimedOut) return taskTimedOutText();
    // What it reported it did holds, whatever status followed.
    if (handoffAnswer(end.output)) return std::nullopt;
    // Whatever it printed before a signal ended it is no reason.
    if (!end.code) return u"넘기지 못함 · 스크립트가 비정상 종료됨"_s;
    if (end.ok && !live) return std::nullopt;
    if (!lastLine(end.output).isEmpty()) return failedText(end.output);
    // The code can be read here because a run without one has already returned.
    if (*end.code != 0) return u"넘기지 못함 · 스크립트 종료 상태 "_s + QString::number(*end.code);
    // A running session's script that ends well without a word.
    return failedText(QString());
}

// A missing process id becomes 0, which is no session's process, so check the target's pid first,
// as handoff does.
Session sessionOf(const HandoffTarget& t) {
    Session s;
    s.id = t.sid;
    s.pid = t.pid.value_or(0);
    s.name = t.name;
    s.cwd = t.cwd.value_or(QString());
    s.branch = t.branch;
    return s;
}

// Leaves focus empty: unless the caller sets it, no terminal is brought forward. The interpreter
// and time limit keep their defaults.
DeliveryEnv DeliveryEnv::current() {
    DeliveryEnv env;
    env.tools = toolsDir;
    env.harnesses = allHarnesses();
    return env;
}

Opt<QString> startHandoff(const QJsonObject& payload, const QString& tools, const QString& python,
                          int limitMs,
                          std::function<void(const Opt<QString>&, const QString&)> ended) {
    // The interpreter would fail on it too, but only in its own words.
    if (!QFileInfo(handoffScript(tools)).isFile()) return scriptMissingText(tools);
    const Opt<QString> path = writePayload(payload);
    if (!path) return writeFailedText();
    // Read now, since the callback outlives the payload reference and needs just this one fact.
    const bool live = liveDelivery(payload);
    const bool started = platform::runLimited(python, handoffScriptArgs(tools, *path), limitMs,
                                              [ended, live](const RunResult& end) {
                                                  if (ended)
                                                      ended(handoffFailure(end, live), end.output);
                                              });
    if (!started) {
        // No script took the file over, so it has to be removed here.
        removePayload(*path);
        return startFailedText();
    }
    return std::nullopt;
}

void handoff(const Item& item, const Scenario& scenario, const HandoffTarget& target,
             HandoffHost* host, const DeliveryEnv& env) {
    const QJsonObject p = handoffPayload(item, scenario, target, env.harnesses);
    const QString title = scenario.first;
    const HostRef alive(host);
    const bool live = liveDelivery(p);
    // After a running session's script, whatever it did, the session's
    // terminal comes forward: to check its work or to finish it by hand.
    // Not finding it keeps what the footer says in front.
    const auto bringForward = [alive, target, focus = env.focus](const QString& said) {
        // Needs a host still there, a process to search from and a focus function; otherwise it
        // quietly does nothing.
        if (alive && target.pid && focus) focus(sessionOf(target), said);
    };
    // Used only for targets that are not running; a running one gets its text from the script's
    // answer.
    const QString done = target.kind == 1
                             ? resumedText(target.name, title)
                             : openedText(harnessNameIn(env.harnesses, target.harness), title);
    const Opt<QString> why =
        startHandoff(p, env.tools, env.python, env.limitMs,
                     [alive, host, item, target, title, done, live,
                      bringForward](const Opt<QString>& failure, const QString& output) {
                         // The script may end after the host is gone; the plain host pointer may
                         // be used only past this check.
                         if (!alive) return;
                         // For a running session, no failure means that an answer line was found,
                         // so answerText does not reach its failure text here.
                         const QString said = failure ? *failure
                                              : live  ? answerText(output, target.name, title)
                                                      : done;
                         host->flash(said);
                         // After a failure the item stays unread, so it is not lost from sight.
                         if (!failure) {
                             host->markRead(item);
                             host->render(true);
                         }
                         // After the flash, because the focus step gets the text the footer
                         // already shows.
                         if (live) bringForward(said);
                     });
    if (why) {
        host->flash(*why);
        // A script that never ran (missing, no payload file, not started)
        // leaves the session to the user as well.
        if (live) bringForward(*why);
        return;
    }
    // Said only once the script has started. Other kinds stay silent until it ends.
    if (live) host->flash(passingText(target.name, title));
}

} // namespace quill
