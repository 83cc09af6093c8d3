#pragma once

#include "feed/rows.h"
#include "foundation/snapshots.h"

#include <QList>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

// The feed tabs' rows of one window, built off its thread, one build at a
// time: a newer request cancels the one under way and takes over what was
// to follow it.
namespace quill {

// What one build makes.
struct RowRequest {
    // The snapshots the rows are built from; view.snap points into them.
    std::shared_ptr<const Snapshots> snap{};
    // Made on the window's thread, with its host reference.
    FeedView view{};
    RowCache::Key key{};
    QList<Tab> tabs{};
    // A tab of this many cards or more is measured there too.
    MeasuredAt at{};
    // The rows kept now for the same feed, for the builders to take again
    // (see FeedView::reuse): measured for `at`, or never measured (a small
    // tab), which are read only where the tab is not measured here.
    struct Reuse {
        Tab tab = Tab::Inbox;
        QList<RowRef> rows{};
        bool measured = false;
    };
    QList<Reuse> reuse{};
    // The tab shown, filtered and ordered with its rows when it is built.
    Opt<TabOrder> order{};

    // A build of `other` makes what this one asks for.
    bool coveredBy(const RowRequest& other) const;
};

// The request for those of the view's feed tabs that the cache does not
// hold ready to place at `at`.
RowRequest rowRequest(const Snapshots& snap, FeedView view, FeedHost* host, const RowCache& cache,
                      const MeasuredAt& at, const Opt<TabOrder>& order = std::nullopt);
// The cache holds the tab's rows for `key`, ready to place at `at`.
bool rowsReady(const RowCache& cache, Tab tab, const RowCache::Key& key, const MeasuredAt& at);
// Too many items to build their rows on the window's thread.
bool rowsOffThread(const Snapshots& snap);

// The rows of each tab asked for; none when `cancelled` says so, which it is
// asked between tabs and between cards.
Opt<QList<BuiltRows>> buildRows(const RowRequest& request, const std::function<bool()>& cancelled);

// What follows a build once its rows are kept, gathered over the requests
// it answers.
struct AfterRows {
    // The new snapshots are shown: the banner check, the counts, the render
    // and the fit.
    bool show = false;
    // The window renders again.
    bool render = false;
    AfterRows& operator|=(const AfterRows& o) {
        show = show || o.show;
        render = render || o.render;
        return *this;
    }
    bool operator==(const AfterRows&) const = default;
};

// How a render of a feed tab gets its rows.
enum class RowsNow {
    // Built here, as they are few.
    Here,
    // The rows kept for the tab, ready to place.
    Kept,
    // The rows kept, though made for an earlier view; newer ones are built.
    KeptForNow,
    // The document shown (this tab's) stays until the rows are built.
    Wait,
    // The tab says its rows are being built until they are.
    Prepare,
};
// `offThread`: the feed is too large to build here. `held`: rows kept for
// the tab; `current`: made for the view now; `measured`: ready to place at
// the width now. `shown`: the document shown is this tab's.
RowsNow rowsNow(bool offThread, bool held, bool current, bool measured, bool shown);

// One window's builder: one thread, ended soon after its work.
class RowBuilder final : public QObject {
public:
    using Landed = std::function<void(const RowRequest&, QList<BuiltRows>, AfterRows)>;
    // `landed` runs on the owner's thread for the newest build only.
    explicit RowBuilder(Landed landed, QObject* parent = nullptr);
    ~RowBuilder() override;

    // Builds what `request` asks for and then does `after`, with whatever
    // the builds it replaces were to do. A build under way that makes the
    // same rows is kept and only takes `after` on; with nothing to build
    // and none under way, `after` is done at once.
    void request(RowRequest request, AfterRows after);
    // A build is under way (or its rows are on their way back).
    bool busy() const { return running_ != nullptr; }
    // Frees what `what` holds on the builder's thread, then runs `then`
    // there.
    template <class T> void dispose(T what, std::function<void()> then = {}) {
        disposeShared(std::make_shared<T>(std::move(what)), std::move(then));
    }
    void disposeShared(std::shared_ptr<const void> what, std::function<void()> then = {});
    // Cancels the build under way and waits for the thread; nothing lands
    // afterwards.
    void stop();
    QThreadPool* pool() const { return pool_; }

private:
    void land(quint64 serial, std::shared_ptr<const RowRequest> request,
              std::shared_ptr<QList<BuiltRows>> rows);

    Landed landed_;
    QThreadPool* pool_ = nullptr;
    // The newest request's number; a build whose number is older stops.
    std::shared_ptr<std::atomic<quint64>> latest_;
    quint64 serial_ = 0;
    std::shared_ptr<const RowRequest> running_;
    AfterRows pending_{};
};

} // namespace quill
