#include "store.h"

#include "feed/rows.h"
#include "foundation/app.h"
#include "foundation/collectorlines.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "foundation/tally.h"
#include "foundation/workers.h"
#include "widget/collectors.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {

QDateTime distantPast() {
    return QDateTime::fromMSecsSinceEpoch(-62135596800000LL, Qt::UTC);
}

namespace {

// Far above any snapshot a collector writes (a busy feed is about 1 MB);
// a larger file is refused unread.
constexpr qsizetype snapshotBytes = 64 << 20;
constexpr qsizetype accountBytes = 1 << 20;
// A feed file larger than this is read on the store's thread at start-up
// too, so the window is up before it is decoded.
constexpr qint64 feedAtOnceBytes = 1 << 20;

// Reads and decodes a snapshot file; none when it is missing, too large,
// does not decode (said on the error output) or `stop` ended the decode.
template <class T, class Decode>
Opt<T> readSnapshot(const QString& path, const char* label, Decode decode,
                    const StopCheck& stop = {}) {
    const Opt<QByteArray> bytes = readRegularFile(path, snapshotBytes, stop);
    if (!bytes) return std::nullopt;
    auto decoded = decode(*bytes, stop);
    if (decoded.stopped) return std::nullopt;
    if (!decoded.value) {
        std::fprintf(stderr, "%s 읽기 실패: %s\n", label, decoded.error.toUtf8().constData());
        std::fflush(stderr);
        return std::nullopt;
    }
    return std::move(*decoded.value);
}

// Reads a snapshot file; the version is recorded before reading so a file
// that fails to decode is read again only after it changes.
template <class T, class Decode>
bool loadInto(const QString& path, const char* label, Opt<FileVersion>& version, Opt<T>& snapshot,
              Decode decode) {
    version = followedVersion(path);
    Opt<T> read = readSnapshot<T>(path, label, decode);
    if (!read) return false;
    snapshot = std::move(read);
    return true;
}

// The keys of a feed's unread items.
QSet<QString> unreadKeys(const Feed& feed) {
    QSet<QString> keys;
    keys.reserve(feed.unread.size());
    for (const Item& i : feed.unread)
        keys.insert(i.key);
    return keys;
}

QString accountPath() {
    return stateDir + u"/account.json"_s;
}

// A collector script that is not there starts no interpreter; it is said
// once per script and process, on the error output like a failed read.
bool scriptThere(const QString& script) {
    static QSet<QString> told;
    if (script.isEmpty() || QFileInfo::exists(script)) {
        told.remove(script);
        return true;
    }
    if (!told.contains(script)) {
        told.insert(script);
        std::fprintf(stderr, "%s\n", missingScriptText(script).toUtf8().constData());
        std::fflush(stderr);
    }
    return false;
}

} // namespace

// One read off the window's thread: which files, each file's version seen
// before reading it, and what decoded.
struct Store::Read {
    struct File {
        bool wanted = false;
        Opt<FileVersion> version{};
    };
    File feed, ops, agents;
    Opt<Feed> feedValue{};
    QSet<QString> unread{};
    Opt<Ops> opsValue{};
    Opt<AgentsFile> agentsValue{};
};

Store::Store(QObject* parent)
    : QObject(parent), pool_(new QThreadPool(this)),
      cancelled_(std::make_shared<std::atomic_bool>(false)) {
    pool_->setMaxThreadCount(1);
    // Snapshot texts are shared with the window's thread once handed over.
    pool_->setExpiryTimeout(30000);
    workers::add(pool_, [cancelled = cancelled_] { cancelled->store(true); });
}

Store::~Store() {
    // A read under way skips what is left; its result is dropped with the
    // store (a queued call to a gone object is never made).
    cancelled_->store(true);
    pool_->clear();
    pool_->waitForDone();
}

void Store::loadAll() {
    if (QFileInfo(feedPath).size() > feedAtOnceBytes)
        feedComing_ = true;
    else
        loadFeed();
    loadOps();
    loadAgents();
    loadAccount();
}

void Store::loadFeed() {
    if (!loadInto(feedPath, "unread.json", feedVersion_, snap_.feed, decodeFeed)) return;
    compactFeed(*snap_.feed);
    snap_.feed->tally = std::make_shared<const UnreadTally>(tallyUnread(snap_.feed->unread));
    if (snap_.feed->me) setMeLogin(*snap_.feed->me);
    read_.intersect(unreadKeys(*snap_.feed));
}

void Store::loadOps() {
    loadInto(opsPath, "ops.json", opsVersion_, snap_.ops, decodeOps);
}

void Store::loadAgents() {
    loadInto(agentsPath, "agents.json", agentsVersion_, snap_.agents, decodeAgents);
}

void Store::loadAccount() {
    accountVersion_ = followedVersion(accountPath());
    const Opt<QByteArray> bytes = readRegularFile(accountPath(), accountBytes);
    if (!bytes) return;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    if (!doc.isObject()) return;
    snap_.account = doc.object();
}

bool Store::reload() {
    if (followedVersion(accountPath()) != accountVersion_) {
        loadAccount();
        Q_EMIT accountChanged();
    }
    if (reading_) return false;
    startRead();
    return reading_;
}

void Store::startRead() {
    auto read = std::make_shared<Read>();
    read->feed.wanted = followedVersion(feedPath) != feedVersion_;
    read->ops.wanted = followedVersion(opsPath) != opsVersion_;
    read->agents.wanted = followedVersion(agentsPath) != agentsVersion_;
    if (!read->feed.wanted && !read->ops.wanted && !read->agents.wanted) return;
    reading_ = true;
    pool_->start([read, cancelled = cancelled_, s = QPointer(this)] {
        // Asked inside the decode and the compaction too, so a quit does not
        // wait for the end of a large feed.
        const StopCheck stop = [&cancelled] { return cancelled->load(); };
        auto load = [&](Read::File& f, const QString& path, auto& value, const char* label,
                        auto decode) {
            if (!f.wanted || cancelled->load()) return;
            f.version = followedVersion(path);
            using T = typename std::decay_t<decltype(value)>::value_type;
            value = readSnapshot<T>(path, label, decode, stop);
        };
        load(read->feed, feedPath, read->feedValue, "unread.json", decodeFeed);
        if (read->feedValue && !cancelled->load()) compactFeed(*read->feedValue, stop);
        if (read->feedValue && !cancelled->load()) {
            read->feedValue->tally =
                std::make_shared<const UnreadTally>(tallyUnread(read->feedValue->unread));
            if (cancelled->load()) return;
            read->unread = unreadKeys(*read->feedValue);
        }
        load(read->ops, opsPath, read->opsValue, "ops.json", decodeOps);
        load(read->agents, agentsPath, read->agentsValue, "agents.json", decodeAgents);
        if (cancelled->load()) return;
        // Queued to the store's thread; never made once the store is gone.
        QMetaObject::invokeMethod(
            s.data(),
            [s, read]() mutable {
                // The read, with the keys it counted, is freed on the store's thread.
                if (s) s->take(std::move(read));
            },
            Qt::QueuedConnection);
    });
}

void Store::take(std::shared_ptr<Read> read) {
    reading_ = false;
    // A file written again while it was read keeps its old snapshot and
    // version here, so it is read once more below: the latest wins, and a
    // snapshot is always one whole file.
    auto settled = [](Read::File& f, const QString& path) {
        return f.wanted && followedVersion(path) == f.version;
    };
    auto old = std::make_shared<Snapshots>();
    bool any = false;
    if (settled(read->feed, feedPath)) {
        any = true;
        feedComing_ = false;
        feedVersion_ = read->feed.version;
        if (read->feedValue) {
            old->feed = std::exchange(snap_.feed, std::move(read->feedValue));
            if (snap_.feed->me) setMeLogin(*snap_.feed->me);
            read_.intersect(read->unread);
        }
    }
    if (settled(read->ops, opsPath)) {
        any = true;
        opsVersion_ = read->ops.version;
        if (read->opsValue) old->ops = std::exchange(snap_.ops, std::move(read->opsValue));
    }
    if (settled(read->agents, agentsPath)) {
        any = true;
        agentsVersion_ = read->agents.version;
        if (read->agentsValue)
            old->agents = std::exchange(snap_.agents, std::move(read->agentsValue));
    }
    if (any) Q_EMIT snapshotsChanged();
    // What the windows let go of in the meantime goes with the old snapshots,
    // on the store's thread; the last holder of a feed's lists frees them.
    pool_->start([old, read = std::move(read)]() mutable {
        old.reset();
        read.reset();
    });
    startRead();
}

void Store::collect(Collector kind) {
    if (collecting_.contains(kind)) return;
    QStringList cmd = collectorCommand(kind, toolsDir);
    if (!scriptThere(collectorScript(cmd))) return;
    collecting_.insert(kind);
    const QString exe = cmd.takeFirst();
    run(exe, cmd, [s = QPointer(this), kind] {
        if (s) s->collecting_.remove(kind);
    });
}

void Store::refresh(std::function<void(const Opt<QString>&)> done) {
    // Each run keeps its own countdown and first failure, so overlapping
    // refreshes do not report each other's results.
    struct State {
        qsizetype left = 0;
        Opt<QString> failure;
        std::function<void(const Opt<QString>&)> done;
    };
    const QList<QStringList> commands = refreshCommands(toolsDir);
    auto st = std::make_shared<State>();
    st->left = commands.size();
    st->done = std::move(done);
    auto ended = [st](bool ok, const QString& text) {
        if (!ok && !st->failure) st->failure = text;
        if (--st->left == 0) st->done(st->failure);
    };
    for (QStringList args : commands) {
        const QString script = collectorScript(args);
        if (!scriptThere(script)) {
            ended(false, missingScriptText(script));
            continue;
        }
        const QString exe = args.takeFirst();
        runOut(exe, args, std::nullopt, ended);
    }
}

void Store::pollCheck() {
    const int p = pollPeriod(Prefs::integer(u"pollIdx"_s, 0));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (lastGhPoll_.msecsTo(now) < (p - 1) * 1000LL) return;
    // Set even when a run is still going and this one is refused.
    lastGhPoll_ = now;
    collect(Collector::Gh);
}

void Store::start() {
    auto every = [this](int ms, std::function<void()> fn) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, fn);
        t->start();
        timers_.append(t);
    };
    every(30000, [this] { pollCheck(); });
    every(30000, [this] { collect(Collector::Ops); });
    every(120000, [this] { collect(Collector::Agents); });
    every(300000, [this] { collect(Collector::Account); });

    // Touch the user's folders once off the main thread (the first listing
    // can be slow), then start every collector a second after start-up.
    const QString h = home;
    workers::shared()->start([h] {
        QDir(h + u"/Desktop"_s).entryList();
        QDir(h + u"/Documents"_s).entryList();
    });
    auto* first = new QTimer(this);
    first->setSingleShot(true);
    connect(first, &QTimer::timeout, this, [this] {
        collect(Collector::Ops);
        collect(Collector::Gh);
        collect(Collector::Agents);
        collect(Collector::Account);
    });
    first->start(1000);
    timers_.append(first);
}

void Store::stop() {
    for (QTimer* t : timers_)
        t->stop();
}

} // namespace quill
