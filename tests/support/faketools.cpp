/*
 * Copies one script into a temporary folder under the name of each program it stands in for, then
 * steers the copies through files beside them. A setting is a file named after the tool plus an
 * extension, and the calls come back from calls.log, one JSON object a line. The queries and
 * waitEnded all go through calls(), which reads that log anew. The global toolsDir and ghPath are
 * swapped for the object's life, so nested objects must end in reverse order.
 */
#include "faketools.h"

#include "foundation/app.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quill::test {

namespace {

// The collectors and the snapshot file each one rewrites.
const QList<std::pair<QString, QString>>& collectors() {
    static const QList<std::pair<QString, QString>> list{{u"brindlet.py"_s, u"unread.json"_s},
                                                         {u"quenfold.py"_s, u"ops.json"_s},
                                                         {u"tarrimoc.py"_s, u"agents.json"_s},
                                                         {u"varrowin.py"_s, u"account.json"_s}};
    return list;
}

} // namespace

FakeTools::FakeTools() : savedTools_(toolsDir), savedGh_(ghPath) {
    const QByteArray script = readFile(QStringLiteral(QUILL_FAKE_TOOL));
    QJsonObject files;
    QStringList names{u"gh"_s, u"git"_s, u"hollisk.py"_s};
    for (const auto& [name, file] : collectors()) {
        names << name;
        files.insert(name, file);
    }
    for (const QString& name : names)
        writeFile(tool(name), script, 0755);
    // stateDir is written out here once; changing it later does not reach the scripts.
    const QJsonObject targets{{u"state"_s, stateDir}, {u"files"_s, files}};
    writeFile(tool(u"targets.json"_s), QJsonDocument(targets).toJson());
    toolsDir = path();
    ghPath = tool(u"gh"_s);
}

// Puts the paths back without waiting for running tools; waitEnded does that.
FakeTools::~FakeTools() {
    toolsDir = savedTools_;
    ghPath = savedGh_;
}

QString FakeTools::Call::line() const {
    // Joining loses the argument borders: "a b" as one argument and "a", "b" as two give the same
    // line.
    return (QStringList{tool} + args).join(u' ');
}

QList<FakeTools::Call> FakeTools::calls(const QString& name) const {
    QList<Call> out;
    QFile log(tool(u"calls.log"_s));
    if (!log.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // Skips the empty piece after the last newline, and a line that does not parse, such as
        // one still being written.
        if (o.isEmpty()) continue;
        Call c;
        c.tool = o.value(u"tool"_s).toString();
        if (!name.isEmpty() && c.tool != name) continue;
        for (const QJsonValue& a : o.value(u"args"_s).toArray())
            c.args << a.toString();
        c.interpreter = o.value(u"exe"_s).toString();
        c.nice = o.value(u"nice"_s).toInt();
        c.pid = o.value(u"pid"_s).toInteger();
        const QJsonObject files = o.value(u"files"_s).toObject();
        for (auto it = files.begin(); it != files.end(); ++it)
            c.files.insert(it.key(), it.value().toString().toUtf8());
        out << c;
    }
    return out;
}

QStringList FakeTools::argLines(const QString& name) const {
    QStringList out;
    for (const Call& c : calls(name))
        out << c.args.join(u' ');
    return out;
}

qsizetype FakeTools::count(const QString& line) const {
    qsizetype n = 0;
    for (const Call& c : calls())
        if (c.line() == line) ++n;
    return n;
}

bool FakeTools::waitEnded(int ms) const {
    return waitFor(
        [this] {
            // An entry in /proc stays until the parent has collected the exit status, so a
            // finished but uncollected child still counts as running. With no calls logged the
            // wait succeeds at once.
            for (const Call& c : calls())
                if (QFile::exists(u"/proc/"_s + QString::number(c.pid))) return false;
            return true;
        },
        ms);
}

void FakeTools::answer(const QString& name, const QByteArray& out, int code,
                       const QByteArray& err) {
    // All three files are rewritten, so an answer without `err` also clears the error text of the
    // one before. A delay set earlier stays in force.
    writeFile(tool(name + u".out"_s), out);
    writeFile(tool(name + u".err"_s), err);
    writeFile(tool(name + u".exit"_s), QByteArray::number(code));
}

void FakeTools::delay(const QString& name, double seconds) {
    writeFile(tool(name + u".sleep"_s), QByteArray::number(seconds));
}

void FakeTools::nextSnapshot(const QString& name, const QByteArray& bytes) {
    writeFile(tool(name + u".next"_s), bytes);
}

void FakeTools::reset(const QString& name) {
    // Removing a file that is not there does no harm, so a tool that was never set up can be reset
    // too. The call log is kept.
    for (const QString& ext : {u".out"_s, u".err"_s, u".exit"_s, u".sleep"_s, u".next"_s})
        QFile::remove(tool(name + ext));
}

} // namespace quill::test
