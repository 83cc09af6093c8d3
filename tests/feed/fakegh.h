#pragma once

#include "foundation/app.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// A gh on a temporary folder that answers each endpoint from what the test
// gave it and records every argument list; in force while it lives.
namespace quill::test {

class FakeFeedGh {
public:
    FakeFeedGh() : saved_(ghPath) {
        writeFile(path(QStringLiteral("gh")), readFixture(QStringLiteral("feed/gh.py")), 0755);
        ghPath = path(QStringLiteral("gh"));
    }
    ~FakeFeedGh() {
        // Nothing may still run in the folder when it goes.
        waitFor([this] { return answered() >= calls().size(); }, 10000);
        ghPath = saved_;
    }

    QString path(const QString& name) const { return dir_.path() + u'/' + name; }

    void answer(const QString& endpoint, const QByteArray& out, int code = 0, double sleep = 0) {
        answers_.insert(endpoint, QJsonObject{{QStringLiteral("out"), QString::fromUtf8(out)},
                                              {QStringLiteral("code"), code},
                                              {QStringLiteral("sleep"), sleep}});
        writeFile(path(QStringLiteral("answers.json")), QJsonDocument(answers_).toJson());
    }
    void answerJson(const QString& endpoint, const QJsonValue& value) {
        answer(endpoint, value.isArray() ? QJsonDocument(value.toArray()).toJson()
                                         : QJsonDocument(value.toObject()).toJson());
    }
    void answerFixture(const QString& endpoint, const QString& fixture) {
        answer(endpoint, readFixture(QStringLiteral("feed/") + fixture));
    }

    // How many runs have answered.
    qsizetype answered() const {
        QFile f(path(QStringLiteral("gh.done")));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return f.readAll().count('\n');
    }

    // Each run's arguments, in the order the runs started.
    QList<QStringList> calls() const {
        QList<QStringList> out;
        QFile f(path(QStringLiteral("gh.log")));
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

private:
    QTemporaryDir dir_;
    QString saved_;
    QJsonObject answers_;
};

} // namespace quill::test
