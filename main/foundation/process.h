#pragma once

#include "records.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QProcess;

// Child processes and small system helpers. A child always gets an absolute
// program and an argument list; no shell stands in between.
namespace quill {

// How many processes the runner started that have not ended and gone yet.
int liveChildren();
// Counts the runner's process in liveChildren() until it is destroyed.
void track(QProcess* p);
// Starts it and waits only until exec succeeded or failed. False when the
// program is not an absolute path or could not start.
bool launch(QProcess& p, const QString& exe, const QStringList& args);

// Fire and forget; output discarded. `done` runs on the main thread when the
// child ends, or at once when it cannot start. False when it could not start.
// The child stays in our process group and session: for helpers, whose work
// is ours.
bool run(const QString& exe, const QStringList& args, std::function<void()> done = {});
// A program opened for the user (an editor, a settings program), as run
// without `done`, in a session of its own: neither a Ctrl+C nor the hang-up
// of the terminal we were started from reaches it, and our end, whichever
// way, leaves it running.
bool runForUser(const QString& exe, const QStringList& args);
// Collects standard output and error together; `done(ok, trimmed text)` on
// the main thread; ok is exit status 0. False when it could not start (done
// then gets false and the start error, as always on the main thread).
bool runOut(const QString& exe, const QStringList& args, const Opt<QString>& cwd,
            std::function<void(bool, QString)> done);
// The same with standard error discarded, for look-ups whose answer is the
// output itself: a warning never becomes part of it.
bool runStdout(const QString& exe, const QStringList& args, const Opt<QString>& cwd,
               std::function<void(bool, QString)> done);
// How a child run with a time limit ended.
enum class RunEnd { Exited, TimedOut };
struct RunResult {
    RunEnd end = RunEnd::Exited;
    // Exited by itself with status 0.
    bool ok = false;
    // Its exit status; none when it was killed or crashed.
    Opt<int> code{};
    // Standard output and error together, trimmed: the last 16 KiB of it.
    QString output{};
};
// `gh api ARGS`; the value is the parsed object or array when the command
// succeeded and printed JSON, the text the output when it failed.
void ghJSON(const QStringList& args, std::function<void(Opt<QJsonDocument>, QString)> done);

// The words a POSIX shell would make of the text, without running one and
// without expanding anything: blanks separate words, single quotes keep
// everything, double quotes keep all but a backslash before $ ` " \ or a
// line feed, a backslash outside quotes keeps the next character. None
// when a quote is left open or the text ends in a backslash.
Opt<QStringList> shellWords(const QString& text);

// The terminals tried for a shell command line, in order, each as an
// absolute program and the arguments that run /bin/sh -c LINE in a new
// window: $TERMINAL (a program and its own arguments, in shell words),
// x-terminal-emulator, then the common ones, each with its own way of
// taking a command; only those `find` finds, each once.
using ProgramFinder = std::function<Opt<QString>(const QString& name)>;
QList<QStringList> terminalCommands(const QString& command, const QString& terminalVar,
                                    const ProgramFinder& find);
QList<QStringList> terminalCommands(const QString& command);
// How long a terminal that cannot open its window has to say so by its
// exit status.
inline constexpr int terminalWaitMs = 1500;
struct TerminalStart {
    bool opened = false;
    // The programs tried, by name, in the order tried.
    QStringList tried;
};
// Tries them in turn until one opens: one that cannot start, or that ends
// with a failure (a status other than 0, a signal) within `waitMs`, gives
// way to the next. One still running then, or that ended with 0 (it handed
// the window to a server), has opened. `done` runs once, on the main
// thread, after startFirst has returned; the wait runs in the event loop.
// Each runs in a session of its own, as runForUser's program does.
void startFirst(const QList<QStringList>& commands, std::function<void(const TerminalStart&)> done,
                int waitMs = terminalWaitMs);
// Opens a shell command line in a new terminal window, as startFirst.
void terminal(const QString& command, std::function<void(const TerminalStart&)> done);
// Tests stand in for the terminals: the starter says whether one opened,
// and done hears it at once. An empty function goes back to them.
void setTerminalStarter(std::function<bool(const QString&)> starter);
// A typed line that, when it fails, leaves its window open on its output
// until Enter is pressed.
QString heldOnFailure(const QString& line);

QString shq(const QString& text);

bool executableFile(const QString& path);
// The folders searched for a program named without a path: childFolders
// for the home folder and this process's PATH, in the order children
// search them.
QStringList searchFolders();
// The first executable file of that name in searchFolders; none when the
// name holds a "/" or no folder has it.
Opt<QString> findExecutable(const QString& name);

// Only https addresses with a host are opened.
bool webAddressOK(const Opt<QString>& address);
// How an address given to openWeb fared: a browser took it, none did (none
// found, or each failed within its wait), or it is not one we open, which
// is nothing to tell anyone about.
enum class WebOpen { Opened, Failed, Refused };
// Opens such an address in the web browser. `done` hears how it went, on
// the main thread and always after openWeb has returned: a browser may take
// up to terminalWaitMs to say it failed.
void openWeb(const Opt<QString>& address, std::function<void(WebOpen)> done = {});
// That no browser opened it, the address shortened for a footer's line.
QString webOpenFailedText(const QString& address);
// Opens a local folder in the desktop's file manager; `done` hears whether
// something took it, as openWeb's does.
void openLocalFolder(const QString& dir, std::function<void(bool opened)> done = {});
void copyText(const QString& text);

// What opens an address, tried in order, each an absolute program and its
// arguments ending in the address: xdg-open; for a web address then each
// program of $BROWSER (a colon-separated list, each entry a program and its
// own arguments in shell words, "%s" marking where the address goes;
// without one it comes last), then x-www-browser. Only those `find` finds,
// each command once.
QList<QStringList> openerCommands(const QUrl& url, const QString& browserVar,
                                  const ProgramFinder& find);
// The URL opener starts opening an address and answers once it knows
// whether something took it, at once or later; an answer given before it
// returns still reaches openWeb's caller only afterwards.
using UrlOpener = std::function<void(const QUrl& url, std::function<void(bool opened)> answer)>;
// The desktop's opener: the first of openerCommands (with $BROWSER) that
// opens the address, started and judged as startFirst starts and judges
// terminals; `find` looks the programs up.
void openWithDesktop(const QUrl& url, std::function<void(bool opened)> answer,
                     const ProgramFinder& find = findExecutable);
// The GUI layer installs the real openers; without them nothing opens and
// every address counts as not opened.
void setUrlOpener(UrlOpener opener);
void setClipboardWriter(std::function<void(const QString&)> writer);

bool validLogin(const QString& text);
// A branch name git takes (git check-ref-format --branch), of ASCII
// letters, digits, ".", "_", "-" and "/" only, at most 200 of them.
bool validBranch(const QString& text);

// What tells one version of a file from the next: which file it is
// (device and inode), when it was last written, its size, and when it
// last changed: a tool can put the write time back, never the change time.
struct FileVersion {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 mtimeNs = 0;
    qint64 size = 0;
    qint64 ctimeNs = 0;
    bool operator==(const FileVersion&) const = default;
};
// The version of what is at the path itself (a link is not followed).
Opt<FileVersion> fileVersion(const QString& path);
// The version of the file a link at the path leads to, or of the file there.
Opt<FileVersion> followedVersion(const QString& path);

// A regular file, not a link, owned by us, writable by neither group nor
// others. The read variant checks and reads through the same descriptor;
// with maxBytes at 0 or more, a file holding more than that is not read.
bool ownedFile(const QString& path);
// `version`, when given, gets the version of the file read.
Opt<QByteArray> readOwnedFile(const QString& path, qsizetype maxBytes = -1,
                              FileVersion* version = nullptr);
// A regular file (a link is followed) of at most maxBytes, whoever owns
// it; a FIFO, device or folder is not opened for reading, so it cannot
// stall the caller, and a larger file is refused unread. Every file that
// others can put in our way is read through this, always with a limit: a
// negative one reads nothing. `stop` is asked after each megabyte read;
// once it says so the read ends with none.
Opt<QByteArray> readRegularFile(const QString& path, qsizetype maxBytes,
                                const StopCheck& stop = {});
// Writes all of `bytes` to the descriptor, resuming after signals; false
// when a write fails or writes nothing.
bool writeAll(int fd, const QByteArray& bytes);
// Writes `bytes` through a new 0600 file beside `path`, flushed and then
// renamed over it: a link at `path` is replaced, never followed. The error
// text on failure, when nothing was replaced.
Opt<QString> writePrivateFile(const QString& path, const QByteArray& bytes);

// Files that hold what the program uses catch up once they can: a write
// that failed (a full disk) is owed, and retryWrites(), at every tick,
// tries each owed write again until it succeeds. A file owes its latest
// write only.
// writePrivateFile, owing the bytes when it fails.
Opt<QString> writeOwed(const QString& path, const QByteArray& bytes);
// For a writer of its own: `again` writes the file anew from what the
// program holds then and says whether that worked.
void oweWrite(const QString& path, std::function<bool()> again);
// The file was written: it owes nothing any more.
void forgetOwed(const QString& path);
// Writes what is owed, unless writes are held.
void retryWrites();
// While another copy of the program may be using the same files (this one
// went on without the single-instance lock), what would be written is owed
// instead, and written once the hold ends.
void holdWrites(bool hold);
bool writesHeld();
// The paths that owe a write, sorted.
QStringList owedWrites();

Opt<QDateTime> mtime(const QString& path);
QString shortRepo(const QString& repo);
QString shortRepo(const QString& repo, const QString& me);
QString tilde(const QString& path);
// The folder's own name: trailing slashes do not make it nameless; "/" has none.
QString lastComponent(const QString& path);

} // namespace quill
