/*
 * Builds the context menus of feed cards as lists of entries whose actions run later, on a click.
 * Small helpers make the entries that both menus share, and the menu functions decide which of
 * them apply from the item's address, its author, its kind and the pins. Since a menu can outlive
 * its window, actions that need the window look it up again at click time. Item data is copied
 * into the closures, so an action works on the item as it was when the menu was built.
 */
#include "itemmenus.h"

#include "feed/threadref.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "handoff/menu.h"

#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// An action that runs only while the window exists.
std::function<void()> withHost(FeedHost* host, std::function<void(FeedHost*)> f) {
    // The host pointer is used here just to make the weak reference; the action gets the pointer
    // looked up at the click, and does nothing if that is null.
    return [ref = HostRef(host), f = std::move(f)] {
        if (FeedHost* h = ref.get()) f(h);
    };
}

MenuEntry threadViewItem(const Item& item, FeedHost* host) {
    return menuItem(u"위젯에서 보기 (본문·댓글·리뷰)"_s, u"text.bubble"_s, false, true,
                    withHost(host, [item](FeedHost* h) { h->showThread(item.url, item); }));
}

MenuEntry copyLinkItem(const Item& item) {
    return menuItem(u"링크 복사"_s, u"link"_s, false, true, [url = item.url] { copyText(url); });
}

MenuEntry replyItem(const Item& item, FeedHost* host) {
    return menuItem(u"답글 달기"_s, u"arrowshape.turn.up.left"_s, false, true,
                    withHost(host, [item](FeedHost* h) { h->composeComment(item); }));
}

MenuEntry reviewItem(const QString& title, const Item& item, FeedHost* host) {
    return menuItem(title, u"checkmark.bubble"_s, false, true, withHost(host, [item](FeedHost* h) {
                        h->composeReview(item.url, item.repo, item.title, item);
                    }));
}

// An empty `after` is allowed: sentMenu passes one because nothing has to be marked read there.
// The host must not be null, as the submenu is built right away.
MenuEntry aiItem(const Item& item, const QString& me, FeedHost* host, std::function<void()> after) {
    return submenuItem(u"AI에 맡기기"_s, u"sparkles"_s,
                       host->sessionMenu(item.dir, item.repo, encodeItem(item),
                                         itemHeading(item, me), std::move(after)));
}

} // namespace

Opt<QString> profileAddress(const QString& login) {
    // The login becomes part of an address, so a text that fails the check gives none. Percent
    // encoding then keeps the rest of it inside one path segment.
    if (!validLogin(login)) return std::nullopt;
    return u"https://"_s + githubHost() + u'/' +
           QString::fromLatin1(QUrl::toPercentEncoding(login));
}

Menu notifMenu(const Item& item, const FeedView& view, FeedHost* host) {
    Menu m;
    if (!host) return m;
    // Without a thread, the thread view, reply and review entries are left out, while opening,
    // copying and pinning remain.
    const Opt<ThreadRef> ref = threadRef(item.url);
    if (ref) m.append(threadViewItem(item, host));
    m.append(menuItem(u"브라우저에서 열기"_s, u"arrow.up.right.square"_s, false, true,
                      [item, h = HostRef(host)] {
                          // Read once a browser took it.
                          openWebFrom(h.get(), item.url, [h, item] { h->markRead(item); });
                      }));
    // The entry is listed for every notification, but its last flag is true only when the item
    // carries a thread.
    m.append(menuItem(u"읽음 처리"_s, u"checkmark"_s, false, item.thread.has_value(),
                      withHost(host, [item](FeedHost* h) {
                          h->markRead(item);
                          h->render(true);
                      })));
    m.append(copyLinkItem(item));
    if (Opt<MenuEntry> assign = host->assignMenu(item.url, item.title)) m.append(*assign);

    const qsizetype pins = view.pins.size();
    // Pins are matched by key, not by whole item, so a pinned copy whose other fields have changed
    // since still counts as pinned.
    const bool pinned = std::any_of(view.pins.cbegin(), view.pins.cend(),
                                    [&](const Item& p) { return p.key == item.key; });
    m.append(menuItem(pinned ? u"고정 해제"_s : u"맨 위에 고정"_s,
                      pinned ? u"pin.slash"_s : u"pin"_s, false, true, [item, h = HostRef(host)] {
                          PinStore::toggle(item);
                          if (h) h->render(true);
                      }));
    // With a single pin the toggle above already clears everything, so this entry needs at least
    // two: with pins 3 and this item among them it reads "(3)".
    if (pinned && pins >= 2)
        m.append(menuItem(u"고정 모두 해제 ("_s + QString::number(pins) + u')', u"pin.slash"_s,
                          false, true, [h = HostRef(host)] {
                              PinStore::clear();
                              if (h) h->render(true);
                          }));

    if (ref) {
        m.append(separatorItem());
        m.append(replyItem(item, host));
        if (ref->isPR) m.append(reviewItem(u"리뷰 남기기 (승인·수정 요청·의견)"_s, item, host));
    }
    m.append(separatorItem());
    m.append(submenuItem(u"내 세션에서 처리"_s, u"arrow.uturn.forward"_s, host->handoffMenu(item)));
    // The item is marked read by the callback once the instruction was sent, not when the submenu
    // is opened.
    m.append(
        aiItem(item, view.me, host, withHost(host, [item](FeedHost* h) { h->markRead(item); })));

    // Accounts ending in "[bot]" get neither a profile nor a filter entry, and neither does an
    // item without an author.
    if (item.who && !item.who->endsWith(u"[bot]"_s)) {
        const QString who = *item.who;
        m.append(menuItem(verbatim(who) + u" 프로필"_s, u"person.crop.circle"_s, false, true,
                          [who, h = HostRef(host)] { openWebFrom(h.get(), profileAddress(who)); }));
        m.append(menuItem(verbatim(who) + u" 것만 보기"_s, u"line.3.horizontal.decrease"_s, false,
                          true, withHost(host, [who](FeedHost* h) {
                              const Tab tab = h->currentTab();
                              TabState s = h->state(tab);
                              // The tab is the one shown at the click, not at menu building. Its
                              // state is read, changed in this one facet and stored whole, so
                              // other filters stay; storing draws nothing, hence the render.
                              s.facets.insert(u"who"_s, who);
                              h->setState(s, tab);
                              h->render(false);
                          })));
    }
    host->addProjectItems(m, item.repo, item.dir);
    return m;
}

Menu sentMenu(const Item& item, const QString& me, FeedHost* host, std::function<void()> open) {
    Menu m;
    m.append(menuItem(u"열기"_s, u"arrow.up.right.square"_s, false, true, std::move(open)));
    m.append(copyLinkItem(item));
    // The two entries above need no window. Everything below calls the host while the menu is
    // being built, so a null host has to leave here.
    if (!host) return m;
    if (const Opt<ThreadRef> ref = threadRef(item.url)) {
        m.append(threadViewItem(item, host));
        m.append(replyItem(item, host));
        if (ref->isPR) m.append(reviewItem(u"리뷰 남기기"_s, item, host));
        if (Opt<MenuEntry> assign = host->assignMenu(item.url, item.title)) m.append(*assign);
    }
    // An item that is itself an AI instruction is not offered for another hand-off.
    if (item.kind != u"AI 지시"_s) m.append(aiItem(item, me, host, {}));
    host->addProjectItems(m, item.repo, std::nullopt);
    return m;
}

} // namespace quill
