#pragma once

#include "foundation/app.h"
#include "support.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quill::test {

// A gh on a temporary folder, in force (ghPath) while it lives: it records
// every argument list and answers `gh api` calls from the routes it was
// given (fakegh.py beside this file); anything else fails as GitHub does
// for an unknown path.
class FakeGh final {
public:
    FakeGh() : saved_(ghPath) {
        const QString script =
            QFileInfo(QStringLiteral(QUILL_FAKE_TOOL)).path() + QStringLiteral("/fakegh.py");
        writeFile(path(), readFile(script), 0755);
        ghPath = path();
    }
    ~FakeGh() {
        // Nothing may still run in the folder when it goes.
        waitChildrenEnded();
        waitFor([this] { return answered() >= calls().size(); }, 10000);
        ghPath = saved_;
    }
    FakeGh(const FakeGh&) = delete;
    FakeGh& operator=(const FakeGh&) = delete;

    QString path() const { return dir_.path() + QStringLiteral("/gh"); }

    // `route` is "METHOD path" ("PUT repos/o/r/collaborators/jun"), or the
    // path alone for any method. The run writes `err` to standard error and
    // `out` to standard output after `sleep` seconds and exits with `code`.
    // A later answer for the same route wins.
    void answer(const QString& route, const QByteArray& out, int code = 0,
                const QByteArray& err = QByteArray(), double sleep = 0) {
        const qsizetype space = route.indexOf(u' ');
        routes_.append(
            QJsonObject{{QStringLiteral("method"), space < 0 ? QString() : route.left(space)},
                        {QStringLiteral("path"), route.mid(space + 1)},
                        {QStringLiteral("out"), QString::fromUtf8(out)},
                        {QStringLiteral("err"), QString::fromUtf8(err)},
                        {QStringLiteral("code"), code},
                        {QStringLiteral("sleep"), sleep}});
        writeFile(dir_.path() + QStringLiteral("/routes.json"), QJsonDocument(routes_).toJson());
    }
    void answerJson(const QString& route, const QJsonValue& value) {
        answer(route, value.isArray() ? QJsonDocument(value.toArray()).toJson()
                                      : QJsonDocument(value.toObject()).toJson());
    }
    // A file of tests/fixtures ("feed/comments.json").
    void answerFixture(const QString& route, const QString& fixture) {
        answer(route, readFixture(fixture));
    }

    // Every argument list so far, oldest first, "api" included.
    QList<QStringList> calls() const {
        QList<QStringList> out;
        QFile f(dir_.path() + QStringLiteral("/gh.log"));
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
    bool waitCalls(qsizetype n) const {
        return waitFor([this, n] { return calls().size() >= n; });
    }
    // How many runs have ended.
    qsizetype answered() const {
        QFile f(dir_.path() + QStringLiteral("/gh.done"));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return f.readAll().count('\n');
    }

private:
    QTemporaryDir dir_;
    QString saved_;
    QJsonArray routes_;
};

} // namespace quill::test
