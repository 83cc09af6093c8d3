/*
 * Test doubles for the hand-off: one records each request in a shared log, the other sets up
 * temporary folders with scripts and reads back what those scripts wrote. A test gives the fake
 * host to the code under test and then inspects the log, which it may keep by copying the shared
 * pointer before deleting the host. The tools fixture must exist before the code under test reads
 * the runtime folder from the environment. Its child processes should be waited for before it
 * goes, because its folders are removed with it.
 */
#pragma once

#include "foundation/i18n.h"
#include "handoff/host.h"
#include "kit/controls.h"
#include "kit/sheet.h"
#include "support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>
#include <signal.h>

// A window stand-in for the hand-off: records what it is asked to do. The
// record outlives the host, so a test can check that nothing arrives once
// the host is gone.
namespace quill::test {

// Order is kept within each list but not between lists, so a test cannot tell from here whether a
// flash came before a render.
struct HostLog {
    QStringList flashes;
    QList<Item> reads;
    QList<bool> renders;
    QStringList collects;
    struct Handoff {
        Item item;
        Scenario scenario;
        HandoffTarget target;
    };
    QList<Handoff> handoffs;
    struct Task {
        QJsonObject payload;
        Opt<Session> session;
        QString heading;
        QString prefill;
        // Kept but not called by the fake, so a test plays the dialog's end itself by calling it
        // with true or false.
        std::function<void(bool)> done;
    };
    QList<Task> tasks;
    int shows = 0;
};

class FakeHandoffHost final : public QObject, public HandoffHost, public SheetHost {
public:
    FakeHandoffHost() : log(std::make_shared<HostLog>()) {
        panel = new WidgetPanel(QRectF(200, 80, 448, 600));
        root = new Flipped(QRectF(0, 0, 448, 600), panel);
    }
    // Only the panel is deleted: the root was built with the panel as its parent and goes with it.
    ~FakeHandoffHost() override { delete panel; }

    QObject* hostObject() override { return this; }
    SheetHost* sheetHost() override { return this; }
    void ensureShown() override { ++log->shows; }
    QList<Session> liveSessions() const override { return live; }
    // As the footer shows it.
    void flash(const QString& text) override { log->flashes.append(T(text)); }
    void collect(Collector kind) override { log->collects.append(collectorName(kind)); }
    Opt<QString> project() const override { return std::nullopt; }
    void markRead(const Item& item) override { log->reads.append(item); }
    void render(bool keepScroll) override { log->renders.append(keepScroll); }
    void handoff(const Item& item, const Scenario& scenario, const HandoffTarget& target) override {
        log->handoffs.append({item, scenario, target});
    }
    void sendTask(const QJsonObject& payload, const Opt<Session>& session, const QString& heading,
                  const QString& prefill, std::function<void(bool)> done) override {
        log->tasks.append({payload, session, heading, prefill, std::move(done)});
    }

    QWidget* hostPanel() override { return panel; }
    QWidget* hostRoot() override { return root; }
    bool& holdOpenFlag() override { return holdOpen; }
    void armHide() override {}

    std::shared_ptr<HostLog> log;
    QList<Session> live;
    WidgetPanel* panel = nullptr;
    Flipped* root = nullptr;
    bool holdOpen = false;
};

// A tools folder with the stand-in hand-off script and collector, and a
// private runtime folder for payload files, in force while it lives.
class FakeTools {
public:
    FakeTools() {
        for (const char* name : {"hollisk.py", "brindlet.py"}) {
            const QString n = QString::fromLatin1(name);
            writeFile(path(n), readFixture(QStringLiteral("handoff/") + n), 0644);
        }
        // qgetenv gives an empty value both for an unset variable and for an empty one, so had_
        // keeps the difference for the destructor. Both must be read before the qputenv below
        // replaces the value.
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        had_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    ~FakeTools() {
        if (had_)
            qputenv("XDG_RUNTIME_DIR", saved_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QString dir() const { return tools_.path(); }
    QString path(const QString& name) const { return tools_.path() + u'/' + name; }
    QString runtime() const { return runtime_.path(); }
    // The folder payload files go into.
    QString payloads() const { return runtime_.path() + QStringLiteral("/quillmere"); }
    void control(const QString& name, const QByteArray& text) const {
        writeFile(path(name), text, 0644);
    }
    // One parsed line per run of the hand-off script.
    QList<QJsonObject> runs() const {
        // Stays empty when the script has not written its log yet, so a test can poll this until a
        // run shows up.
        QList<QJsonObject> out;
        QFile f(path(QStringLiteral("hollisk.log")));
        if (!f.open(QIODevice::ReadOnly)) return out;
        // A log that ends in a newline splits into one extra empty piece, which is skipped. A line
        // that is not a JSON object still adds an empty object, so the size counts non-empty
        // lines.
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty()) out.append(QJsonDocument::fromJson(line).object());
        return out;
    }
    // Waits until every script started here has ended and its process
    // object is gone, so that nothing outlives the test.
    void waitChildren() const {
        // The pids are gathered once, before the wait, so a script has to have logged its pid by
        // now to be waited for.
        QList<qint64> pids;
        for (const QJsonObject& r : runs())
            pids.append(r.value(QStringLiteral("pid")).toInteger());
        QFile f(path(QStringLiteral("brindlet.pids")));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.isEmpty()) pids.append(line.toLongLong());
        // Signal 0 delivers nothing and only asks whether the pid exists. A child that has exited
        // but is not yet reaped still counts as existing. Zero and negative pids are skipped
        // because kill would take them for process groups.
        waitFor(
            [&] {
                for (qint64 p : pids)
                    if (p > 0 && ::kill(pid_t(p), 0) == 0) return false;
                return true;
            },
            10000);
        // Objects released with deleteLater go only when this event is delivered, and a plain
        // processEvents call may leave it queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList polls() const {
        QFile f(path(QStringLiteral("brindlet.log")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir tools_;
    QTemporaryDir runtime_;
    QByteArray saved_;
    bool had_ = false;
};

} // namespace quill::test
