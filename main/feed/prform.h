#pragma once

#include "handoff/localhost.h"

#include <QString>
#include <QStringList>

// Opening a pull request from a local working tree: three git look-ups fill
// the form, sending pushes the branch and creates the pull request with gh.
namespace quill {

class FormSheet;

// What the form runs and shows besides its inputs.
struct PREnv {
    QString git = QStringLiteral("/usr/bin/git");
    QString gh{};
    // The signed-in login, for the short repository name.
    QString me{};
    static PREnv current();
};

// The branch a pull request goes into, and the ref its commits are
// counted from: origin's copy of it, or the local branch origin lacks.
struct PRBase {
    QString name;
    QString ref;
    bool operator==(const PRBase&) const = default;
};

QStringList baseLookupArgs(const QString& dir);
// Whether origin's copy of the branch its HEAD names is there: a HEAD left
// naming a branch deleted on origin and pruned names nothing.
QStringList baseCheckArgs(const QString& dir, const PRBase& base);
// When origin names no HEAD: origin's branches and the local main and master.
QStringList baseFallbackArgs(const QString& dir);
QStringList headLookupArgs(const QString& dir);
QStringList logLookupArgs(const QString& dir, const PRBase& base);
QStringList pushArgs(const QString& dir);
QStringList prCreateArgs(const QString& repo, const QString& branch, const QString& base,
                         const QString& title, const QString& body, bool draft);

// The look-ups' standard output (empty when the command failed) read as
// the base branch (the one origin's HEAD names while it exists; else origin's main,
// else origin's master, else origin's only branch, else the local main,
// else the local master, else main), the branch (a detached HEAD is no
// branch; nothing printed falls back to the known branch), and the commits
// the base lacks (title from the oldest).
Opt<PRBase> baseFrom(const QString& output);
PRBase fallbackBaseFrom(const QString& output);
QString branchFrom(const QString& output, const Opt<QString>& known);
struct PRText {
    QString title;
    QString body;
    bool operator==(const PRText&) const = default;
};
PRText textFrom(const QString& output);

// The footer message instead of the form, when there is one.
Opt<QString> prRefusal(const QString& repo, const QString& branch, const QString& base);
// The new pull request's address: the last non-empty line of gh's output.
QString createdAddress(const QString& output);
QString createdText(const QString& address);

// Shows the window, runs the look-ups one after the other and opens the form.
void composePR(const QString& dir, const QString& repo, const Opt<QString>& branch,
               const QString& name, LocalHost* host, const Opt<PREnv>& env = std::nullopt);
// The form, or none with a footer message instead.
FormSheet* openPRForm(const QString& dir, const QString& repo, const QString& base,
                      const QString& branch, const QString& title, const QString& body,
                      const QString& name, LocalHost* host, const Opt<PREnv>& env = std::nullopt);

} // namespace quill
