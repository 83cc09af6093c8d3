/*
 * Installs a scripted gh in a temporary folder and exchanges files with it there. Answers go out
 * through routes.json; argument lists come back in gh.log, one JSON array a line, and gh.done
 * gains a newline for each ended run. The log and the count are read afresh on each query, so a
 * test can poll them while gh runs.
 */
#include "fakegh.h"

#include "foundation/app.h"
#include "support.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quill::test {

FakeGh::FakeGh() : saved_(ghPath) {
    writeFile(path(), readFile(QStringLiteral(QUILL_FAKE_GH)), 0755);
    ghPath = path();
}

FakeGh::~FakeGh() {
    // Nothing may still run in the folder when it goes.
    waitChildrenEnded();
    // Compares ended runs with logged ones, for 10 seconds at most, so a stuck run cannot hang the
    // tests. The folder is removed only after this body, when the members are destroyed.
    waitFor([this] { return answered() >= calls().size(); }, 10000);
    ghPath = saved_;
}

void FakeGh::answer(const QString& route, const QByteArray& out, int code, const QByteArray& err,
                    double sleep) {
    // "PUT repos/o/r" has its space at 3: the method is "PUT" and the path starts at 4. With no
    // space the index is -1, so mid(0) keeps the whole route and the method stays empty.
    const qsizetype space = route.indexOf(u' ');
    routes_.append(QJsonObject{{u"method"_s, space < 0 ? QString() : route.left(space)},
                               {u"path"_s, route.mid(space + 1)},
                               {u"out"_s, QString::fromUtf8(out)},
                               {u"err"_s, QString::fromUtf8(err)},
                               {u"code"_s, code},
                               {u"sleep"_s, sleep}});
    writeFile(dir_.path() + u"/routes.json"_s, QJsonDocument(routes_).toJson());
}

void FakeGh::answerJson(const QString& route, const QJsonValue& value) {
    // A value that is neither array nor object is sent as an empty object.
    answer(route, value.isArray() ? QJsonDocument(value.toArray()).toJson()
                                  : QJsonDocument(value.toObject()).toJson());
}

void FakeGh::answerFixture(const QString& route, const QString& fixture) {
    answer(route, readFixture(fixture));
}

QList<QStringList> FakeGh::calls() const {
    QList<QStringList> out;
    QFile f(dir_.path() + u"/gh.log"_s);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        QStringList args;
        for (const QJsonValue& v : QJsonDocument::fromJson(line).array())
            args << v.toString();
        out << args;
    }
    return out;
}

bool FakeGh::waitCalls(qsizetype n) const {
    // Counts from the start of this object's life, not from the last wait; a logged call may still
    // be unanswered.
    return waitFor([this, n] { return calls().size() >= n; });
}

qsizetype FakeGh::answered() const {
    QFile f(dir_.path() + u"/gh.done"_s);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().count('\n');
}

} // namespace quill::test
