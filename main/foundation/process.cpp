/*
 * Runs child programs, opens terminals, folders and web addresses, and reads and writes files
 * through checked descriptors. Child processes go through `track()` and `launch()`, report through
 * callbacks, and delete themselves once they have ended. Terminals and desktop openers are lists
 * of candidate commands that `startFirst()` tries in order until one counts as opened. A file is
 * written to a temporary name and renamed into place. Writes that failed, or came while writes
 * were held, wait in `owed()` under their path until `retryWrites()` runs them again.
 */
#include "process.h"

#include "app.h"
#include "i18n.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Queued even when called from the main thread, so `fn` runs on a later turn of the event loop and
// not inside the caller. The application object must exist.
void onMain(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

// Bytes that are not valid UTF-8 give an empty string instead of text with replacement characters.
QString utf8OrEmpty(const QByteArray& bytes) {
    QStringDecoder dec(QStringDecoder::Utf8);
    QString s = dec.decode(bytes);
    if (dec.hasError()) return {};
    return s;
}

// Returned by reference, so `setUrlOpener()` can assign to the same function object that
// `openUrl()` calls. It is empty until then.
UrlOpener& urlOpener() {
    static UrlOpener fn;
    return fn;
}
std::function<void(const QString&)>& clipboardWriter() {
    static std::function<void(const QString&)> fn;
    return fn;
}

// Runner processes not yet deleted; each deletes itself once it has ended.
int live = 0;

} // namespace

int liveChildren() {
    return live;
}

// Counts down on `destroyed` and not on `finished`, so a process that failed to start and is
// deleted by hand is counted too. Call it once for each process.
void track(QProcess* p) {
    ++live;
    QObject::connect(p, &QObject::destroyed, [] { --live; });
}

// Blocks until the program has started or failed to. Nothing is looked up in PATH: a relative name
// is refused before the start. On false the caller still owns `p` and has to delete it.
bool launch(QProcess& p, const QString& exe, const QStringList& args) {
    p.setProgram(exe);
    p.setArguments(args);
    if (!QDir::isAbsolutePath(exe)) return false;
    p.start(QIODevice::ReadWrite);
    if (!p.waitForStarted(-1)) return false;
    // Nothing is ever sent to the child. Closing its input lets a program that reads it see the
    // end instead of waiting.
    p.closeWriteChannel();
    return true;
}

namespace {

// A child whose output nobody reads. Its QProcess is deleted only once
// the child has ended (the destructor would kill a running one) and is
// never given a parent, so no way out of the program takes it along.
QProcess* discarding() {
    auto* p = new QProcess;
    track(p);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    return p;
}

// What is opened for the user runs in a session of its own, as a detached
// start would: a Ctrl+C in the terminal we were started from, or its
// hang-up, reaches our job alone, and what was opened outlives us.
void ownSession(QProcess& p) {
    // Runs in the child between fork and exec, where only async-signal-safe calls such as
    // `setsid()` are allowed. It has to be set before `launch()` to take effect.
    p.setChildProcessModifier([] { ::setsid(); });
}

// Takes over `p`. When the start fails, `done` runs before this returns false; otherwise it is
// queued after the child has ended, whatever its exit code was.
bool runDiscarding(QProcess* p, const QString& exe, const QStringList& args,
                   std::function<void()> done) {
    if (!launch(*p, exe, args)) {
        delete p;
        if (done) done();
        return false;
    }
    QObject::connect(p, &QProcess::finished, p, [p, done] {
        // Deleted later, not at once, because the process is still delivering its own signal here.
        p->deleteLater();
        if (done) onMain(done);
    });
    return true;
}

} // namespace

bool run(const QString& exe, const QStringList& args, std::function<void()> done) {
    return runDiscarding(discarding(), exe, args, std::move(done));
}

bool runForUser(const QString& exe, const QStringList& args) {
    QProcess* p = discarding();
    ownSession(*p);
    return runDiscarding(p, exe, args, {});
}

namespace {

// Gathers the child's output and hands it over in one piece once the child has ended. `withErrors`
// mixes standard error into the text; without it that stream is discarded. A failed start returns
// false and also reaches `done`, from the event loop, with the reason as text.
bool collect(const QString& exe, const QStringList& args, const Opt<QString>& cwd, bool withErrors,
             std::function<void(bool, QString)> done) {
    auto* p = new QProcess;
    track(p);
    if (withErrors)
        p->setProcessChannelMode(QProcess::MergedChannels);
    else
        p->setStandardErrorFile(QProcess::nullDevice());
    if (cwd) p->setWorkingDirectory(*cwd);
    if (!launch(*p, exe, args)) {
        QString why = p->errorString();
        // `launch()` refuses such a path before QProcess does anything, so the process has no
        // error text of its own for this case.
        if (!QDir::isAbsolutePath(exe)) why = u"not an absolute path: "_s + exe;
        delete p;
        onMain([done, why] { done(false, why.trimmed()); });
        return false;
    }
    QObject::connect(p, &QProcess::finished, p, [p, done](int code, QProcess::ExitStatus st) {
        const QString text = utf8OrEmpty(p->readAllStandardOutput()).trimmed();
        // After a crash the exit code means nothing, so the exit status has to be normal as well.
        const bool ok = st == QProcess::NormalExit && code == 0;
        p->deleteLater();
        done(ok, text);
    });
    return true;
}

} // namespace

bool runOut(const QString& exe, const QStringList& args, const Opt<QString>& cwd,
            std::function<void(bool, QString)> done) {
    return collect(exe, args, cwd, true, std::move(done));
}

bool runStdout(const QString& exe, const QStringList& args, const Opt<QString>& cwd,
               std::function<void(bool, QString)> done) {
    return collect(exe, args, cwd, false, std::move(done));
}

// A failed command passes its output on as the message, which includes standard error because
// `runOut()` merges it. Output that is not valid JSON gives no document and an empty message.
void ghJSON(const QStringList& args, std::function<void(Opt<QJsonDocument>, QString)> done) {
    runOut(ghPath, QStringList{u"api"_s} + args, std::nullopt,
           [done](bool ok, const QString& text) {
               if (!ok) {
                   done(std::nullopt, text);
                   return;
               }
               QJsonParseError err;
               const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
               if (err.error != QJsonParseError::NoError || doc.isNull())
                   done(std::nullopt, QString());
               else
                   done(doc, QString());
           });
}

namespace {

struct TerminalForm {
    QString name;
    QStringList before; // what comes between the program and /bin/sh
};

// The order is the order of preference, since `terminalCommands()` walks the list from the top. An
// empty `before` means the shell command follows the program directly.
const QList<TerminalForm>& terminalForms() {
    static const QList<TerminalForm> forms{
        {u"x-terminal-emulator"_s, {u"-e"_s}},
        {u"gnome-terminal"_s, {u"--"_s}},
        {u"konsole"_s, {u"-e"_s}},
        {u"xfce4-terminal"_s, {u"-x"_s}},
        {u"kitty"_s, {}},
        {u"alacritty"_s, {u"-e"_s}},
        {u"foot"_s, {}},
        {u"wezterm"_s, {u"start"_s, u"--"_s}},
        {u"xterm"_s, {u"-e"_s}},
    };
    return forms;
}

QStringList formOf(const QString& program) {
    // Without a slash `lastIndexOf` gives -1, so `mid(0)` keeps the whole name; "/usr/bin/kitty"
    // becomes "kitty".
    const QString name = program.mid(program.lastIndexOf(u'/') + 1);
    for (const TerminalForm& f : terminalForms())
        if (f.name == name) return f.before;
    // A terminal we do not know: "-e" is what most of them take.
    return {u"-e"_s};
}

} // namespace

Opt<QStringList> shellWords(const QString& text) {
    QStringList words;
    QString word;
    // Kept apart from `word` being empty, so that a pair of quotes with nothing between them still
    // makes an empty word.
    bool inWord = false;
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            if (++i == text.size()) return std::nullopt;
            // A backslash before a line feed joins the lines.
            if (text[i] != u'\n') {
                word += text[i];
                inWord = true;
            }
            continue;
        }
        if (c == u'\'') {
            const qsizetype end = text.indexOf(u'\'', i + 1);
            if (end < 0) return std::nullopt;
            word += text.mid(i + 1, end - i - 1);
            inWord = true;
            // Leaves the index on the closing quote for the loop to step past. The word stays
            // open, so `'a'b` reads as "ab".
            i = end;
            continue;
        }
        if (c == u'"') {
            inWord = true;
            for (++i;; ++i) {
                if (i == text.size()) return std::nullopt;
                if (text[i] == u'"') break;
                // Inside double quotes a backslash escapes only these.
                if (text[i] == u'\\' && i + 1 < text.size() &&
                    QStringView(u"$`\"\\\n").contains(text[i + 1])) {
                    // An escaped line feed vanishes together with its backslash. Before a
                    // character outside the set the backslash is ordinary text, so `"\n"` typed as
                    // two characters keeps both.
                    if (text[++i] != u'\n') word += text[i];
                    continue;
                }
                word += text[i];
            }
            continue;
        }
        if (isBlank(c)) {
            if (inWord) words << std::exchange(word, QString());
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    if (inWord) words << word;
    return words;
}

// Lists the commands to try, the terminal named by `terminalVar` first and then the known ones
// that `find` locates. "alacritty -o font.size=14" becomes the program's path, `-o`,
// `font.size=14`, `-e`, `/bin/sh`, `-c` and the command.
QList<QStringList> terminalCommands(const QString& command, const QString& terminalVar,
                                    const ProgramFinder& find) {
    QList<QStringList> out;
    QStringList seen;
    const auto add = [&](const Opt<QString>& program, const QStringList& own) {
        // Compared by program alone, so a terminal already listed with the user's own options is
        // not tried again without them.
        if (!program || seen.contains(*program)) return;
        seen << *program;
        out << QStringList{*program} + own + formOf(*program) +
                   QStringList{u"/bin/sh"_s, u"-c"_s, command};
    };
    // $TERMINAL may carry the terminal's own options ("alacritty -o
    // font.size=14"), written as a shell would take them.
    if (const Opt<QStringList> words = shellWords(terminalVar); words && !words->isEmpty()) {
        const QString& program = words->first();
        add(program.startsWith(u'/')
                ? (executableFile(program) ? Opt<QString>(program) : std::nullopt)
                : find(program),
            words->mid(1));
    }
    for (const TerminalForm& f : terminalForms())
        add(find(f.name), {});
    return out;
}

QList<QStringList> terminalCommands(const QString& command) {
    return terminalCommands(command, qEnvironmentVariable("TERMINAL"), findExecutable);
}

namespace {

// Tries the rest, `so` holding what was tried before them.
void tryTerminals(QList<QStringList> rest, TerminalStart so,
                  std::function<void(const TerminalStart&)> done, int waitMs) {
    // The loop moves on only when a program can't be started. Once one runs, the function returns
    // and the handlers below decide, calling it again with the rest if that terminal fails.
    while (!rest.isEmpty()) {
        QStringList cmd = rest.takeFirst();
        const QString exe = cmd.takeFirst();
        // Noted before the start, so the names handed to `done` include programs that never ran.
        so.tried << lastComponent(exe);
        QProcess* p = discarding();
        ownSession(*p);
        if (!launch(*p, exe, cmd)) {
            delete p;
            continue;
        }
        // Whichever comes first, its end or the end of the wait, decides.
        auto decided = std::make_shared<bool>(false);
        // An exit with code 0 within the wait counts as opened, since some terminals hand over to
        // a running instance and leave. Another code or a crash goes on to the rest. After the
        // wait the exit only deletes the process.
        QObject::connect(p, &QProcess::finished, p,
                         [p, decided, rest, so, done, waitMs](int code, QProcess::ExitStatus st) {
                             p->deleteLater();
                             if (std::exchange(*decided, true)) return;
                             if (st == QProcess::NormalExit && code == 0)
                                 done({true, so.tried});
                             else
                                 tryTerminals(rest, so, done, waitMs);
                         });
        // Still running at the end of the wait counts as opened. With `p` as its context the timer
        // goes away together with the process.
        QTimer::singleShot(std::max(0, waitMs), p, [decided, so, done] {
            if (!std::exchange(*decided, true)) done({true, so.tried});
        });
        return;
    }
    // Reached when the list is empty or no remaining program could be started. It is queued, so
    // `done` doesn't run inside the call that began the search.
    onMain([so, done] { done(so); });
}

} // namespace

void startFirst(const QList<QStringList>& commands, std::function<void(const TerminalStart&)> done,
                int waitMs) {
    tryTerminals(commands, {}, std::move(done), waitMs);
}

// Builds shell code that keeps the window open after a failure until Enter is pressed. `line` goes
// in unquoted and is followed by "; }", so it must not end in a semicolon or an ampersand.
QString heldOnFailure(const QString& line) {
    // The braces make the `||` apply to the whole line, judged by its last status. The message is
    // an argument to `%s`, so a percent sign in it is not read as a format.
    return u"{ "_s + line + u"; } || { printf '\\n%s ' "_s +
           shq(I18n::t(u"실패함 · Enter 키를 누르면 창을 닫음"_s)) + u"; read -r _; }"_s;
}

namespace {
std::function<bool(const QString&)>& terminalStarter() {
    static std::function<bool(const QString&)> fn;
    return fn;
}
} // namespace

void terminal(const QString& command, std::function<void(const TerminalStart&)> done) {
    // An installed starter replaces the search altogether, and `done` then runs before this
    // returns, with no names tried.
    if (terminalStarter()) {
        done({terminalStarter()(command), {}});
        return;
    }
    startFirst(terminalCommands(command), std::move(done));
}

void setTerminalStarter(std::function<bool(const QString&)> starter) {
    terminalStarter() = std::move(starter);
}

// Quotes text as one POSIX shell word. A single quote can't be escaped inside single quotes, so
// each one closes the quoting, adds an escaped quote and opens it again: `it's` becomes
// `'it'\''s'`. Empty text becomes a pair of quotes.
QString shq(const QString& text) {
    QString s = text;
    s.replace(u'\'', u"'\\''"_s);
    return u'\'' + s + u'\'';
}

bool executableFile(const QString& path) {
    const QFileInfo fi(path);
    // Folders usually carry the execute bit too, hence the check for a file. Both checks follow
    // links.
    return fi.isFile() && fi.isExecutable();
}

QStringList searchFolders() {
    // This process's PATH is already the children's once set up at start;
    // ordering it again changes nothing then.
    Opt<QString> path;
    // An unset PATH goes on as none, which keeps it distinct from one that is set but empty.
    if (qEnvironmentVariableIsSet("PATH")) path = qEnvironmentVariable("PATH");
    return childFolders(home, path);
}

Opt<QString> findExecutable(const QString& name) {
    // Bare names only: a slash would let the name reach outside the folders searched.
    if (name.isEmpty() || name.contains(u'/')) return std::nullopt;
    for (const QString& d : searchFolders()) {
        const QString path = d + u'/' + name;
        if (executableFile(path)) return path;
    }
    return std::nullopt;
}

// Accepts https with a host and nothing else. Strict mode makes a malformed address invalid
// instead of repairing it.
bool webAddressOK(const Opt<QString>& address) {
    if (!address) return false;
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid()) return false;
    return url.scheme().toLower() == u"https"_s && !url.host().isEmpty();
}

namespace {

// The answer reaches the caller once, from the event loop, whenever and
// however often the opener gives it.
void openUrl(const QUrl& url, std::function<void(bool)> done) {
    // Shared because the opener may copy the callback; all copies then see the same flag, and the
    // first answer wins.
    auto answered = std::make_shared<bool>(false);
    auto answer = [done = std::move(done), answered](bool opened) {
        if (std::exchange(*answered, true) || !done) return;
        onMain([done, opened] { done(opened); });
    };
    if (urlOpener())
        urlOpener()(url, answer);
    else
        answer(false);
}

} // namespace

void openWeb(const Opt<QString>& address, std::function<void(WebOpen)> done) {
    // A refused address never reaches the opener. `Refused` still comes from the event loop, as
    // the other two results do.
    if (!webAddressOK(address)) {
        if (done) onMain([done] { done(WebOpen::Refused); });
        return;
    }
    openUrl(QUrl(*address, QUrl::StrictMode), [done](bool opened) {
        if (done) done(opened ? WebOpen::Opened : WebOpen::Failed);
    });
}

QString webOpenFailedText(const QString& address) {
    // The footer has one line: the address as a person reads it, without
    // its scheme, GitHub's host or a place in the page.
    const QUrl url(address, QUrl::StrictMode);
    QString shown = address;
    if (url.isValid() && !url.host().isEmpty()) {
        const QString host = url.host().compare(githubHost(), Qt::CaseInsensitive) == 0
                                 ? QString()
                                 : url.host() + u'/';
        // `mid(1)` drops the path's leading slash: "/a/b/" ends up as "a/b" on GitHub's host, and
        // as "h/a/b" on a host named h.
        shown = host + url.path().mid(1);
        if (url.hasQuery()) shown += u'?' + url.query();
        if (shown.endsWith(u'/')) shown.chop(1);
        // GitHub's host with no path beyond "/" leaves nothing to show, so the host itself stands
        // in.
        if (shown.isEmpty()) shown = url.host();
    }
    return u"웹 브라우저로 열지 못함 · "_s + verbatim(shown);
}

void openLocalFolder(const QString& dir, std::function<void(bool)> done) {
    openUrl(QUrl::fromLocalFile(dir), std::move(done));
}

// Lists the commands that may open the address, in the order to try them: `xdg-open`, the entries
// of `browserVar`, then `x-www-browser`. The address is a separate argument and passes through no
// shell.
QList<QStringList> openerCommands(const QUrl& url, const QString& browserVar,
                                  const ProgramFinder& find) {
    const QString address = url.toString(QUrl::FullyEncoded);
    QList<QStringList> out;
    const auto add = [&](const Opt<QString>& program, const QStringList& args) {
        if (!program) return;
        const QStringList cmd = QStringList{*program} + args;
        // Compares whole commands, so one browser may appear twice with different options.
        if (!out.contains(cmd)) out << cmd;
    };
    add(find(u"xdg-open"_s), {address});
    // A folder is the file manager's, never a browser's.
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https"_s && scheme != u"http"_s) return out;
    // The variable is a colon-separated list, each entry written as a shell would take it. An
    // entry with broken quoting is passed over.
    for (const QString& entry : browserVar.split(u':', Qt::SkipEmptyParts)) {
        const Opt<QStringList> words = shellWords(entry);
        if (!words || words->isEmpty()) continue;
        const QString& program = words->first();
        // Stays none for a relative path such as "bin/x", and `add()` then drops the entry.
        Opt<QString> exe;
        if (program.startsWith(u'/'))
            exe = executableFile(program) ? Opt<QString>(program) : std::nullopt;
        else if (!program.contains(u'/'))
            exe = find(program);
        QStringList args = words->mid(1);
        bool placed = false;
        // "%s" marks where the address goes, even in the middle of an argument. An entry without
        // it gets the address as its last argument.
        for (QString& a : args)
            if (a.contains(u"%s"_s)) {
                a.replace(u"%s"_s, address);
                placed = true;
            }
        if (!placed) args << address;
        add(exe, args);
    }
    add(find(u"x-www-browser"_s), {address});
    return out;
}

// `answer` gets true when a command left with code 0 or was still running at the end of the wait,
// and false when none did.
void openWithDesktop(const QUrl& url, std::function<void(bool)> answer, const ProgramFinder& find) {
    startFirst(openerCommands(url, qEnvironmentVariable("BROWSER"), find),
               [answer = std::move(answer)](const TerminalStart& start) {
                   if (answer) answer(start.opened);
               });
}

void copyText(const QString& text) {
    // Does nothing until a writer has been installed.
    if (clipboardWriter()) clipboardWriter()(text);
}

void setUrlOpener(UrlOpener opener) {
    urlOpener() = std::move(opener);
}
void setClipboardWriter(std::function<void(const QString&)> writer) {
    clipboardWriter() = std::move(writer);
}

bool validLogin(const QString& text) {
    // "_" for enterprise-managed logins (name_shortcode); never first, so
    // nothing here reads as an option or a path.
    static const QRegularExpression re(u"\\A[A-Za-z0-9](?:[A-Za-z0-9_-]{0,38})\\z"_s);
    // One to 39 characters. The pattern ends in \z because $ would also match before a final line
    // feed.
    return re.match(text).hasMatch();
}

bool validBranch(const QString& text) {
    // Only characters an API path and query take unescaped.
    static const QRegularExpression re(u"\\A[A-Za-z0-9._/-]{1,200}\\z"_s);
    if (!re.match(text).hasMatch()) return false;
    // git's rules for a branch name: not an option, not HEAD, no "..", no
    // final "."; no empty part (leading, trailing or doubled "/"), none
    // starting with "." or ending in ".lock".
    if (text.startsWith(u'-') || text == u"HEAD"_s || text.contains(u".."_s) || text.endsWith(u'.'))
        return false;
    for (const QStringView part : QStringView(text).split(u'/'))
        if (part.isEmpty() || part.startsWith(u'.') || part.endsWith(u".lock")) return false;
    return true;
}

namespace {

QString errnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// The one way an outside file is opened: non-blocking, so a FIFO returns
// at once instead of waiting for a writer, and checked on the descriptor
// itself: a regular file no larger than the limit (the read enforces it
// again for a file that grows). `owned`: no link at the end, ours, and
// writable by nobody else.
int openChecked(const QString& path, bool owned, qsizetype maxBytes) {
    // `O_CLOEXEC` keeps the descriptor out of child processes started while it is open.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (owned ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) return -1;
    struct stat st {};
    bool ok =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (maxBytes < 0 || st.st_size <= maxBytes);
    // 022 are the write bits of group and others: mode 0644 passes, 0664 does not.
    if (ok && owned) ok = st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads the open descriptor to its end and closes it; none when `stop`
// says so, which is asked after each megabyte.
Opt<QByteArray> readAndClose(int fd, qsizetype maxBytes, const StopCheck& stop = {}) {
    QByteArray out;
    char buf[16384];
    int chunks = 0;
    // One byte past the limit tells a file that grew too large after it
    // was opened.
    const qsizetype cap = maxBytes < 0 ? -1 : maxBytes + 1;
    for (;;) {
        qsizetype want = qsizetype(sizeof buf);
        if (cap >= 0) want = std::min(want, cap - out.size());
        // Reached once `cap` bytes are in: a limit of 10 reads at most 11, and the size check
        // after the loop turns the eleventh into none.
        if (want == 0) break;
        const ssize_t n = ::read(fd, buf, size_t(want));
        if (n > 0) {
            out.append(buf, n);
            // 64 full buffers of 16 KiB make one megabyte. The counter moves only when there is a
            // stop check to ask.
            if (stop && ++chunks % 64 == 0 && stop()) {
                ::close(fd);
                return std::nullopt;
            }
        } else if (n == 0) {
            // A read interrupted by a signal is simply repeated; any other error discards what was
            // read so far.
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    if (maxBytes >= 0 && out.size() > maxBytes) return std::nullopt;
    return out;
}

} // namespace

// Applies the checks `readOwnedFile()` makes, without a size limit. A file that can't be opened
// counts as not owned.
bool ownedFile(const QString& path) {
    const int fd = openChecked(path, true, -1);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

namespace {
// Two versions are equal only if device, inode, size and both times agree. A file renamed into
// place shows by its inode, and the change time catches an edit whose modification time was set
// back.
FileVersion versionOf(const struct stat& st) {
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {quint64(st.st_dev), quint64(st.st_ino), ns(st.st_mtim), qint64(st.st_size),
            ns(st.st_ctim)};
}
} // namespace

Opt<FileVersion> fileVersion(const QString& path) {
    struct stat st {};
    // Describes a link itself, where `followedVersion()` describes the file it points to.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return versionOf(st);
}

Opt<FileVersion> followedVersion(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return versionOf(st);
}

Opt<QByteArray> readOwnedFile(const QString& path, qsizetype maxBytes, FileVersion* version) {
    const int fd = openChecked(path, true, maxBytes);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Taken from the open descriptor, so it belongs to the file being read even if the path is
    // replaced meanwhile. Being taken before the read, it lets a later comparison notice a change
    // made during it.
    if (version && ::fstat(fd, &st) == 0) *version = versionOf(st);
    return readAndClose(fd, maxBytes);
}

Opt<QByteArray> readRegularFile(const QString& path, qsizetype maxBytes, const StopCheck& stop) {
    // Elsewhere a negative limit means no limit; here one is required. Links are followed and any
    // owner is accepted.
    if (maxBytes < 0) return std::nullopt;
    const int fd = openChecked(path, false, maxBytes);
    if (fd < 0) return std::nullopt;
    return readAndClose(fd, maxBytes, stop);
}

// `write` may take only part of the bytes, so the loop goes on from `done`. A result of 0 counts
// as failure, as it would otherwise repeat forever.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Returns none on success and the error text on failure. The bytes go to a temporary file in the
// same folder, since a rename can't cross file systems, and are synced before the rename, so
// `path` holds either the old content or the whole new one. A link at `path` is replaced, not
// followed.
Opt<QString> writePrivateFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo fi(path);
    const QString dir = fi.absolutePath();
    int fd = -1;
    QByteArray tmp;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = QFile::encodeName(dir + u"/."_s + fi.fileName() + u'.' +
                                QString::number(QRandomGenerator::global()->generate64(), 36));
        // `O_EXCL` makes the open fail if the name exists. Only that failure is worth another
        // random name; any other ends the attempt at once.
        fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return errnoText(errno);
    }
    if (fd < 0) return errnoText(EEXIST);
    // The umask may have taken bits away; the file is the owner's alone either way.
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved now because the calls that follow may overwrite errno.
    int err = ok ? 0 : errno;
    // `close` can report a late write error. It counts only if nothing failed earlier, so the
    // first cause is the one returned.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.constData(), QFile::encodeName(path).constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.constData());
        return errnoText(err);
    }
    return std::nullopt;
}

namespace {
// One entry per path, so a newer write replaces the older one. The function returns true once its
// file is written.
QMap<QString, std::function<bool()>>& owed() {
    static QMap<QString, std::function<bool()>> writes;
    return writes;
}
bool held = false;
} // namespace

void holdWrites(bool hold) {
    // Ending the hold writes nothing by itself; the owed files wait for `retryWrites()`.
    held = hold;
}

bool writesHeld() {
    return held;
}

// None means written, or put off while writes are held. After a failure the write stays owed and
// the error text is returned as well.
Opt<QString> writeOwed(const QString& path, const QByteArray& bytes) {
    if (held) {
        oweWrite(path, [path, bytes] { return !writePrivateFile(path, bytes); });
        return std::nullopt;
    }
    // Success also forgets an older write owed for this path, which a later retry would otherwise
    // put over the newer content.
    const Opt<QString> failed = writePrivateFile(path, bytes);
    if (failed)
        oweWrite(path, [path, bytes] { return !writePrivateFile(path, bytes); });
    else
        forgetOwed(path);
    return failed;
}

void oweWrite(const QString& path, std::function<bool()> again) {
    owed().insert(path, std::move(again));
}

void forgetOwed(const QString& path) {
    owed().remove(path);
}

void retryWrites() {
    if (held) return;
    // A writer may owe its file again, or forget it, from inside its retry.
    const QMap<QString, std::function<bool()>> writes = std::exchange(owed(), {});
    // A failed write is owed again unless its retry has already left a newer one for the path.
    // Each gets one try per call, as additions go into the emptied map.
    for (auto it = writes.cbegin(); it != writes.cend(); ++it)
        if (!it.value()() && !owed().contains(it.key())) owed().insert(it.key(), it.value());
}

QStringList owedWrites() {
    return owed().keys();
}

Opt<QDateTime> mtime(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    // Cuts nanoseconds down to whole milliseconds: 123456789 adds 123.
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QString shortRepo(const QString& repo) {
    return shortRepo(repo, meLogin());
}

QString shortRepo(const QString& repo, const QString& me) {
    const QStringList parts = repo.split(u'/', Qt::SkipEmptyParts);
    // With `me` as "ann", "ann/tool" becomes "tool" and "bob/tool" stays whole. An empty `me`
    // shortens any two-part name.
    if (parts.size() == 2 && (me.isEmpty() || parts[0] == me)) return parts[1];
    return repo;
}

QString tilde(const QString& path) {
    const QString h = home.isEmpty() ? QDir::homePath() : home;
    if (h.isEmpty() || h == u"/"_s) return path;
    if (path == h) return u"~"_s;
    // The added slash keeps a home of "/h/a" from matching "/h/ab".
    if (path.startsWith(h + u'/')) return u'~' + path.mid(h.size());
    return path;
}

// Ignores trailing slashes: in "/a/b//" `end` moves back to 4, the slash before it is at 2, and
// "b" is left. The path "/" gives an empty string.
QString lastComponent(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == u'/')
        --end;
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

} // namespace quill
