/*
 * Turns a feed snapshot and the view's marks (read, pinned, selected) into the rows of each tab.
 * Notifications and sent items each have a row maker; the threading passes group those rows under
 * the user's own items, and the tab switch picks the pass. A row's callbacks hold a shared
 * immutable list and an index into it, and ask for the window when they run, so rows can be built
 * on another thread and outlive the window. The cache keeps one set of rows per feed tab under a
 * key of what they were built from. A build that is told to stop returns early with too few rows,
 * so its caller must ask view.stopped() before using them.
 */
#include "rows.h"

#include "feed/itemmenus.h"
#include "feed/threadref.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "handoff/menu.h"
#include "projects/projectrows.h"

#include <QJsonValue>
#include <QPointer>
#include <algorithm>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// An item without an author is nobody's, so it never counts as the user's own, even when the login
// is empty.
bool byMe(const Item& item, const QString& me) {
    return item.who && *item.who == me;
}

// Decides in myThreads which of two sent items may head a thread: a pull request or an issue
// outranks whatever else was sent to it.
bool isThreadKind(const QString& kind) {
    return kind == u"PR" || kind == u"이슈";
}

// Strictly earlier; a missing or unreadable time is later than every real one.
bool earlier(const Opt<QString>& a, const Opt<QString>& b) {
    // An unreadable a is never earlier, so of two undated items neither beats the other and
    // myThreads keeps the one listed first.
    const Opt<QDateTime> da = parseDate(a);
    if (!da) return false;
    const Opt<QDateTime> db = parseDate(b);
    return !db || *da < *db;
}

// The item's searchable fields that are present, joined with single spaces.
QString searchText(const Item& item) {
    const QString* parts[] = {item.title ? &*item.title : nullptr,
                              item.body ? &*item.body : nullptr, &item.repo,
                              item.who ? &*item.who : nullptr, &item.kind};
    // Counts one separator for each part, one more than is written, so the reserved storage is
    // enough and the appends below never grow it.
    qsizetype size = 0;
    for (const QString* p : parts)
        if (p) size += p->size() + 1;
    QString out;
    out.reserve(size);
    bool first = true;
    for (const QString* p : parts) {
        if (!p) continue;
        if (!first) out += u' ';
        out += *p;
        first = false;
    }
    return out;
}

// Lower-cased as QString::toLower does. Search texts are mostly ASCII and
// Hangul, which has no case, so those are done here and anything else is
// left to the full mapping.
QString lowered(QString s) {
    // Blocks whose characters have no upper or lower case: Hangul syllables and jamo, CJK symbols
    // with kana and compatibility jamo, CJK ideographs, general punctuation. A range added here
    // must hold no cased letter, or that letter would stay as it is and searches would miss it.
    auto caseless = [](char16_t u) {
        return (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x1100 && u <= 0x11FF) ||
               (u >= 0x3000 && u <= 0x318F) || (u >= 0x4E00 && u <= 0x9FFF) ||
               (u >= 0x2000 && u <= 0x206F);
    };
    // s is this function's own copy, so writing through data() leaves the caller's string alone.
    QChar* d = s.data();
    // One pass in place. For "AÉ" the A becomes "a", then É is neither ASCII nor caseless and the
    // whole string goes to toLower, which leaves the "a" as it is and gives "aé".
    for (qsizetype i = 0, n = s.size(); i < n; ++i) {
        const char16_t u = d[i].unicode();
        if (u >= u'A' && u <= u'Z')
            d[i] = QChar(u + 32);
        else if (u >= 0x80 && !caseless(u))
            return std::move(s).toLower();
    }
    return s;
}

// The first n user-perceived characters. Stamps are plain ASCII, where
// every character is one, unless a combining mark follows.
QString firstChars(const QString& s, qsizetype n) {
    // Looks one unit past the cut, since a combining mark there belongs to the nth character. With
    // n = 16, "2024-05-01T10:20:30Z" has its first 17 units checked and comes back as
    // "2024-05-01T10:20".
    const qsizetype check = std::min(s.size(), n + 1);
    for (qsizetype i = 0; i < check; ++i)
        if (s[i].unicode() < 0x20 || s[i].unicode() > 0x7e) return graphemeLeft(s, n);
    return s.left(n);
}

bool pinned(const FeedView& view, const QString& key) {
    return std::any_of(view.pins.cbegin(), view.pins.cend(),
                       [&](const Item& i) { return i.key == key; });
}

// The row of the last build for the same feed under `key`, when the view
// marks it as it did then; it is never changed after it was made.
RowRef reusable(const FeedView& view, const QString& key) {
    // A row is taken again only if all three marks that notifRowIn copies from the view still
    // agree. A mark added there must be compared here too, or rows kept from an earlier build
    // would show it out of date.
    if (!view.reuse) return {};
    const auto it = view.reuse->constFind(key);
    if (it == view.reuse->constEnd()) return {};
    const Row& r = **it;
    if (r.dim != view.read.contains(key) ||
        r.selected != (view.selected && *view.selected == key) ||
        r.flags.contains(u"pinned"_s) != pinned(view, key))
        return {};
    return *it;
}

// Opens the item in the window's thread view when the open mode is 0 and the address names a
// thread, else in the browser. card is the widget clicked and may be null.
void openItem(const Item& item, FeedHost* host, QObject* card) {
    // Only a stored false keeps the item unread.
    const QJsonValue mark = defaults().object(u"markOnOpen"_s);
    // A setting that is missing or is no boolean counts as true.
    const bool marks = !mark.isBool() || mark.toBool();
    if (Prefs::integer(u"openMode"_s, 0) == 0 && hasThreadRef(item.url)) {
        host->showThread(item.url, item);
        if (!marks) return;
        // The card is changed in place here; no render is asked for.
        host->markRead(item);
        if (card) host->showAsRead(card);
        return;
    }
    // Read only once a browser took the address; by then the card may have
    // gone with a render or a scroll, and a new render shows it read.
    openWebFrom(host, item.url, [host, item, marks, card = QPointer<QObject>(card)] {
        // Runs only when openWebFrom calls back, so it holds its own copy of the item and a
        // QPointer that turns null when the card is destroyed.
        if (!marks) return;
        host->markRead(item);
        if (card)
            host->showAsRead(card);
        else
            host->render(true);
    });
}

// What the rows of one list share: the list, the window held weakly, and
// the login; one per list, not one per row. The list is shared, not copied:
// the feed's lists hold thousands.
struct SharedHost {
    // May be empty; get() then gives null, as the callbacks must expect.
    FeedHostRef ref;
    FeedHost* get() const { return ref ? ref->get() : nullptr; }
};
struct ListContext {
    QList<Item> list;
    SharedHost host;
    QString me;
};
using Lists = std::shared_ptr<const ListContext>;

// The context is const and owned jointly by the rows made from it. Their indexes stay right
// because the list can't change, and it is freed with the last row or callback that holds it.
Lists listContext(const QList<Item>& list, const FeedView& view, const FeedHostRef& host) {
    return std::make_shared<const ListContext>(ListContext{list, SharedHost{host}, view.me});
}

// What a row's callbacks capture: its item as a place in a shared list.
struct ItemRef {
    // Never null, and at must be a place in its list: item() checks neither.
    Lists lists;
    qsizetype at = 0;
    const Item& item() const { return lists->list.at(at); }
    FeedHost* host() const { return lists->host.get(); }
    const QString& me() const { return lists->me; }
};
using Context = ItemRef;

// The pills of a notification in the order shown; the reply pill is there only when the address
// names a thread, so there are three or four. Each captures its own ctx and asks for the host when
// clicked, as the window may be gone by then.
QList<RowAction> notifActions(const Context& ctx, bool hasThread, bool isPinned) {
    QList<RowAction> out;
    out.reserve(4);
    out.append({u"내 세션"_s, u"arrow.uturn.forward"_s, [ctx](QObject* pill) {
                    if (FeedHost* host = ctx.host())
                        host->popUp(host->handoffMenu(ctx.item()), pill);
                }});
    if (hasThread)
        out.append({u"답글"_s, u"arrowshape.turn.up.left"_s, [ctx](QObject*) {
                        if (FeedHost* host = ctx.host()) host->composeComment(ctx.item());
                    }});
    out.append({u"AI"_s, u"sparkles"_s, [ctx](QObject* pill) {
                    FeedHost* host = ctx.host();
                    if (!host) return;
                    const Item& item = ctx.item();
                    const QString heading = itemHeading(item, ctx.me());
                    // Handed to the session menu to run later, not called here: opening the menu
                    // alone doesn't mark the item read. It asks for the host again because the
                    // window may close while the menu is up.
                    auto after = [ctx] {
                        if (FeedHost* x = ctx.host()) x->markRead(ctx.item());
                    };
                    host->popUp(
                        host->sessionMenu(item.dir, item.repo, encodeItem(item), heading, after),
                        pill);
                }});
    // The icon is fixed by isPinned when the pills are made, so a pin change needs a new row;
    // reusable() refuses the old one. The pin is toggled even with no window left, and only the
    // render needs one.
    out.append({QString(), isPinned ? u"pin.slash"_s : u"pin"_s, [ctx](QObject*) {
                    PinStore::toggle(ctx.item());
                    if (FeedHost* host = ctx.host()) host->render(true);
                }});
    return out;
}

// A sent item's click never marks it read; the thread view does once built.
void openSent(const Item& item, FeedHost* host) {
    // Tested before the open mode, so a path never reaches the thread view or the browser.
    if (item.url.startsWith(u'/')) {
        // A local path: only a folder is opened, never a file that a file
        // manager would run.
        openFolderOn(host, item.url);
        return;
    }
    if (!host) return;
    if (Prefs::integer(u"openMode"_s, 0) == 0 && hasThreadRef(item.url))
        host->showThread(item.url, item);
    else
        openWebFrom(host, item.url);
}

} // namespace

namespace {

// cleanBody, once for each text a feed shares (compactFeed): the rows of
// equal bodies share one cleaned text. Each thread that builds rows keeps
// its own texts; the texts held keep their storage, so a key is never
// reused for another text.
QString cleanedBody(const QString& body) {
    // Looked up by the address of the text's storage, which costs no hashing of long bodies. Equal
    // bodies hit only when they share storage; otherwise each is cleaned once for itself. Being
    // thread_local, the table needs no lock.
    thread_local QHash<const QChar*, std::pair<QString, QString>> done;
    const auto it = done.constFind(body.constData());
    if (it != done.constEnd() && it->first.size() == body.size()) return it->second;
    // Bounds the memory kept. Keys and the strings that hold their storage go together, so no
    // address is left behind that another text could take over.
    if (done.size() >= 4096) done.clear();
    // The item's own words: shown as they are, never read as the interface's.
    QString cleaned = verbatim(cleanBody(body));
    // The copy of body in the value is what keeps the key's address in use while the entry stands.
    done.insert(body.constData(), {body, cleaned});
    return cleaned;
}

// The parts of a notification's row that repeat across a feed: its
// author and kind make the meta line and the facets, and a few sets of
// chips and flags cover every row. Each is made once a thread and shared by
// the rows (copies share their storage; a row that changes one gets its own).
struct NotifParts {
    QString meta;
    RowFacets facets;
};

// The reference points into this thread's table and may dangle after a later call, which can clear
// it. Copy what is needed first, as notifRowIn does.
const NotifParts& notifParts(const Opt<QString>& who, const QString& kind) {
    // hasWho tells a missing author from an empty one: missing gives the meta line "PR" and the
    // facet 알 수 없음, empty gives " · PR" and an empty facet.
    struct Key {
        bool hasWho;
        QString who, kind;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return qHashMulti(0, k.hasWho, k.who, k.kind); }
    };
    // An unordered_map rather than a QHash: its elements stay in place when it grows, so a
    // returned reference outlives further inserts and ends only with clear().
    thread_local std::unordered_map<Key, NotifParts, KeyHash> made;
    Key key{bool(who), who.value_or(QString()), kind};
    if (auto it = made.find(key); it != made.end()) return it->second;
    if (made.size() >= 4096) made.clear();
    // Author "kim" and kind "PR" give "kim · PR"; the facets keep the two apart for filtering.
    NotifParts parts{who ? *who + u" · "_s + kind : kind,
                     {{u"kind"_s, kind}, {u"who"_s, who.value_or(u"알 수 없음"_s)}}};
    return made.emplace(std::move(key), std::move(parts)).first->second;
}

// The three answers make a key of three bits, so at most eight lists are ever made. The user's own
// activity hides the bot chip: team and quiet (key 5) give 팀원 and 봇, mine and quiet (key 6) give 내
// 활동 alone.
QList<RowChip> notifChips(bool team, bool mine, bool quiet) {
    thread_local QHash<int, QList<RowChip>> made;
    const int key = int(team) | int(mine) << 1 | int(quiet) << 2;
    if (const auto it = made.constFind(key); it != made.constEnd()) return *it;
    QList<RowChip> chips;
    if (team) chips.append({u"팀원"_s, SysColor::Green});
    if (mine)
        chips.append({u"내 활동"_s, SysColor::Gray});
    else if (quiet)
        chips.append({u"봇"_s, SysColor::Gray});
    made.insert(key, chips);
    return chips;
}

// Keyed by four bits as the chips are, at most sixteen sets. "mine" here means not quiet, whoever
// the author is: unread and pinned but not team or quiet is key 5 and gives new, pinned and mine.
RowFlags notifFlags(bool unread, bool team, bool pinned, bool quiet) {
    thread_local QHash<int, RowFlags> made;
    const int key = int(unread) | int(team) << 1 | int(pinned) << 2 | int(quiet) << 3;
    if (const auto it = made.constFind(key); it != made.constEnd()) return *it;
    RowFlags flags;
    if (unread) flags.insert(u"new"_s);
    if (team) flags.insert(u"team"_s);
    if (pinned) flags.insert(u"pinned"_s);
    if (!quiet) flags.insert(u"mine"_s);
    made.insert(key, flags);
    return flags;
}

// The rows of the item at `at` of a list the row's callbacks keep.
RowRef notifRowIn(const Lists& lists, qsizetype at, const FeedView& view) {
    const Item& item = lists->list.at(at);
    const KindStyle style = kindStyle(item.kind, item.title, std::nullopt);
    // Used up before this function returns; the row copies the meta line and the facets.
    const NotifParts& parts = notifParts(item.who, item.kind);
    auto row = std::make_shared<Row>(item.key, item.repo,
                                     Leading::Avatar{item.avatar, style.symbol, style.color},
                                     parts.meta, item.title.value_or(QString()));
    row->metaKeep = item.kind;
    row->date = parseDate(item.time);
    // A notification's body is cleaned first; sentRowIn shows the user's own text without that
    // step.
    if (item.body) row->body = cleanedBody(*item.body);

    const bool team = item.team.value_or(false), quiet = item.quiet.value_or(false);
    row->chips = notifChips(team, byMe(item, view.me), quiet);

    // Unread comes from the feed and dim from the view's read marks, so a row can be both until a
    // newer feed arrives.
    row->unread = item.new_.value_or(false);
    row->dim = view.read.contains(item.key);
    row->selected = view.selected && *view.selected == item.key;
    row->facets = parts.facets;
    const bool isPinned = pinned(view, item.key);
    row->flags = notifFlags(row->unread, team, isPinned, quiet);

    const Context ctx{lists, at};
    // Joining and lowering the texts is put off until a search reads them, which keeps builds of
    // thousands of rows cheap.
    row->haystack = Haystack([ctx] { return lowered(searchText(ctx.item())); });
    row->open = [ctx](QObject* card, QMouseEvent*) {
        if (FeedHost* x = ctx.host()) openItem(ctx.item(), x, card);
    };
    row->menu = [ctx]() -> Menu {
        if (FeedHost* x = ctx.host()) return x->notifMenu(ctx.item());
        return {};
    };
    // Whether there is a thread and a pin is settled now and captured; the pills themselves are
    // made only when asked for.
    row->actions = RowActions([ctx, thread = hasThreadRef(item.url), isPinned] {
        return notifActions(ctx, thread, isPinned);
    });
    return row;
}

// Takes no view: a sent row carries no read, pinned or selected mark. The returned row is new and
// not yet shared, so callers may change it.
RowRef sentRowIn(const Lists& lists, qsizetype at) {
    const Item& item = lists->list.at(at);
    const QList<QList<QString>> status = item.status.value_or(QList<QList<QString>>());
    Opt<QString> state;
    // The state is the first label of the first status entry, and none when that entry is empty,
    // even if later entries have labels.
    if (!status.isEmpty() && !status.first().isEmpty()) state = status.first().first();

    const KindStyle style = kindStyle(item.kind, item.title, state);
    Leading leading = item.avatar ? Leading(Leading::Avatar{item.avatar, style.symbol, style.color})
                                  : Leading(Leading::Symbol{style.symbol, style.color});
    const QString meta = item.who ? item.kind + u" · "_s + *item.who : item.kind;
    auto row = std::make_shared<Row>(item.key, item.repo, std::move(leading), meta,
                                     item.title.value_or(QString()));
    row->metaKeep = item.kind;
    row->date = parseDate(item.time);
    if (item.body) row->body = verbatim(*item.body);
    QStringList labels;
    // An entry is a label and then a colour name. [["Open","green"],["Draft"]] makes one chip,
    // Open, but both labels go into the search text, since a chip needs its colour.
    for (const QList<QString>& entry : status) {
        labels.append(entry.value(0));
        if (entry.size() >= 2 && !entry.first().isEmpty())
            row->chips.append({entry.first(), named(entry.at(1))});
    }
    for (const QString& f : item.flags.value_or(QList<QString>()))
        row->flags.insert(f);
    // Sent items are unread by their flags, a reply or a call for attention, not by new_ as
    // notifications are.
    row->unread = row->flags.contains(u"reply"_s) || row->flags.contains(u"attention"_s);
    row->facets = {{u"kind"_s, item.kind}, {u"state"_s, state.value_or(QString())}};

    const Context ctx{lists, at};
    // The labels are captured apart from the chips, so a follow-up whose chips threadedSent clears
    // is still found by its status.
    row->haystack = Haystack(
        [ctx, labels] { return lowered(searchText(ctx.item()) + u' ' + labels.join(u' ')); });
    row->open = [ctx](QObject*, QMouseEvent*) { openSent(ctx.item(), ctx.host()); };
    row->menu = [ctx]() -> Menu {
        return sentMenu(ctx.item(), ctx.me(), ctx.host(),
                        [ctx] { openSent(ctx.item(), ctx.host()); });
    };
    // An item that is itself an instruction to the AI gets no AI pill. Elsewhere the session menu
    // gets an empty follow-up, as there is nothing to mark read.
    if (item.kind != u"AI 지시"_s)
        row->actions.append({u"AI"_s, u"sparkles"_s, [ctx](QObject* pill) {
                                 FeedHost* host = ctx.host();
                                 if (!host) return;
                                 const Item& i = ctx.item();
                                 host->popUp(host->sessionMenu(i.dir, i.repo, encodeItem(i),
                                                               itemHeading(i, ctx.me()), {}),
                                             pill);
                             }});
    return row;
}

// The row of a list's item, the list made for it alone.
RowRef notifRowIn(const QList<Item>& list, qsizetype at, const FeedView& view,
                  const FeedHostRef& host) {
    return notifRowIn(listContext(list, view, host), at, view);
}

RowRef sentRowIn(const QList<Item>& list, qsizetype at, const FeedView& view,
                 const FeedHostRef& host) {
    return sentRowIn(listContext(list, view, host), at);
}

} // namespace

// A reference the view already carries wins. rowRequest puts one there on the window's thread, and
// buildRows then passes a null host; without the stored one those rows would have no window to
// call.
FeedHostRef feedHostRef(const FeedView& view, FeedHost* host) {
    return view.hostRef ? view.hostRef : std::make_shared<const HostRef<FeedHost>>(host);
}

// Copies the item into a list of one, so the row doesn't depend on the caller's item.
RowRef notifRow(const Item& item, const FeedView& view, FeedHost* host) {
    return notifRowIn({item}, 0, view, feedHostRef(view, host));
}

RowRef sentRow(const Item& item, const FeedView& view, FeedHost* host) {
    return sentRowIn({item}, 0, view, feedHostRef(view, host));
}

// Picks one head from the user's sent items for each thread. A pull request or issue beats any
// other kind whatever the times; between equals the earlier wins, and a tie keeps the one listed
// first. A comment from 09:00 thus gives way to the pull request from 10:00.
ThreadMap myThreads(const FeedView& view) {
    ThreadMap map;
    const Feed* feed = view.feed();
    if (!feed || !feed->sent) return map;
    for (const Item& item : *feed->sent) {
        // A local path never heads a thread, whatever it spells.
        if (item.url.startsWith(u'/')) continue;
        const Opt<QString> key = threadKey(item.url);
        if (!key) continue;
        const auto found = map.heads.find(*key);
        // order takes a key once, when it is first seen; a later change of head leaves its place
        // alone.
        if (found == map.heads.end()) {
            map.heads.insert(*key, item);
            map.order.append(*key);
            continue;
        }
        const bool isThread = isThreadKind(item.kind), heldThread = isThreadKind(found->kind);
        if (isThread != heldThread) {
            if (isThread) *found = item;
        } else if (earlier(item.time, found->time)) {
            *found = item;
        }
    }
    return map;
}

// Gathers what others wrote on the user's threads, by thread key, from the unread and team lists.
// Unread goes first, so its copy of an item in both lists is the one kept.
QHash<QString, QList<Item>> received(const ThreadMap& threads, const FeedView& view) {
    QHash<QString, QList<Item>> out;
    const Feed* feed = view.feed();
    if (!feed) return out;
    // Keys and author-minute signatures share one set, so an item listed in
    // both lists, or twice in one minute, counts once.
    QSet<QString> seen;
    qsizetype n = 0;
    for (const QList<Item>* list : {&feed->unread, &feed->team}) {
        for (const Item& item : *list) {
            // Asked every 512 items to keep the check cheap. The empty result only ends the work
            // early; the build is thrown away by whoever sees view.stopped().
            if (++n % 512 == 0 && view.stopped()) return {};
            if (byMe(item, view.me)) continue;
            const Opt<QString> key = threadKey(item.url);
            if (!key || !threads.heads.contains(*key)) continue;
            if (seen.contains(item.key)) continue;
            seen.insert(item.key);
            // Sixteen characters reach to the minute: "kim" at 10:20:05 and at 10:20:40 both give
            // "kim|2024-05-01T10:20", and the second is left out.
            const QString sig =
                item.who.value_or(QString()) + u'|' + firstChars(item.time.value_or(QString()), 16);
            if (seen.contains(sig)) continue;
            seen.insert(sig);
            out[*key].append(item);
        }
    }
    return out;
}

// Makes children the parent's replies and lifts their marks onto it. Marks are only added, never
// taken away, and each call prepends a count chip, so whoever attaches again must first remove the
// old chip.
void attach(Row& parent, QList<RowRef> children) {
    // Undated first, then oldest first; ties keep their order.
    std::stable_sort(children.begin(), children.end(), [](const RowRef& a, const RowRef& b) {
        // b is tested first so that two undated rows compare as equal; answering true both ways
        // would break the ordering stable_sort relies on.
        if (!b->date) return false;
        if (!a->date) return true;
        return *a->date < *b->date;
    });
    qsizetype replies = 0;
    bool unread = false, pin = false, selected = false;
    for (const RowRef& c : children) {
        // A child taken from an earlier build is read elsewhere: no write.
        if (c->showProject) c->showProject = false;
        // The user's own follow-ups are children but not replies: two of them and three answers
        // show "답 3".
        if (!c->flags.contains(u"self"_s)) ++replies;
        unread = unread || c->unread;
        pin = pin || c->flags.contains(u"pinned"_s);
        selected = selected || c->selected;
    }
    parent.children = children;
    if (replies > 0) parent.chips.prepend({u"답 "_s + QString::number(replies), SysColor::Blue});
    if (unread) {
        parent.unread = true;
        parent.flags.insert(u"new"_s);
    }
    if (pin) parent.flags.insert(u"pinned"_s);
    if (selected) parent.flags.insert(u"openThread"_s);
    // A search that finds a reply finds its thread.
    parent.haystack = Haystack([own = parent.haystack, children] {
        // Holds the children and the parent's former text, not the parent itself: a row that owned
        // itself through its haystack would never be freed.
        QStringList hay;
        for (const RowRef& c : children)
            hay.append(c->haystack);
        return own.text() + u' ' + hay.join(u' ');
    });
}

// The unread list with notifications on the user's threads folded under a row for the head. Single
// rows come first in feed order, then the threads in the order their first notification appeared.
QList<RowRef> threadedNotifs(const FeedView& view, FeedHost* host) {
    QList<RowRef> out;
    const Feed* feed = view.feed();
    if (!feed) return out;
    const ThreadMap threads = myThreads(view);
    const FeedHostRef ref = feedHostRef(view, host);
    const QList<Item>& unread = feed->unread;
    const Lists unreadList = listContext(unread, view, ref);
    // Each thread's items, as places in the feed's list.
    QHash<QString, QList<qsizetype>> groups;
    // The hash has no order of its own, so the keys are listed here as they first appear.
    QStringList order;
    for (qsizetype i = 0; i < unread.size(); ++i) {
        if (i % 512 == 511 && view.stopped()) return {};
        const Item& item = unread.at(i);
        const Opt<QString> key = threadKey(item.url);
        // The user's own activity on their thread stays a row of its own.
        if (key && threads.heads.contains(*key) && !byMe(item, view.me)) {
            if (!groups.contains(*key)) order.append(*key);
            groups[*key].append(i);
        } else {
            // Reused rows are shared with the earlier build and are appended unchanged.
            RowRef kept = reusable(view, item.key);
            out.append(kept ? kept : notifRowIn(unreadList, i, view));
        }
    }
    for (const QString& key : order) {
        const QList<qsizetype>& items = groups[key];
        const Item& head = threads.heads[key];
        // The head's row is built anew each time, because attach and the lines below write to it.
        RowRef row = sentRowIn({head}, 0, view, ref);
        row->meta = u"내 "_s + head.kind + (head.who ? u" · "_s + *head.who : QString());
        row->metaKeep = u"내 "_s + head.kind;
        QList<RowRef> children;
        for (qsizetype i : items) {
            RowRef kept = reusable(view, unread.at(i).key);
            children.append(kept ? kept : notifRowIn(unreadList, i, view));
        }
        attach(*row, children);
        // A thread is dated by its newest notification; the head's own date stays only when no
        // child has a readable one.
        Opt<QDateTime> latest;
        for (const RowRef& c : row->children)
            if (c->date && (!latest || *c->date > *latest)) latest = c->date;
        if (latest) row->date = latest;
        row->flags.insert(u"mine"_s);
        if (std::any_of(items.cbegin(), items.cend(),
                        [&unread](qsizetype i) { return unread.at(i).team.value_or(false); }))
            row->flags.insert(u"team"_s);
        // The last in feed order, not the newest.
        const Item& last = unread.at(items.last());
        // items is never empty, since a group is made with its first member, so last() above is
        // fine.
        row->facets = {{u"kind"_s, last.kind}, {u"who"_s, last.who.value_or(u"알 수 없음"_s)}};
        out.append(row);
    }
    return out;
}

// Two passes over the sent items. The first gives each item a row, except follow-ups, which wait
// under their thread's key; the second attaches again where follow-ups came after their head. For
// comment C, pull request P, comment D in one thread, P first gets C, then C and D.
QList<RowRef> threadedSent(const FeedView& view, FeedHost* host) {
    QList<RowRef> out;
    const Feed* feed = view.feed();
    if (!feed || !feed->sent) return out;
    const QList<Item>& sent = *feed->sent;
    const ThreadMap threads = myThreads(view);
    const FeedHostRef ref = feedHostRef(view, host);
    // Heads are told apart by item key, so that the item chosen as head isn't taken for a
    // follow-up to itself.
    QSet<QString> headKeys;
    for (const Item& head : threads.heads)
        headKeys.insert(head.key);
    const QHash<QString, QList<Item>> replies = received(threads, view);
    QHash<QString, QList<Item>> followUps;

    // A thread's reply rows are built once; the second pass reuses them.
    QHash<QString, QList<RowRef>> replyRows;
    // The follow-ups known so far, then the replies of others; attach sorts them by date. It is
    // called again in the second pass, when followUps is complete.
    auto childrenOf = [&](const QString& key) {
        QList<RowRef> kids;
        for (const Item& own : followUps.value(key)) {
            RowRef r = sentRowIn({own}, 0, view, ref);
            // Keeps the row out of the reply count and, in reusableRows, out of the rows taken
            // again.
            r->flags.insert(u"self"_s);
            r->chips.clear();
            kids.append(r);
        }
        // Building reply rows is the costly part and replies don't change between the passes, so
        // they are kept by thread.
        auto built = replyRows.find(key);
        if (built == replyRows.end()) {
            QList<RowRef> rows;
            for (const Item& reply : replies.value(key)) {
                RowRef kept = reusable(view, reply.key);
                rows.append(kept ? kept : notifRowIn({reply}, 0, view, ref));
            }
            built = replyRows.insert(key, rows);
        }
        kids += *built;
        return kids;
    };
    // The thread key when this very item is its head, none for any other item.
    auto headOf = [&](const Item& item) -> Opt<QString> {
        const Opt<QString> key = threadKey(item.url);
        if (!key) return std::nullopt;
        const auto it = threads.heads.constFind(*key);
        if (it == threads.heads.constEnd() || it->key != item.key) return std::nullopt;
        return key;
    };

    const Lists sentList = listContext(sent, view, ref);
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const Item& item = sent.at(i);
        const Opt<QString> key = threadKey(item.url);
        if (key && threads.heads.contains(*key) && !headKeys.contains(item.key)) {
            // No row of its own: it is shown only as a child of the head.
            followUps[*key].append(item);
            continue;
        }
        RowRef row = sentRowIn(sentList, i);
        if (const Opt<QString> head = headOf(item)) {
            const QList<RowRef> kids = childrenOf(*head);
            if (!kids.isEmpty()) attach(*row, kids);
        }
        out.append(row);
    }

    // Follow-ups listed after their head join it now.
    QHash<QString, qsizetype> firstAt;
    // Runs from the back so that the first listing of a repeated key is written last and stays:
    // keys a, b, a end with a at 0.
    for (qsizetype i = sent.size(); i-- > 0;)
        firstAt.insert(sent[i].key, i);
    for (const RowRef& row : out) {
        const auto at = firstAt.constFind(row->key);
        if (at == firstAt.constEnd()) continue;
        const Opt<QString> key = headOf(sent[*at]);
        if (!key || !followUps.contains(*key)) continue;
        // Compares the follow-ups already attached with those known now; equal numbers mean the
        // head came after them all and is done.
        const qsizetype own =
            std::count_if(row->children.cbegin(), row->children.cend(),
                          [](const RowRef& c) { return c->flags.contains(u"self"_s); });
        if (own >= followUps[*key].size()) continue;
        // attach prepends a new count, so the old one must go first or the row would show two.
        row->chips.removeIf([](const RowChip& c) { return c.text.startsWith(u"답 "_s); });
        attach(*row, childrenOf(*key));
    }
    return out;
}

// others supplies the builders for tabs that aren't made from the feed; a builder not given leaves
// its tab empty.
QList<RowRef> rows(Tab tab, const FeedView& view, FeedHost* host, const OtherRows& others) {
    QList<RowRef> out;
    const Feed* feed = view.feed();
    const Snapshots empty;
    const Snapshots& snap = view.snap ? *view.snap : empty;
    // A builder may return no row for a record, which is then left out.
    auto each = [&out](const auto& list, const auto& build) {
        if (!build) return;
        for (const auto& record : list)
            if (RowRef r = build(record)) out.append(r);
    };
    switch (tab) {
    case Tab::Inbox: {
        out = threadedNotifs(view, host);
        // A pinned item that is still unread already has its row or is a thread's child, so only
        // the remaining pins are added below.
        QSet<QString> unreadKeys;
        if (feed)
            for (const Item& i : feed->unread)
                unreadKeys.insert(i.key);
        const FeedHostRef ref = feedHostRef(view, host);
        for (const Item& pin : view.pins) {
            if (unreadKeys.contains(pin.key)) continue;
            // Built anew and never taken from view.reuse, since the next lines change it. A pin
            // outside the unread list is shown as read, and "mine" is set even for a bot's item.
            RowRef r = notifRowIn({pin}, 0, view, ref);
            r->unread = false;
            r->flags.remove(u"new"_s);
            r->flags.insert(u"mine"_s);
            out.append(r);
        }
        break;
    }
    case Tab::Sent:
        out = threadedSent(view, host);
        break;
    case Tab::Team:
        if (feed) {
            const Lists team = listContext(feed->team, view, feedHostRef(view, host));
            for (qsizetype i = 0; i < feed->team.size(); ++i) {
                if (i % 512 == 511 && view.stopped()) return {};
                // A kept row has its "activity" flag from the build that made it; only new rows
                // get it, as a shared row must not be written to.
                RowRef r = reusable(view, feed->team.at(i).key);
                if (!r) {
                    r = notifRowIn(team, i, view);
                    r->flags.insert(u"activity"_s);
                }
                out.append(r);
            }
        }
        break;
    case Tab::Agents:
        // A loaded agents file decides, even when it lists nobody.
        if (snap.agents)
            each(snap.agents->agents, others.agent);
        else if (snap.ops)
            each(snap.ops->sessions, others.session);
        break;
    case Tab::Commits:
        if (snap.ops) each(snap.ops->commits, others.commit);
        break;
    case Tab::Projects:
        if (others.projects) out = others.projects();
        break;
    }
    return out;
}

// The rows a next build of the same tab may take, by item key. Only plain notifications qualify:
// thread heads, sent items and follow-ups are changed after they are made, so they are left out.
RowReuse reusableRows(Tab tab, const QList<RowRef>& rows) {
    RowReuse out;
    // A key met twice can't say which row is meant, so neither is offered.
    QSet<QString> twice;
    auto add = [&](const RowRef& r) {
        if (out.contains(r->key))
            twice.insert(r->key);
        else
            out.insert(r->key, r);
    };
    for (const RowRef& r : rows) {
        switch (tab) {
        case Tab::Inbox:
            // A thread's head is the user's own item; its replies are notifications.
            if (r->children.isEmpty())
                add(r);
            else
                for (const RowRef& c : r->children)
                    add(c);
            break;
        case Tab::Team:
            add(r);
            break;
        case Tab::Sent:
            for (const RowRef& c : r->children)
                if (!c->flags.contains(u"self"_s)) add(c);
            break;
        default:
            break;
        }
    }
    // Removed only after the loop: removed at the second meeting, a key would be let in again at
    // the third.
    for (const QString& key : twice)
        out.remove(key);
    return out;
}

// Makes equal strings across the three lists share one storage, so 500 items of one repository
// hold its name once. cleanedBody gains from it too, as it looks bodies up by address. Stopping
// midway leaves a correct feed that is only partly shared.
void compactFeed(Feed& feed, const StopCheck& stop) {
    QSet<QString> seen;
    auto share = [&seen](QString& text) {
        const auto it = seen.constFind(text);
        if (it != seen.constEnd())
            text = *it;
        else
            seen.insert(text);
    };
    auto shareOpt = [&share](Opt<QString>& text) {
        if (text) share(*text);
    };
    qsizetype n = 0;
    for (QList<Item>* list : {&feed.unread, &feed.team, feed.sent ? &*feed.sent : nullptr}) {
        if (!list) continue;
        // Gives back the spare room left from filling the list.
        list->squeeze();
        for (Item& item : *list) {
            if (stop && ++n % 2048 == 0 && stop()) return;
            share(item.repo);
            share(item.kind);
            shareOpt(item.who);
            shareOpt(item.avatar);
            shareOpt(item.dir);
            // Bots and busy threads repeat their texts too, and the
            // replies of one thread its address and id.
            shareOpt(item.title);
            shareOpt(item.body);
            share(item.url);
            shareOpt(item.thread);
            shareOpt(item.time);
        }
    }
}

// Everything of the view that the rows depend on. A new input to the row builders must be added
// here, or the cache would go on serving rows made without it.
RowCache::Key RowCache::keyOf(const FeedView& view, FeedHost* host) {
    return {view.snap ? view.snap->feed : std::nullopt,
            view.me,
            view.read,
            view.pins,
            view.selected,
            host};
}

// Says only that the rows fit the view; whether they are measured for the current width is
// rowsReady's question.
bool RowCache::holds(Tab tab, const FeedView& view, FeedHost* host) const {
    const auto it = tabs_.constFind(tab);
    return it != tabs_.constEnd() && it->key == keyOf(view, host);
}

// The pointer leads into the cache and holds only until the cache is next changed.
const RowCache::Entry* RowCache::find(Tab tab) const {
    const auto it = tabs_.constFind(tab);
    return it == tabs_.constEnd() ? nullptr : &*it;
}

// An order is kept only for the very rows it was made from. If they were replaced meanwhile, the
// serial has moved on and the order is dropped.
void RowCache::keepOrder(Tab tab, quint64 serial, OrderedRows ordered) {
    const auto it = tabs_.find(tab);
    if (it != tabs_.end() && it->serial == serial) it->ordered = std::move(ordered);
}

QList<RowRef> RowCache::rows(Tab tab, const FeedView& view, FeedHost* host,
                             const OtherRows& others) {
    // Other tabs depend on more than the key covers, so they are built on each call.
    if (!isFeedTab(tab)) return quill::rows(tab, view, host, others);
    Key key = keyOf(view, host);
    Entry& e = tabs_[tab];
    // An empty list also counts as not built, so a tab without items is built again on each call,
    // which costs little.
    if (e.key != key || e.rows.isEmpty()) {
        // The old rows go first: only one set of a tab is alive at a time.
        e.rows.clear();
        e.rows = quill::rows(tab, view, host, others);
        e.key = std::move(key);
        // Measurements and order belong to the old rows and go with them; the new serial turns
        // away an order still being made for those.
        e.measured.reset();
        e.ordered.reset();
        e.serial = ++serial_;
    }
    return e.rows;
}

// Stores the finished builds and hands back what they replace, one entry for each, so the caller
// decides where the old rows are freed. A tab not held before yields an empty entry.
QList<RowCache::Entry> RowCache::keep(const Key& key, const QList<BuiltRows>& built) {
    QList<Entry> replaced;
    for (const BuiltRows& b : built)
        replaced.append(
            std::exchange(tabs_[b.tab], Entry{key, b.rows, b.measured, ++serial_, b.ordered}));
    return replaced;
}

TabOrder tabOrder(Tab tab, const TabState& state, const Opt<QString>& scope, const FeedView& view,
                  bool en, const QDateTime& now) {
    // Time is cut to the whole minute so that orders made within one minute compare equal and can
    // be used again: 125 seconds give minute 2.
    TabOrder o{tab, state, scope, {}, view.me, en, now.toSecsSinceEpoch() / 60};
    for (const Item& p : view.pins)
        o.pinKeys.append(p.key);
    return o;
}

SectionContext sectionContext(const TabOrder& order) {
    SectionContext ctx;
    // Back from the minute to its first second, so minute 2 gives 120 seconds. Sections made from
    // equal orders thus see the same time, whenever they are made.
    ctx.now = QDateTime::fromSecsSinceEpoch(order.minute * 60, Qt::UTC);
    ctx.pinKeys = order.pinKeys;
    ctx.me = order.me;
    ctx.locale = collationLocale(order.en);
    return ctx;
}

} // namespace quill
