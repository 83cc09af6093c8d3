#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quill::test {

// A gh on a temporary folder, in force (ghPath) while it lives: it records
// every argument list and answers `gh api` calls from the routes it was
// given; anything else fails as GitHub does for an unknown path.
class FakeGh final {
public:
    FakeGh();
    // Waits for every run to end, then puts the previous gh back.
    ~FakeGh();
    FakeGh(const FakeGh&) = delete;
    FakeGh& operator=(const FakeGh&) = delete;

    QString path() const { return dir_.path() + QStringLiteral("/gh"); }

    // `route` is "METHOD path" ("PUT repos/o/r/collaborators/jun"), or the
    // path alone for any method. The run writes `err` to standard error and
    // `out` to standard output after `sleep` seconds and exits with `code`.
    // A later answer for the same route wins.
    void answer(const QString& route, const QByteArray& out, int code = 0,
                const QByteArray& err = QByteArray(), double sleep = 0);
    void answerJson(const QString& route, const QJsonValue& value);
    // A file of tests/fixtures ("feed/comments.json").
    void answerFixture(const QString& route, const QString& fixture);

    // Every argument list so far, oldest first, "api" included.
    QList<QStringList> calls() const;
    bool waitCalls(qsizetype n) const;
    // How many runs have ended.
    qsizetype answered() const;

private:
    QTemporaryDir dir_;
    QString saved_;
    QJsonArray routes_;
};

} // namespace quill::test
