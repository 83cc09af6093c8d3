/*
 * Holds start-up state and fixed tables: paths under the home folder, choices for tabs,
 * permissions and colours, the signed-in login, and the PATH given to child processes. The path
 * variables are empty until setupPaths has run. setupChildEnvironment records the PATH it finds
 * before replacing it with the list childFolders builds; startPath and withPath later let a
 * relaunch get the recorded one back.
 */
#include "app.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other globals. meLogin returns a reference to this same string, so a held reference sees
// later changes.
QString& login() {
    static QString value;
    return value;
}

} // namespace

const QString& meLogin() {
    return login();
}

void setMeLogin(const QString& value) {
    login() = value;
}

const QStringList& tabNames() {
    static const QStringList names{u"알림"_s,     u"보낸 것"_s, u"팀"_s,
                                   u"에이전트"_s, u"커밋"_s,    u"프로젝트"_s};
    return names;
}

// The second value of each row is GitHub's own permission name, so only the label may be reworded.
// Rows run from least to most access.
const QList<PermChoice>& permChoices() {
    static const QList<PermChoice> rows{{u"읽기"_s, u"pull"_s},
                                        {u"분류"_s, u"triage"_s},
                                        {u"쓰기"_s, u"push"_s},
                                        {u"유지"_s, u"maintain"_s},
                                        {u"관리"_s, u"admin"_s}};
    return rows;
}

const QList<AccentChoice>& accentChoices() {
    static const QList<AccentChoice> rows{
        {u"시스템"_s, std::nullopt},  {u"파랑"_s, SysColor::Blue},   {u"보라"_s, SysColor::Purple},
        {u"초록"_s, SysColor::Green}, {u"주황"_s, SysColor::Orange}, {u"분홍"_s, SysColor::Pink},
        {u"흑연"_s, SysColor::Gray}};
    return rows;
}

const QList<SysColor>& palette() {
    static const QList<SysColor> colors{
        SysColor::Blue,   SysColor::Purple, SysColor::Pink,  SysColor::Orange, SysColor::Teal,
        SysColor::Indigo, SysColor::Green,  SysColor::Brown, SysColor::Red,    SysColor::Cyan};
    return colors;
}

bool fileExists(const QString& path) {
    return QFileInfo::exists(path);
}

// The order matters: stateDir is built from home, and the paths after it from stateDir. toolsDir
// and ghPath are not set here.
void setupPaths(const QString& homeDir) {
    home = homeDir;
    stateDir = home + u"/.claude/state/brindlet"_s;
    feedPath = stateDir + u"/unread.json"_s;
    opsPath = stateDir + u"/ops.json"_s;
    signalPath = stateDir + u"/signal"_s;
    cmdPath = stateDir + u"/widget-cmd"_s;
    winPath = stateDir + u"/widget-win"_s;
    agentsPath = stateDir + u"/agents.json"_s;
    harnessFile = stateDir + u"/harnesses.json"_s;
}

QString toolsCandidate(const QString& executableDir) {
    return executableDir + u"/../share/quillmere/tools"_s;
}

// The fallback is returned without a check, so the result may name a folder that lacks the script.
QString chooseToolsDir(const QString& candidate, const QString& homeDir, const FileExists& exists) {
    if (exists(candidate + u"/brindlet.py"_s)) return candidate;
    return homeDir + u"/.claude/tools"_s;
}

QString chooseGhPath(const FileExists& exists) {
    for (const QString& p : {u"/usr/local/bin/gh"_s, u"/usr/bin/gh"_s})
        if (exists(p)) return p;
    // With no gh installed, this program stands in: it exits with a failure status, so running it
    // looks like a failed command.
    return u"/usr/bin/false"_s;
}

QStringList leadingBinFolders(const QString& homeDir) {
    return {homeDir + u"/.local/bin"_s, u"/usr/local/bin"_s};
}

QStringList trailingBinFolders(const QString& homeDir) {
    return {homeDir + u"/.npm-global/bin"_s, homeDir + u"/.bun/bin"_s, homeDir + u"/.cargo/bin"_s,
            u"/usr/bin"_s};
}

// The first occurrence of a folder fixes its place. With home /h and an inherited
// "/usr/bin/:bin:/opt/x" the result is /h/.local/bin, /usr/local/bin, /usr/bin, /opt/x, then the
// npm, bun and cargo folders; "bin" is relative and the trailing /usr/bin is already listed.
QStringList childFolders(const QString& homeDir, const Opt<QString>& inherited) {
    QStringList out;
    // "/usr/bin/" is "/usr/bin", and so is "/../usr/bin": nothing lies
    // above the root. A relative entry ("", ".", "bin") would search
    // whatever folder a child happens to start in; a folder holding ":"
    // cannot be written in a PATH, whose children would split it into a
    // relative one.
    const auto add = [&](const QString& d) {
        if (!QDir::isAbsolutePath(d) || d.contains(u':')) return;
        QString clean = QDir::cleanPath(d);
        while (clean == u"/.."_s || clean.startsWith(u"/../"_s))
            clean = clean.size() == 3 ? u"/"_s : clean.mid(3);
        if (!out.contains(clean)) out << clean;
    };
    for (const QString& d : leadingBinFolders(homeDir))
        add(d);
    // The default applies only when PATH was unset. A PATH set to empty splits into one empty
    // entry, which add drops.
    for (const QString& d : inherited.value_or(u"/usr/bin:/bin"_s).split(u':'))
        add(d);
    for (const QString& d : trailingBinFolders(homeDir))
        add(d);
    return out;
}

QString childPath(const QString& homeDir, const Opt<QString>& inherited) {
    return childFolders(homeDir, inherited).join(u':');
}

namespace {
Opt<QString>& originalPath() {
    static Opt<QString> value;
    return value;
}
} // namespace

void setupChildEnvironment(const QString& homeDir) {
    Opt<QString> inherited;
    if (qEnvironmentVariableIsSet("PATH")) inherited = qEnvironmentVariable("PATH");
    // Must happen before qputenv below; a second call would record the already extended PATH as
    // the original.
    originalPath() = inherited;
    qputenv("PATH", childPath(homeDir, inherited).toLocal8Bit());
    qputenv("PYTHONDONTWRITEBYTECODE", "1");
}

const Opt<QString>& startPath() {
    return originalPath();
}

QStringList withPath(const QStringList& environment, const Opt<QString>& path) {
    QStringList out;
    for (const QString& entry : environment)
        if (!entry.startsWith(u"PATH="_s)) out << entry;
    if (path) out << u"PATH="_s + *path;
    return out;
}

QString githubHost() {
    return u"github.com"_s;
}

} // namespace quill
