#pragma once

#include "foundation/collectorlines.h"
#include "foundation/process.h"
#include "foundation/snapshots.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;
class QTimer;

namespace quill {

namespace test {
class WidgetProbe;
}

// Earlier than any time a file or a run can have.
QDateTime distantPast();

// What every window shows, held once: the state files and their times at
// the last read, the collector runs and the GitHub poll, the profiles
// fetched, and the keys of the items read during this run. Windows connect
// to its signals; none copies another's state.
class Store final : public QObject {
    Q_OBJECT
public:
    explicit Store(QObject* parent = nullptr);
    ~Store() override;

    const Snapshots& snapshots() const { return snap_; }

    // Reads every state file, changed or not, on the calling thread (the
    // first read, before any window shows), but a large feed, which the
    // next reload() reads on the store's thread.
    void loadAll();
    void loadFeed();
    void loadOps();
    void loadAgents();
    void loadAccount();
    // Reads the files that changed since the last read and says so with the
    // signals. The account is read at once; the feed, the operations and the
    // agents are read and decoded on the store's own thread and taken in one
    // step when done, so a huge feed never stalls the windows. True when
    // such a read started. A file that changes again while it is read is
    // read once more before its snapshot is taken.
    bool reload();
    // A read started by reload() is still under way.
    bool reading() const { return reading_; }
    // The feed left to the store's thread at start-up is not taken yet.
    bool feedComing() const { return feedComing_; }

    // Runs the collector of the kind unless one of that kind still runs.
    void collect(Collector kind);
    // Runs the refresh's collectors side by side; `done` gets the output of
    // the first that failed, or none, once all have ended.
    void refresh(std::function<void(const Opt<QString>& failed)> done);
    // The 30-second check: starts the GitHub poll when its period is due.
    void pollCheck();
    // Runs every collector a second from now, then each on its period.
    void start();
    // No collector is started any more.
    void stop();

    // Keys of the items read during this run: marking an item read adds
    // its key, a feed load cuts the set to its unread keys.
    const QSet<QString>& read() const { return read_; }
    void markRead(const QString& key) { read_.insert(key); }

    // GitHub profiles fetched during this run, by login.
    QMap<QString, QJsonObject>& profiles() { return profiles_; }

Q_SIGNALS:
    // The feed, the operations or the agents were read again.
    void snapshotsChanged();
    void accountChanged();

private:
    friend class test::WidgetProbe;
    struct Read;
    void startRead();
    void take(std::shared_ptr<Read> read);

    Snapshots snap_;
    // The version of each file at its last read: a file renamed in or
    // written again within the clock's millisecond is still another one.
    Opt<FileVersion> feedVersion_;
    Opt<FileVersion> opsVersion_;
    Opt<FileVersion> agentsVersion_;
    Opt<FileVersion> accountVersion_;
    QDateTime lastGhPoll_ = distantPast();
    QSet<Collector> collecting_;
    QSet<QString> read_;
    QMap<QString, QJsonObject> profiles_;
    QList<QTimer*> timers_;
    // One thread: reads run one after another, and the old snapshots are
    // freed after the read that replaced them. Stopped at quit with the
    // other workers.
    QThreadPool* pool_ = nullptr;
    bool reading_ = false;
    bool feedComing_ = false;
    // Set when the store goes: a read still running skips what is left.
    std::shared_ptr<std::atomic_bool> cancelled_;
};

} // namespace quill
