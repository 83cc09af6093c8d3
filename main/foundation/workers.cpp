#include "workers.h"

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <cstdlib>
#include <utility>

namespace quill::workers {

namespace {

struct Pool {
    QThreadPool* pool = nullptr;
    std::function<void()> cancel;
    // What is queued is dropped. Not on the shared pool: Qt queues work of
    // its own there (the parts of a large picture's conversion) and waits
    // for it.
    bool dropQueued = true;
};

struct Registry {
    QList<Pool> pools;
    bool atExit = false;
};

// Never destroyed: a pool that goes during exit() still finds it.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

void armExitHandler() {
    // Once: the first to run is the one registered last, ahead of the most
    // statics; the others run after some of them went.
    std::atexit([] {
        static bool stopped = false;
        if (!std::exchange(stopped, true)) stopAll();
    });
}

void enroll(Pool entry) {
    Registry& r = registry();
    QThreadPool* pool = entry.pool;
    for (const Pool& p : r.pools)
        if (p.pool == pool) return;
    r.pools.append(std::move(entry));
    QObject::connect(pool, &QObject::destroyed, [pool] {
        registry().pools.removeIf([pool](const Pool& p) { return p.pool == pool; });
    });
    if (r.atExit) armExitHandler();
}

} // namespace

void add(QThreadPool* pool, std::function<void()> cancel) {
    enroll({pool, std::move(cancel), true});
}

QThreadPool* shared() {
    QThreadPool* pool = QThreadPool::globalInstance();
    enroll({pool, {}, false});
    return pool;
}

void stopAll() {
    // A copy: nothing registers or goes meanwhile, but a cancel step is
    // outside code. All are told first, so their work winds down side by side.
    const QList<Pool> pools = registry().pools;
    for (const Pool& p : pools)
        if (p.cancel) p.cancel();
    for (const Pool& p : pools) {
        if (p.dropQueued) p.pool->clear();
        p.pool->waitForDone();
    }
}

void stopAllAtExit() {
    registry().atExit = true;
    armExitHandler();
}

} // namespace quill::workers
