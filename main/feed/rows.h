#pragma once

#include "feed/host.h"
#include "feed/sections.h"
#include "foundation/prefs.h"
#include "foundation/snapshots.h"
#include "kit/row.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>

// The rows of each tab: feed items as cards, and the replies on the user's
// own pull requests and issues threaded under them.
namespace quill {

// The window a row's callbacks act on, held weakly, one for all the rows of
// a build.
using FeedHostRef = std::shared_ptr<const HostRef<FeedHost>>;

// Rows of an earlier build by their keys (see reusableRows).
using RowReuse = QHash<QString, RowRef>;

// Everything the row builders read besides the item itself.
struct FeedView {
    const Snapshots* snap = nullptr;
    // The signed-in login; empty until a feed names one.
    QString me{};
    // Keys marked read during this run.
    QSet<QString> read{};
    // Pinned items, most recently pinned first.
    QList<Item> pins{};
    // The row a notification click highlighted.
    Opt<QString> selected{};
    // Made on the window's thread, so that rows can be built on another:
    // when set, the rows act on it and the host passed to a builder is not
    // read.
    FeedHostRef hostRef{};
    // Rows built for the same feed before: a notification's row whose marks
    // (read, selected, pinned) are still the same is taken as it is, so
    // reading or pinning an item builds and measures only what changed.
    const RowReuse* reuse = nullptr;
    // Asked now and then while rows are built off the window's thread: a
    // build that is no longer wanted stops early (its rows are dropped).
    const std::function<bool()>* cancelled = nullptr;
    bool stopped() const { return cancelled && *cancelled && (*cancelled)(); }

    const Feed* feed() const { return snap && snap->feed ? &*snap->feed : nullptr; }
};

// Builders of the rows that other folders own. A missing builder gives no
// rows, so a tab without one shows its empty view.
struct OtherRows {
    std::function<RowRef(const AgentInfo&)> agent{};
    std::function<RowRef(const Session&)> session{};
    std::function<RowRef(const Commit&)> commit{};
    std::function<QList<RowRef>()> projects{};
};

// The view's host reference, else a new one on `host`.
FeedHostRef feedHostRef(const FeedView& view, FeedHost* host);

RowRef notifRow(const Item& item, const FeedView& view, FeedHost* host);
// One of the user's own items. Its click opens the thread or the page and
// marks nothing read.
RowRef sentRow(const Item& item, const FeedView& view = {}, FeedHost* host = nullptr);

// Thread key to the head item of each of the user's threads.
struct ThreadMap {
    QHash<QString, Item> heads;
    // Keys in the order their thread was first met.
    QStringList order;
};
ThreadMap myThreads(const FeedView& view);
// Thread key to other people's items on the given threads, in feed order,
// each reply once.
QHash<QString, QList<Item>> received(const ThreadMap& threads, const FeedView& view);
// Makes `children` the parent's replies and lets the parent carry them.
void attach(Row& parent, QList<RowRef> children);

QList<RowRef> threadedNotifs(const FeedView& view, FeedHost* host);
QList<RowRef> threadedSent(const FeedView& view, FeedHost* host);
// The unfiltered rows of a tab, in build order.
QList<RowRef> rows(Tab tab, const FeedView& view, FeedHost* host, const OtherRows& others = {});

// The notification rows of a tab's rows (those the builders may take
// again for the same feed), by key; a key met twice is left out.
RowReuse reusableRows(Tab tab, const QList<RowRef>& rows);

// What the cards of a list were measured for.
struct MeasuredAt {
    double width = 0;
    Metrics m{};
    bool en = false;
    bool operator==(const MeasuredAt&) const = default;
};

// How a render filters and orders a feed tab's rows, when nothing is
// searched for.
struct TabOrder {
    Tab tab = Tab::Inbox;
    TabState state{};
    // The window's scope (see matches).
    Opt<QString> scope{};
    QStringList pinKeys{};
    QString me{};
    bool en = false;
    // Days and the week count from this minute.
    qint64 minute = 0;
    bool operator==(const TabOrder&) const = default;
};
TabOrder tabOrder(Tab tab, const TabState& state, const Opt<QString>& scope, const FeedView& view,
                  bool en, const QDateTime& now);
// The sections' context of an order.
SectionContext sectionContext(const TabOrder& order);

// A tab's rows filtered and in sections as `order` asks, made with them.
struct OrderedRows {
    TabOrder order{};
    QList<Section> sections{};
    // Rows that passed the filters.
    qsizetype shown = 0;
};

// One tab's rows as a build made them; measured off the window's thread
// when `measured` is set, and ordered there when `ordered` is.
struct BuiltRows {
    Tab tab = Tab::Inbox;
    QList<RowRef> rows{};
    Opt<MeasuredAt> measured{};
    Opt<OrderedRows> ordered{};
};

// A feed as it is kept between reads: its items repeat the same
// repositories, kinds, authors, avatars and folders, so each such text is
// kept once and shared; the lists give back the room they grew into while
// they were read. Ends early, the feed left partly shared, when `stop`
// says so (asked every few thousand items).
void compactFeed(Feed& feed, const StopCheck& stop = {});

// The feed tabs' rows kept from one render to the next: every keystroke in
// the search box, every fold and every switch between the feed tabs
// re-renders, and the feed's thousands of rows are the same each time. Each
// feed tab's rows are built again only when anything they are built from
// changed; the rows are never changed after they are built. The other tabs'
// rows are built every time.
class RowCache final {
public:
    // What a tab's rows are built from besides the item lists' contents.
    struct Key {
        // A copy shares the feed's lists: telling them apart is a pointer
        // compare while they are the same.
        Opt<Feed> feed{};
        QString me{};
        QSet<QString> read{};
        QList<Item> pins{};
        Opt<QString> selected{};
        FeedHost* host = nullptr;
        bool operator==(const Key&) const = default;
        // Only what the view marks on the rows (read, pinned, selected) differs.
        bool sameFeed(const Key& o) const { return feed == o.feed && me == o.me && host == o.host; }
    };
    static Key keyOf(const FeedView& view, FeedHost* host);

    struct Entry {
        Key key{};
        QList<RowRef> rows{};
        // Measured off the window's thread for this; else the plan measures
        // them where they are placed.
        Opt<MeasuredAt> measured{};
        // Tells one set of a tab's rows from the next.
        quint64 serial = 0;
        Opt<OrderedRows> ordered{};
    };

    // The tab's rows for the view, built here unless they are kept.
    QList<RowRef> rows(Tab tab, const FeedView& view, FeedHost* host, const OtherRows& others);
    // The tab's rows for this view are kept.
    bool holds(Tab tab, const FeedView& view, FeedHost* host) const;
    // What is kept for the tab, whatever it was built for; null when nothing.
    const Entry* find(Tab tab) const;
    // Keeps the order a render made of the tab's rows `serial`, for the
    // next render of them.
    void keepOrder(Tab tab, quint64 serial, OrderedRows ordered);
    // Rows of the feed tabs built elsewhere (off the window's thread) for
    // `key`, kept as if rows() had built them; gives back what they replace
    // (rows and the feed of their key), for the caller to free where it likes.
    QList<Entry> keep(const Key& key, const QList<BuiltRows>& built);

private:
    QHash<Tab, Entry> tabs_;
    quint64 serial_ = 0;
};

} // namespace quill
