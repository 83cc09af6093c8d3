#pragma once

#include "colors.h"
#include "records.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// Module-wide state, set once at start-up. Everything here is a plain
// function of the home folder, the files that exist and the environment, so
// tests can set it up on a temporary home.
namespace quill {

inline QString home;
inline QString stateDir;
inline QString feedPath;
inline QString opsPath;
inline QString signalPath;
inline QString cmdPath;
inline QString winPath;
inline QString agentsPath;
inline QString harnessFile;
inline QString toolsDir;
inline QString ghPath;

// The signed-in login, from the last feed that named one.
const QString& meLogin();
void setMeLogin(const QString& login);

inline constexpr double headerH = 122;
inline constexpr double footerH = 30;
inline constexpr double minW = 240;
inline constexpr double maxW = 820;
inline constexpr double minH = 180;
inline constexpr double barH = 48;
inline constexpr double iconSide = 48;
inline constexpr double toBarH = 130;
inline constexpr double toIconW = 190;

const QStringList& tabNames();

// The host name of GitHub's web pages and of the gh sign-in.
QString githubHost();

struct PermChoice {
    QString label;
    QString perm;
};
const QList<PermChoice>& permChoices();

struct AccentChoice {
    QString label;
    Opt<SysColor> color; // none: the system accent
};
const QList<AccentChoice>& accentChoices();

const QList<SysColor>& palette();

using FileExists = std::function<bool(const QString&)>;
bool fileExists(const QString& path);

// Sets home and every path derived from it by plain concatenation.
void setupPaths(const QString& homeDir);
// The tools folder: the candidate when it holds brindlet.py, else ~/.claude/tools.
QString chooseToolsDir(const QString& candidate, const QString& homeDir,
                       const FileExists& exists = fileExists);
// The packaged tools folder beside the executable.
QString toolsCandidate(const QString& executableDir);
QString chooseGhPath(const FileExists& exists = fileExists);
// The folders ahead of the inherited PATH of every child: the user's own
// and the local install.
QStringList leadingBinFolders(const QString& homeDir);
// Where CLI installers put programs that a desktop session's PATH often
// lacks (npm, bun, cargo, the system's): after the inherited PATH, so a
// version manager's folder there (nvm, asdf, /opt) wins over them.
QStringList trailingBinFolders(const QString& homeDir);
// PATH for children, folder by folder: the leading folders, the inherited
// PATH (/usr/bin:/bin without one), then the trailing folders it lacks;
// only absolute folders without a ":", each once, in its cleaned spelling
// (no ".." above the root). Agent CLIs
// are looked for in the same order, so what is found is what runs.
QStringList childFolders(const QString& homeDir, const Opt<QString>& inherited);
QString childPath(const QString& homeDir, const Opt<QString>& inherited);
// Writes PATH and PYTHONDONTWRITEBYTECODE into this process's environment,
// keeping the PATH it started with for a relaunched copy.
void setupChildEnvironment(const QString& homeDir);
// The PATH this process started with; none when it had none.
const Opt<QString>& startPath();
// An environment (NAME=value entries) with PATH set back to `path`, or
// without PATH when `path` is none.
QStringList withPath(const QStringList& environment, const Opt<QString>& path);

// A relaunched copy gets this argument: it shows its panel at once.
inline constexpr char16_t relaunchFlag[] = u"--relaunched";
// Set at start when the argument was given; the first window takes it.
inline bool relaunched = false;

} // namespace quill
