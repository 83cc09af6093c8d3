#include "rowbuild.h"

#include "feed/document.h"
#include "foundation/workers.h"
#include "projects/matching.h"

#include <QThreadPool>
#include <limits>

namespace quill {

bool RowRequest::coveredBy(const RowRequest& other) const {
    if (!(key == other.key) || !(at == other.at)) return false;
    return std::all_of(tabs.cbegin(), tabs.cend(), [&](Tab t) { return other.tabs.contains(t); });
}

bool rowsOffThread(const Snapshots& snap) {
    if (!snap.feed) return false;
    const Feed& f = *snap.feed;
    return f.unread.size() + f.team.size() + (f.sent ? f.sent->size() : 0) >= measureOffThreadFrom;
}

bool rowsReady(const RowCache& cache, Tab tab, const RowCache::Key& key, const MeasuredAt& at) {
    const RowCache::Entry* e = cache.find(tab);
    return e && e->key == key && (!e->measured || *e->measured == at);
}

RowRequest rowRequest(const Snapshots& snap, FeedView view, FeedHost* host, const RowCache& cache,
                      const MeasuredAt& at, const Opt<TabOrder>& order) {
    RowRequest r;
    r.order = order;
    // The job's own copies: the snapshots share their lists with the store's.
    r.snap = std::make_shared<const Snapshots>(snap);
    view.snap = r.snap.get();
    view.hostRef = feedHostRef(view, host);
    r.key = RowCache::keyOf(view, host);
    r.view = std::move(view);
    r.at = at;
    for (const Tab tab : {Tab::Inbox, Tab::Sent, Tab::Team}) {
        if (rowsReady(cache, tab, r.key, at)) continue;
        r.tabs.append(tab);
        // Rows measured for another width or text size are not taken: the
        // build only reads rows it takes, and these need measuring again.
        const RowCache::Entry* e = cache.find(tab);
        if (e && e->key.sameFeed(r.key) && (!e->measured || *e->measured == at))
            r.reuse.append({tab, e->rows, e->measured.has_value()});
    }
    return r;
}

Opt<QList<BuiltRows>> buildRows(const RowRequest& request, const std::function<bool()>& cancelled) {
    QList<BuiltRows> out;
    for (const Tab tab : request.tabs) {
        if (cancelled && cancelled()) return std::nullopt;
        const RowRequest::Reuse* reuse = nullptr;
        for (const RowRequest::Reuse& r : request.reuse)
            if (r.tab == tab) reuse = &r;
        const RowReuse kept = reuse ? reusableRows(tab, reuse->rows) : RowReuse();
        FeedView view = request.view;
        view.reuse = kept.isEmpty() ? nullptr : &kept;
        view.cancelled = &cancelled;
        BuiltRows b{tab, quill::rows(tab, view, nullptr), std::nullopt};
        if (view.stopped()) return std::nullopt;
        // A large tab is measured here: a plan of 40,000 rows is otherwise
        // mostly text shaping on the window's thread. Rows taken again are
        // only read here, so they must already be measured for this.
        if (cardCount(b.rows) >= measureOffThreadFrom) {
            if (view.reuse && !reuse->measured) {
                view.reuse = nullptr;
                b.rows = quill::rows(tab, view, nullptr);
            }
            measureCards(b.rows, request.at.width, request.at.m, request.at.en, cancelled);
            if (cancelled && cancelled()) return std::nullopt;
            b.measured = request.at;
        }
        // The tab shown is filtered and ordered here too: its render then only
        // places the cards. Nothing is searched for, so no row's search text
        // (made when first read) is read here.
        if (request.order && request.order->tab == tab) {
            const TabOrder& o = *request.order;
            QList<RowRef> shown;
            shown.reserve(b.rows.size());
            for (qsizetype i = 0; i < b.rows.size(); ++i) {
                if (i % 512 == 511 && cancelled && cancelled()) return std::nullopt;
                if (matches(*b.rows[i], o.state, Search{}, tab, o.scope)) shown.append(b.rows[i]);
            }
            SectionContext ctx = sectionContext(o);
            ctx.stop = cancelled;
            QList<Section> ordered = sections(shown, tab, o.state.sort, ctx);
            if (cancelled && cancelled()) return std::nullopt;
            b.ordered = OrderedRows{o, std::move(ordered), shown.size()};
        }
        out.append(std::move(b));
    }
    return out;
}

RowsNow rowsNow(bool offThread, bool held, bool current, bool measured, bool shown) {
    if (!offThread) return RowsNow::Here;
    if (held && measured) return current ? RowsNow::Kept : RowsNow::KeptForNow;
    return shown ? RowsNow::Wait : RowsNow::Prepare;
}

RowBuilder::RowBuilder(Landed landed, QObject* parent)
    : QObject(parent), landed_(std::move(landed)), pool_(new QThreadPool(this)),
      latest_(std::make_shared<std::atomic<quint64>>(0)) {
    pool_->setMaxThreadCount(1);
    // Fonts are kept per thread: a thread that measured cards ends soon
    // after, and what its fonts hold goes with it.
    pool_->setExpiryTimeout(1000);
    // Every way out of the program stops the build under way and waits.
    workers::add(pool_, [latest = latest_] {
        latest->store(std::numeric_limits<quint64>::max(), std::memory_order_relaxed);
    });
}

RowBuilder::~RowBuilder() {
    stop();
}

void RowBuilder::request(RowRequest request, AfterRows after) {
    pending_ |= after;
    if (running_ && request.coveredBy(*running_)) return;
    if (!running_ && request.tabs.isEmpty()) {
        // Everything is kept already: what follows runs now.
        landed_(request, {}, std::exchange(pending_, {}));
        return;
    }
    const quint64 n = ++serial_;
    // The build under way sees this between tabs or cards and stops.
    latest_->store(n, std::memory_order_relaxed);
    // What the replaced request holds (snapshots, rows to take again) goes
    // on the builder's thread.
    if (running_) disposeShared(std::exchange(running_, nullptr));
    auto shared = std::make_shared<const RowRequest>(std::move(request));
    running_ = shared;
    // The builder outlives its jobs: it waits for them when it goes.
    pool_->start([this, shared, n, latest = latest_] {
        Opt<QList<BuiltRows>> built =
            buildRows(*shared, [&] { return latest->load(std::memory_order_relaxed) != n; });
        // A newer build takes over, and what this one was to do.
        if (!built) return;
        auto rows = std::make_shared<QList<BuiltRows>>(std::move(*built));
        QMetaObject::invokeMethod(
            this, [this, shared, n, rows]() mutable { land(n, std::move(shared), rows); },
            Qt::QueuedConnection);
    });
}

void RowBuilder::land(quint64 serial, std::shared_ptr<const RowRequest> request,
                      std::shared_ptr<QList<BuiltRows>> rows) {
    if (serial != latest_->load(std::memory_order_relaxed)) {
        // Finished as a newer one was asked for: its rows go unseen.
        disposeShared(std::move(rows));
        disposeShared(std::move(request));
        return;
    }
    running_.reset();
    const AfterRows after = std::exchange(pending_, {});
    landed_(*request, std::exchange(*rows, {}), after);
    disposeShared(std::move(request));
}

void RowBuilder::disposeShared(std::shared_ptr<const void> what, std::function<void()> then) {
    if (!what && !then) return;
    pool_->start([what, then]() mutable {
        what.reset();
        if (then) then();
    });
}

void RowBuilder::stop() {
    latest_->store(std::numeric_limits<quint64>::max(), std::memory_order_relaxed);
    pool_->waitForDone();
    running_.reset();
    pending_ = {};
}

} // namespace quill
