/*
 * Manages the autostart entry that launches the program at login, and starts a fresh copy of it on
 * request. The entry file is the only state: loginItemEnabled parses it, and setLoginItem creates
 * or deletes it. Writing goes through desktopEntry and desktopExec, which refuse a program path
 * the format cannot carry, before the file is touched. Relaunching goes through a replaceable
 * launcher function.
 */
#include "loginitem.h"

#include "foundation/app.h"
#include "foundation/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace quill {

QString autostartFile(const Opt<QString>& configHome, const QString& homeDir) {
    // A relative config folder is ignored, as the base directory rules ask, and ~/.config is used
    // instead.
    const QString base =
        configHome && QDir::isAbsolutePath(*configHome) ? *configHome : homeDir + u"/.config"_s;
    return base + u"/autostart/team.trondel.quillmere.desktop"_s;
}

QString autostartFile() {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    return autostartFile(config.isEmpty() ? Opt<QString>() : Opt<QString>(config),
                         QDir::homePath());
}

Opt<bool> loginItemEnabled(const QString& file) {
    if (!QFileInfo::exists(file)) return false;
    const Opt<QByteArray> bytes = readRegularFile(file, 64 * 1024);
    if (!bytes) return std::nullopt;
    bool inEntry = false;
    for (const QByteArray& raw : bytes->split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // Only keys of the main group count, so a Hidden line under another group, such as an
            // action, has no effect.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        // Spaces around "=" are accepted, as in "Hidden = true", but the key and value must match
        // in case.
        if (line.left(eq).trimmed() == "Hidden" && line.mid(eq + 1).trimmed() == "true")
            return false;
    }
    return true;
}

// The path /opt/a$b comes out as "/opt/a\\$b" with its quotes, and 50% as "50%%".
Opt<QString> desktopExec(const QString& program) {
    if (program.isEmpty() || !QStringView(program).isValidUtf16()) return std::nullopt;
    QString value;
    for (const QChar c : program) {
        const char16_t u = c.unicode();
        // The entry holds no other control character, escaped or not.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7f) return std::nullopt;
        // Inside the quotes: `"`, `` ` ``, `$` and `\` take a backslash; then,
        // by the string rules every value follows, each backslash is doubled
        // and a line feed, tab or carriage return written as its escape.
        switch (u) {
        case u'"':
        case u'`':
        case u'$':
            // The literal is two backslashes: the one that escapes the character inside the
            // quotes, doubled by the string rules.
            value += u"\\\\"_s;
            value += c;
            break;
        case u'\\':
            // One backslash becomes two by quoting and four by the string rules.
            value += u"\\\\\\\\"_s;
            break;
        case u'\n':
            value += u"\\n"_s;
            break;
        case u'\t':
            value += u"\\t"_s;
            break;
        case u'\r':
            value += u"\\r"_s;
            break;
        // A single percent sign would start a field code such as %f.
        case u'%':
            value += u"%%"_s;
            break;
        default:
            value += c;
        }
    }
    return u'"' + value + u'"';
}

Opt<QByteArray> desktopEntry(const QString& program) {
    const Opt<QString> exec = desktopExec(program);
    if (!exec) return std::nullopt;
    return (u"[Desktop Entry]\nType=Application\nName=quillmere\nExec="_s + *exec + u"\n"_s)
        .toUtf8();
}

Opt<QString> setLoginItem(const QString& file, bool on, const QString& program) {
    if (!on) {
        // exists() follows links and is false for a dangling one, so the link test lets that be
        // removed as well. With nothing there, switching off already counts as done.
        if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) return std::nullopt;
        if (QFile::remove(file)) return std::nullopt;
        return u"자동 시작 항목을 지우지 못함"_s;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return u"자동 시작 폴더를 만들지 못함"_s;
    const Opt<QByteArray> entry = desktopEntry(program);
    // A value from writePrivateFile is an error, so both a refused path and a failed write end
    // here.
    if (!entry || writePrivateFile(file, *entry)) return u"자동 시작 항목을 쓰지 못함"_s;
    return std::nullopt;
}

Launcher& relaunchLauncher() {
    // The launcher is returned by reference to this one static, so assigning to it changes what
    // relaunch calls from then on.
    static Launcher launcher = [](const QString& program, const QStringList& args,
                                  const QStringList& environment) {
        QProcess p;
        p.setProgram(program);
        p.setArguments(args);
        p.setEnvironment(environment);
        return p.startDetached();
    };
    return launcher;
}

void relaunch(const QString& program) {
    relaunchLauncher()(program, {QString::fromUtf16(relaunchFlag)},
                       withPath(QProcess::systemEnvironment(), startPath()));
}

} // namespace quill
