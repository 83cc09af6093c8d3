#include "store.h"

#include "feed/rows.h"
#include "foundation/app.h"
#include "foundation/collectorlines.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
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

// Reads a snapshot file; the time is recorded before reading so a file
// that fails to decode is read again only after it changes.
template <class T, class Decode>
bool loadInto(const QString& path, const char* label, Opt<QDateTime>& time, Opt<T>& snapshot,
              Decode decode) {
    time = mtime(path);
    const Opt<QByteArray> bytes = readRegularFile(path, snapshotBytes);
    if (!bytes) return false;
    auto decoded = decode(*bytes);
    if (!decoded.value) {
        std::fprintf(stderr, "%s 읽기 실패: %s\n", label, decoded.error.toUtf8().constData());
        std::fflush(stderr);
        return false;
    }
    snapshot = std::move(*decoded.value);
    return true;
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

Store::Store(QObject* parent) : QObject(parent) {}

Store::~Store() = default;

void Store::loadAll() {
    loadFeed();
    loadOps();
    loadAgents();
    loadAccount();
}

void Store::loadFeed() {
    if (!loadInto(feedPath, "unread.json", feedTime_, snap_.feed, decodeFeed)) return;
    compactFeed(*snap_.feed);
    if (snap_.feed->me) setMeLogin(*snap_.feed->me);
    QSet<QString> still;
    for (const Item& i : snap_.feed->unread)
        still.insert(i.key);
    read_.intersect(still);
}

void Store::loadOps() {
    loadInto(opsPath, "ops.json", opsTime_, snap_.ops, decodeOps);
}

void Store::loadAgents() {
    loadInto(agentsPath, "agents.json", agentsTime_, snap_.agents, decodeAgents);
}

void Store::loadAccount() {
    accountTime_ = mtime(accountPath());
    const Opt<QByteArray> bytes = readRegularFile(accountPath(), accountBytes);
    if (!bytes) return;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    if (!doc.isObject()) return;
    snap_.account = doc.object();
}

bool Store::reload() {
    bool any = false;
    if (mtime(feedPath) != feedTime_) loadFeed(), any = true;
    if (mtime(opsPath) != opsTime_) loadOps(), any = true;
    if (mtime(agentsPath) != agentsTime_) loadAgents(), any = true;
    if (mtime(accountPath()) != accountTime_) {
        loadAccount();
        Q_EMIT accountChanged();
    }
    if (any) Q_EMIT snapshotsChanged();
    return any;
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
    QThreadPool::globalInstance()->start([h] {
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
