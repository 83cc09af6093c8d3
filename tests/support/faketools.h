#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quill::test {

// A folder of stand-ins for the programs the widget runs: gh and git, the
// collectors (brindlet.py, quenfold.py, tarrimoc.py, varrowin.py) and the
// hand-off script hollisk.py. Each records its call and answers as it is
// told. While the folder exists, toolsDir and ghPath point into it.
class FakeTools final {
public:
    // stateDir must be set: the collectors move their next snapshot there.
    FakeTools();
    ~FakeTools();
    FakeTools(const FakeTools&) = delete;
    FakeTools& operator=(const FakeTools&) = delete;

    QString path() const { return dir_.path(); }
    // A file of the folder, the stand-ins included ("gh", "hollisk.py").
    QString tool(const QString& name) const { return dir_.path() + u'/' + name; }

    struct Call {
        QString tool;
        QStringList args;
        // The interpreter that ran it and its niceness.
        QString interpreter;
        int nice = 0;
        qint64 pid = 0;
        // The arguments that named files, with the files' content then.
        QMap<QString, QByteArray> files;

        // "tool arg arg ...".
        QString line() const;
    };
    // Every call so far in the order they began; only those of `tool` when given.
    QList<Call> calls(const QString& tool = QString()) const;
    // The argument lists of `tool`'s calls, each joined by spaces.
    QStringList argLines(const QString& tool) const;
    // How many calls had exactly this line ("brindlet.py poll").
    qsizetype count(const QString& line) const;
    // Waits until every process that was called has ended.
    bool waitEnded(int ms = 5000) const;

    // From now on `tool` writes `err` to standard error, then `out` to
    // standard output, and exits with `code`.
    void answer(const QString& tool, const QByteArray& out, int code = 0,
                const QByteArray& err = QByteArray());
    // From now on `tool` waits this long before it answers.
    void delay(const QString& tool, double seconds);
    // The collector's next run moves `bytes` over its snapshot file.
    void nextSnapshot(const QString& tool, const QByteArray& bytes);
    // `tool` answers nothing and exits with 0 again, without waiting.
    void reset(const QString& tool);

private:
    QTemporaryDir dir_;
    QString savedTools_;
    QString savedGh_;
};

} // namespace quill::test
