/*
 * Checks how feed items turn into rows: single notification and sent rows, the callbacks they
 * carry, the gathering of items on one pull request or issue under a head row, and the row lists
 * of the tabs with their cache. Tests fill the feed and the view, build rows, then compare fields
 * or run callbacks and read what the fake host recorded. The host can be destroyed while rows live
 * on, which stands for a closed window. Pins and the URL opener are shared by the whole process,
 * so the fixture resets them around its tests.
 */
#include "feed/rows.h"

#include "fakehost.h"
#include "foundation/defaults.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "language.h"
#include "support.h"

#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::issue7;
using test::pr12;

// The default address is the pull request that the threading tests give to the user, so such an
// item becomes a reply once a sent item heads that thread. An empty time gives a row without a
// date.
Item comment(const QString& key, const Opt<QString>& who, const QString& time,
             const QString& url = pr12) {
    return Item{.key = key,
                .kind = u"댓글"_s,
                .repo = u"me/tool"_s,
                .who = who,
                .title = u"t "_s + key,
                .url = url,
                .new_ = true,
                .time = time};
}

QStringList chipTexts(const Row& r) {
    QStringList out;
    for (const RowChip& c : r.chips)
        out << c.text;
    return out;
}

// Lists top-level rows only, in order. Replies are checked by passing a row's children.
QStringList keys(const QList<RowRef>& rows) {
    QStringList out;
    for (const RowRef& r : rows)
        out << r->key;
    return out;
}

// Flags have no order of their own, so they are sorted before being compared with a list.
QStringList sortedFlags(const Row& r) {
    QStringList out(r.flags.begin(), r.flags.end());
    out.sort();
    return out;
}

// The host is held by a unique_ptr so that a test can destroy it while rows built with it are
// still alive. The browser is replaced by an opener that notes each address and answers with
// takes.
class RowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PinStore::unload();
        // Answers at once, inside the call. A row must still put off what follows to the event
        // loop, which is why tests drain events after a click that goes to the browser.
        setUrlOpener([this](const QUrl& u, const std::function<void(bool)>& answer) {
            opened << u.toString();
            answer(takes);
        });
        view.snap = &snap;
        view.me = u"me"_s;
    }
    void TearDown() override {
        // The opener captured this fixture, so it has to go before the fixture does.
        setUrlOpener({});
        PinStore::unload();
    }

    // Makes the feed on first use. A test that never calls this runs with no feed at all, which
    // the rows treat differently from an empty one.
    Feed& feed() {
        if (!snap.feed) snap.feed = Feed{};
        return *snap.feed;
    }

    test::TempHome home;
    Snapshots snap;
    FeedView view;
    std::unique_ptr<test::FakeFeedHost> host = std::make_unique<test::FakeFeedHost>();
    QStringList opened;
    // Whether a browser takes what is opened.
    bool takes = true;
};

// ---- notification rows

TEST_F(RowsTest, NotificationFieldsFollowAuthorQuietAndTeam) {
    // The optional fields are left absent in some cases and set to false in others, because both
    // must give the same result. A quiet item loses the mine flag and gains a chip, which reads as
    // the user's own activity when the user wrote it and as a bot otherwise. Only new_ set to true
    // makes the row unread.
    struct Case {
        const char* name;
        Opt<QString> who;
        Opt<bool> new_, quiet, team;
        QString meta;
        QString whoFacet;
        QStringList chips;
        QStringList flags;
        bool unread;
    } cases[] = {
        {"no author, quiet",
         std::nullopt,
         std::nullopt,
         true,
         std::nullopt,
         u"리뷰"_s,
         u"알 수 없음"_s,
         {u"봇"_s},
         {},
         false},
        {"the user, quiet",
         u"me"_s,
         false,
         true,
         std::nullopt,
         u"me · 리뷰"_s,
         u"me"_s,
         {u"내 활동"_s},
         {},
         false},
        {"teammate bot",
         u"bob"_s,
         std::nullopt,
         true,
         true,
         u"bob · 리뷰"_s,
         u"bob"_s,
         {u"팀원"_s, u"봇"_s},
         {u"team"_s},
         false},
        {"new for me",
         u"bob"_s,
         true,
         std::nullopt,
         std::nullopt,
         u"bob · 리뷰"_s,
         u"bob"_s,
         {},
         {u"mine"_s, u"new"_s},
         true},
        {"quiet false",
         u"bob"_s,
         std::nullopt,
         false,
         false,
         u"bob · 리뷰"_s,
         u"bob"_s,
         {},
         {u"mine"_s},
         false},
    };
    for (const Case& c : cases) {
        const Item item{.key = u"k"_s,
                        .kind = u"리뷰"_s,
                        .repo = u"o/r"_s,
                        .who = c.who,
                        .url = u"https://example.com"_s,
                        .new_ = c.new_,
                        .quiet = c.quiet,
                        .team = c.team};
        const RowRef r = notifRow(item, view, host.get());
        EXPECT_EQ(r->meta, c.meta) << c.name;
        // The whole map is compared, so an additional facet would fail too. A missing author still
        // gets a facet value, the text for unknown, although meta leaves the author out.
        EXPECT_EQ(r->facets,
                  (QMap<QString, QString>{{u"kind"_s, u"리뷰"_s}, {u"who"_s, c.whoFacet}}))
            << c.name;
        EXPECT_EQ(chipTexts(*r), c.chips) << c.name;
        EXPECT_EQ(sortedFlags(*r), c.flags) << c.name;
        EXPECT_EQ(r->unread, c.unread) << c.name;
        // The item has no title, body or time: the title falls back to an empty text, while body
        // and date stay unset.
        EXPECT_EQ(r->title, QString()) << c.name;
        EXPECT_FALSE(r->body) << c.name;
        EXPECT_FALSE(r->date) << c.name;
        EXPECT_TRUE(r->showProject) << c.name;
        EXPECT_EQ(r->project, u"o/r"_s) << c.name;
    }
}

TEST_F(RowsTest, NotificationChipColoursAndBadge) {
    // The author and the avatar differ on purpose: the picture must follow avatar, while the
    // second chip comes from the author being the user. The team chip stands before it.
    const Item item{.key = u"k"_s,
                    .kind = u"리뷰 요청"_s,
                    .repo = u"o/r"_s,
                    .who = u"me"_s,
                    .url = u"u"_s,
                    .team = true,
                    .avatar = u"bob"_s};
    const RowRef r = notifRow(item, view, host.get());
    ASSERT_EQ(r->chips.size(), 2);
    EXPECT_TRUE(r->chips[0].color.isSystem(SysColor::Green));
    EXPECT_TRUE(r->chips[1].color.isSystem(SysColor::Gray));
    // get_if gives null when the row leads with something other than an avatar, so it is asserted
    // before use.
    const auto* av = std::get_if<Leading::Avatar>(&r->leading.value);
    ASSERT_TRUE(av);
    EXPECT_EQ(av->login, u"bob"_s);
    EXPECT_EQ(av->badge, u"eye.fill"_s);
    EXPECT_TRUE(av->badgeColor.isSystem(SysColor::Purple));
}

TEST_F(RowsTest, BodyBecomesOneCleanLine) {
    // Markup signs go, and each run of white space becomes one space: in the first case two line
    // breaks and the quote sign leave a single space between main and quoted. A body of nothing
    // but markup becomes an empty text, not an absent one. A trailing carriage return is kept,
    // unlike a tab or newline.
    struct Case {
        Opt<QString> body;
        Opt<QString> want;
    } cases[] = {
        {u"**Fixed** in `main`\n\n> quoted"_s, u"Fixed in main quoted"_s},
        {u"**`## # > "_s, u""_s},
        {u"  a\t\n"_s, u"a"_s},
        {u"a\r"_s, u"a\r"_s},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Item item{.key = u"k"_s, .kind = u"댓글"_s, .repo = u"o/r"_s, .url = u"u"_s};
        item.body = c.body;
        EXPECT_EQ(test::shown(notifRow(item, view, host.get())->body), c.want)
            << qPrintable(c.body.value_or(u"(none)"_s));
    }
}

TEST_F(RowsTest, SearchTextLeavesOutAbsentFieldsAndKeepsTheRawBody) {
    // The parts are joined as title, body, repo, author and kind, with one space between. A
    // missing part takes its space with it, so this item gives three parts and no double space.
    const Item bare{.key = u"k"_s,
                    .kind = u"PR"_s,
                    .repo = u"Acme/Tool"_s,
                    .title = u"Fix CI"_s,
                    .url = u"u"_s};
    EXPECT_EQ(notifRow(bare, view, host.get())->haystack, u"fix ci acme/tool pr"_s);
    Item full = bare;
    // The search text keeps the asterisks that the displayed body loses, so a search for the raw
    // text still finds the item.
    full.body = u"**Bold** Body"_s;
    full.who = u"Bob"_s;
    EXPECT_EQ(notifRow(full, view, host.get())->haystack,
              u"fix ci **bold** body acme/tool bob pr"_s);
    // Lower case as the full mapping has it, in every script.
    for (const QString& title : {u"İSTANBUL Ünïcode"_s, u"ΣΑΣ Ǆ ﬀ"_s, u"한글 ABC ㄱ カナ 漢字"_s,
                                 u"𐐀 DESERET"_s, u"mixed Ä 가 Z"_s}) {
        // The samples include a letter that grows when lowered, İ, and one outside the basic
        // plane, 𐐀. Lowering one code unit at a time would get these wrong, so the result is held
        // against QString's own mapping of the whole text.
        full.title = title;
        full.body.reset();
        full.who.reset();
        EXPECT_EQ(notifRow(full, view, host.get())->haystack,
                  (title + u" Acme/Tool PR"_s).toLower())
            << qPrintable(title);
    }
}

TEST_F(RowsTest, ReadSelectedAndPinnedState) {
    const Item item = comment(u"k1"_s, u"bob"_s, u"2024-05-01T10:00:00Z"_s);
    // All three states are matched by the item's key. The pin pill comes last and its symbol shows
    // what a click will do, so a pinned item offers pin.slash.
    view.read = {u"k1"_s};
    view.selected = u"k1"_s;
    view.pins = {item};
    const RowRef r = notifRow(item, view, host.get());
    EXPECT_TRUE(r->dim);
    EXPECT_TRUE(r->selected);
    EXPECT_TRUE(r->flags.contains(u"pinned"_s));
    EXPECT_EQ(r->actions.last().symbol, u"pin.slash"_s);

    view.read.clear();
    // Another key is selected here, not none, to show that a selection elsewhere leaves this row
    // alone.
    view.selected = u"other"_s;
    view.pins.clear();
    const RowRef plain = notifRow(item, view, host.get());
    EXPECT_FALSE(plain->dim);
    EXPECT_FALSE(plain->selected);
    EXPECT_FALSE(plain->flags.contains(u"pinned"_s));
    EXPECT_EQ(plain->actions.last().symbol, u"pin"_s);
    EXPECT_EQ(plain->date, parseDate(u"2024-05-01T10:00:00Z"_s));
}

TEST_F(RowsTest, PillsDependOnTheThreadAddress) {
    // A commit address names no thread to answer, so the reply pill is missing and the later pills
    // move up by one. Code that picks a pill by position must know which address the row has; only
    // the pin pill can be found as the last one. It has a symbol but an empty title.
    struct Case {
        QString url;
        QStringList titles;
        QStringList symbols;
    } cases[] = {
        {pr12,
         {u"내 세션"_s, u"답글"_s, u"AI"_s, u""_s},
         {u"arrow.uturn.forward"_s, u"arrowshape.turn.up.left"_s, u"sparkles"_s, u"pin"_s}},
        {u"https://github.com/me/tool/commit/abc"_s,
         {u"내 세션"_s, u"AI"_s, u""_s},
         {u"arrow.uturn.forward"_s, u"sparkles"_s, u"pin"_s}},
    };
    for (const Case& c : cases) {
        const RowRef r = notifRow(comment(u"k"_s, u"bob"_s, {}, c.url), view, host.get());
        QStringList titles, symbols;
        for (const RowAction& a : r->actions) {
            titles << a.title;
            symbols << a.symbol;
        }
        EXPECT_EQ(titles, c.titles) << qPrintable(c.url);
        EXPECT_EQ(symbols, c.symbols) << qPrintable(c.url);
    }
}

TEST_F(RowsTest, PillsGoThroughTheHost) {
    Item item = comment(u"k"_s, u"bob"_s, {});
    item.dir = u"/src/tool"_s;
    const RowRef r = notifRow(item, view, host.get());
    // A made-up address that must never be dereferenced. It is only handed on and compared, which
    // shows that the menu is anchored to the pill that was clicked.
    QObject* pill = reinterpret_cast<QObject*>(0x1);
    r->actions[0].run(pill);
    EXPECT_EQ(host->calls, (QStringList{u"handoffMenu k"_s, u"popUp handoff"_s}));
    EXPECT_EQ(host->anchor, pill);
    host->calls.clear();

    r->actions[1].run(pill);
    EXPECT_EQ(host->calls, QStringList{u"composeComment k"_s});
    host->calls.clear();

    r->actions[2].run(pill);
    EXPECT_EQ(host->calls, (QStringList{u"sessionMenu /src/tool me/tool"_s, u"popUp session"_s}));
    EXPECT_EQ(host->payload, encodeItem(item));
    // The heading takes the kind and the repo name without its owner, then the title on a second
    // line.
    EXPECT_EQ(test::shown(host->heading), u"댓글 · tool\nt k"_s);
    host->calls.clear();
    // Opening the session menu does not mark the item read. The row hands the host a callback for
    // that, and the item is marked only when the host runs it.
    ASSERT_TRUE(host->after);
    host->after();
    EXPECT_EQ(host->calls, QStringList{u"markRead k"_s});
}

TEST_F(RowsTest, PinPillTogglesThePinAndRedraws) {
    const Item item = comment(u"k"_s, u"bob"_s, {});
    const RowRef r = notifRow(item, view, host.get());
    r->actions.last().run(nullptr);
    ASSERT_EQ(PinStore::items().size(), 1);
    EXPECT_EQ(PinStore::items().first().key, u"k"_s);
    EXPECT_EQ(host->calls, QStringList{u"render keep"_s});

    // The view has its own list of pins, so it must be refreshed from the store before the next
    // row is built. Otherwise that row would still offer to pin.
    view.pins = PinStore::items();
    const RowRef again = notifRow(item, view, host.get());
    EXPECT_EQ(again->actions.last().symbol, u"pin.slash"_s);
    again->actions.last().run(nullptr);
    EXPECT_TRUE(PinStore::items().isEmpty());
}

TEST_F(RowsTest, ClickOpensByModeAndMarksReadUnlessStoredFalse) {
    // openMode picks between the widget and the browser for an address that is a thread; other
    // pages go to the browser even in mode 0. Marking on open is the default and only a stored
    // Boolean false turns it off, so the text "no" counts as not set.
    struct Case {
        const char* name;
        Opt<QJsonValue> openMode, markOnOpen;
        QString url;
        QStringList calls;
        QStringList opened;
    } cases[] = {
        {"default, thread",
         std::nullopt,
         std::nullopt,
         pr12,
         {u"showThread "_s + pr12 + u" item"_s, u"markRead k"_s, u"showAsRead"_s},
         {}},
        {"mode 1, thread",
         QJsonValue(1),
         std::nullopt,
         pr12,
         {u"markRead k"_s, u"showAsRead"_s},
         {pr12}},
        {"mode 0, no thread",
         QJsonValue(0),
         true,
         u"https://example.com/x"_s,
         {u"markRead k"_s, u"showAsRead"_s},
         {u"https://example.com/x"_s}},
        {"stored false",
         std::nullopt,
         false,
         u"https://example.com/x"_s,
         {},
         {u"https://example.com/x"_s}},
        {"stored false, thread",
         std::nullopt,
         false,
         pr12,
         {u"showThread "_s + pr12 + u" item"_s},
         {}},
        {"not a Boolean",
         std::nullopt,
         QJsonValue(u"no"_s),
         u"https://example.com/x"_s,
         {u"markRead k"_s, u"showAsRead"_s},
         {u"https://example.com/x"_s}},
        {"not https",
         std::nullopt,
         std::nullopt,
         u"ftp://example.com/x"_s,
         {u"markRead k"_s, u"showAsRead"_s},
         {}},
    };
    for (const Case& c : cases) {
        host->calls.clear();
        opened.clear();
        // Both settings are written for every case, with Undefined for an absent one, so that no
        // case inherits the settings of the one before it.
        defaults().set(u"openMode"_s, c.openMode.value_or(QJsonValue::Undefined));
        defaults().set(u"markOnOpen"_s, c.markOnOpen.value_or(QJsonValue::Undefined));
        const RowRef r = notifRow(comment(u"k"_s, u"bob"_s, {}, c.url), view, host.get());
        // The card has to outlive the drained events: with the card gone, the row would ask for a
        // render and not for showAsRead.
        QObject card;
        r->open(&card, nullptr);
        // The browser's answer comes from the event loop.
        test::drainEvents();
        EXPECT_EQ(host->calls, c.calls) << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_TRUE(host->flashes.isEmpty()) << c.name;
    }
}

// Opened in the browser, an item is read only once a browser took its
// address, never inside the click; when none did, the footer says so and
// it stays unread. A card gone by then (a render, a scroll) leaves it to a
// render to show the item read.
TEST_F(RowsTest, ABrowserClickMarksReadOnlyOnceABrowserOpenedIt) {
    defaults().set(u"openMode"_s, 1);
    const struct {
        const char* what;
        bool takes, cardStays;
        QStringList calls, flashes;
    } cases[] = {
        {"opened", true, true, {u"markRead k"_s, u"showAsRead"_s}, {}},
        {"opened, the card gone", true, false, {u"markRead k"_s, u"render keep"_s}, {}},
        {"no browser took it", false, true, {}, {T(webOpenFailedText(pr12))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        takes = c.takes;
        host->calls.clear();
        host->flashes.clear();
        opened.clear();
        const RowRef r = notifRow(comment(u"k"_s, u"bob"_s, {}), view, host.get());
        // On the heap so that it can be destroyed between the click and the browser's answer.
        auto card = std::make_unique<QObject>();
        r->open(card.get(), nullptr);
        EXPECT_EQ(opened, QStringList{pr12});
        // The opener has already answered by now, yet nothing may have reached the host. This
        // proves that the answer is not acted on within the click.
        EXPECT_TRUE(host->calls.isEmpty());
        if (!c.cardStays) card.reset();
        test::drainEvents();
        EXPECT_EQ(host->calls, c.calls);
        EXPECT_EQ(host->flashes, c.flashes);
    }
}

TEST_F(RowsTest, CallbacksDoNothingOnceTheWindowIsGone) {
    const RowRef r = notifRow(comment(u"k"_s, u"bob"_s, {}), view, host.get());
    // Run once while the host is alive, so that the empty menu below is known to come from the
    // missing host.
    EXPECT_EQ(r->menu().size(), 1);
    EXPECT_EQ(host->calls, QStringList{u"notifMenu k"_s});
    // The row was built from a plain pointer to the host but has to notice its destruction, since
    // a callback can run after the window has closed.
    host.reset();
    EXPECT_TRUE(r->menu().isEmpty());
    r->open(nullptr, nullptr);
    // With a pull request address there are four pills: the first three need the host and the last
    // one is the pin.
    for (int i = 0; i < 3; ++i)
        r->actions[i].run(nullptr);
    EXPECT_TRUE(opened.isEmpty());
    // The pin itself is stored; only the redraw needs the window.
    r->actions.last().run(nullptr);
    EXPECT_EQ(PinStore::items().size(), 1);
}

// ---- sent rows

TEST_F(RowsTest, SentRowFieldsAndStatusChips) {
    // Of the five status entries only the first two carry both a text and a colour, so only they
    // become chips. Entries with one text, no text or an empty text are there to be passed over
    // without harm.
    const Item item{.key = u"s"_s,
                    .kind = u"PR"_s,
                    .repo = u"me/tool"_s,
                    .who = u"me"_s,
                    .title = u"Parser"_s,
                    .body = u"**raw** body"_s,
                    .url = pr12,
                    .time = u"2024-05-01T10:00:00Z"_s,
                    .status = QList<QList<QString>>{{u"병합"_s, u"red"_s},
                                                    {u"CI"_s, u"teal"_s},
                                                    {u"Needs Review"_s},
                                                    {},
                                                    {u""_s, u"green"_s}},
                    .flags = QList<QString>{u"waiting"_s, u"open"_s}};
    const RowRef r = sentRow(item);
    EXPECT_EQ(r->meta, u"PR · me"_s);
    EXPECT_EQ(r->title, u"Parser"_s);
    // Unlike a notification's body, a sent item's body is kept as written, markup included.
    EXPECT_EQ(r->body, verbatim(u"**raw** body"_s));
    EXPECT_EQ(r->date, parseDate(u"2024-05-01T10:00:00Z"_s));
    EXPECT_EQ(chipTexts(*r), (QStringList{u"병합"_s, u"CI"_s}));
    EXPECT_TRUE(r->chips[0].color.isSystem(SysColor::Red));
    // The entry's colour word, teal, is not a known one and falls back to gray.
    EXPECT_TRUE(r->chips[1].color.isSystem(SysColor::Gray));
    // The state facet is the text of the first status entry.
    EXPECT_EQ(r->facets, (QMap<QString, QString>{{u"kind"_s, u"PR"_s}, {u"state"_s, u"병합"_s}}));
    EXPECT_EQ(sortedFlags(*r), (QStringList{u"open"_s, u"waiting"_s}));
    EXPECT_FALSE(r->unread);
    // All status texts are searchable, also those without a chip. The two entries with nothing to
    // show still add their separators, hence the two spaces at the end.
    EXPECT_EQ(r->haystack, u"parser **raw** body me/tool me pr 병합 ci needs review  "_s);
    // The state goes to the badge: a merged pull request.
    const auto* sym = std::get_if<Leading::Symbol>(&r->leading.value);
    ASSERT_TRUE(sym);
    EXPECT_EQ(sym->name, u"arrow.triangle.merge"_s);
}

TEST_F(RowsTest, SentRowVariants) {
    // A sent row is unread when its flags hold reply or attention. An absent status list and an
    // empty one act alike: both give an empty state and leave one trailing space in the search
    // text. A one-text entry sets the state but makes no chip.
    struct Case {
        const char* name;
        Opt<QList<QList<QString>>> status;
        Opt<QList<QString>> flags;
        Opt<QString> who, avatar;
        bool unread;
        QString state;
        QString meta;
        bool avatarBadge;
        QString haystack;
    } cases[] = {
        {"nothing", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, u""_s, u"이슈"_s,
         false, u"t o/r 이슈 "_s},
        {"one-text entry", QList<QList<QString>>{{u"열림"_s}}, QList<QString>{u"reply"_s}, u"me"_s,
         u"me"_s, true, u"열림"_s, u"이슈 · me"_s, true, u"t o/r me 이슈 열림"_s},
        {"attention", QList<QList<QString>>{}, QList<QString>{u"attention"_s}, std::nullopt,
         std::nullopt, true, u""_s, u"이슈"_s, false, u"t o/r 이슈 "_s},
    };
    for (const Case& c : cases) {
        const Item item{.key = u"s"_s,
                        .kind = u"이슈"_s,
                        .repo = u"o/r"_s,
                        .who = c.who,
                        .title = u"T"_s,
                        .url = issue7,
                        .avatar = c.avatar,
                        .status = c.status,
                        .flags = c.flags};
        const RowRef r = sentRow(item);
        EXPECT_EQ(r->unread, c.unread) << c.name;
        EXPECT_EQ(r->facets.value(u"state"_s), c.state) << c.name;
        EXPECT_EQ(r->meta, c.meta) << c.name;
        EXPECT_EQ(std::holds_alternative<Leading::Avatar>(r->leading.value), c.avatarBadge)
            << c.name;
        EXPECT_EQ(r->haystack, c.haystack) << c.name;
        EXPECT_TRUE(r->chips.isEmpty()) << c.name;
    }
}

// A sent item's click opens, by the preference, and never marks it read.
TEST_F(RowsTest, SentRowClick) {
    // The file is executable and of a kind that a desktop can launch, so it shows that a local
    // path is opened only when it is a folder. Anything else local, missing paths included, ends
    // in a flash message.
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const QString folder = local.path(), file = local.path() + u"/run.desktop"_s;
    test::writeFile(file, "[Desktop Entry]\nExec=touch /tmp/x\n", 0755);
    struct Case {
        const char* name;
        QString url;
        Opt<qint64> openMode;
        QStringList calls;
        QStringList opened;
        QStringList flashes{};
    } cases[] = {
        {"a thread opens in the widget",
         pr12,
         std::nullopt,
         {u"showThread "_s + pr12 + u" item"_s},
         {}},
        {"or in the browser", pr12, 1, {}, {pr12}},
        {"a page that is no thread",
         u"https://github.com/me/tool/releases/tag/v1"_s,
         0,
         {},
         {u"https://github.com/me/tool/releases/tag/v1"_s}},
        {"a local folder, whatever the mode", folder, 1, {u"openFolder "_s + folder}, {}},
        {"a local file opens nothing", file, 0, {}, {}, {u"폴더가 없음 · "_s + tilde(file)}},
        {"a missing path opens nothing",
         folder + u"/gone"_s,
         0,
         {},
         {},
         {u"폴더가 없음 · "_s + tilde(folder + u"/gone"_s)}},
    };
    for (const Case& c : cases) {
        // Removed when a case sets no mode, so that the mode of the previous case does not carry
        // over.
        if (c.openMode)
            defaults().set(u"openMode"_s, *c.openMode);
        else
            defaults().remove(u"openMode"_s);
        host->calls.clear();
        host->flashes.clear();
        opened.clear();
        const Item item{.key = u"s"_s, .kind = u"PR"_s, .repo = u"me/tool"_s, .url = c.url};
        const RowRef r = sentRow(item, view, host.get());
        ASSERT_TRUE(r->open) << c.name;
        // No card is passed, since this click has no read state to show on one.
        r->open(nullptr, nullptr);
        EXPECT_EQ(host->calls, c.calls) << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(host->flashes, c.flashes) << c.name;
        EXPECT_FALSE(r->dim) << c.name;
    }
    // Once the window is gone a click does nothing.
    defaults().remove(u"openMode"_s);
    // Built while the host is alive and clicked after it is gone. The thread address would
    // otherwise have reached the host.
    const RowRef r = sentRow(Item{.key = u"s"_s, .kind = u"PR"_s, .url = pr12}, view, host.get());
    host.reset();
    opened.clear();
    r->open(nullptr, nullptr);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RowsTest, SentRowPill) {
    const Item item{.key = u"s"_s,
                    .kind = u"PR"_s,
                    .repo = u"me/tool"_s,
                    .title = u"Parser"_s,
                    .url = pr12,
                    .dir = u"/w/tool"_s};
    const RowRef r = sentRow(item, view, host.get());
    // A sent row has no hand-off, reply or pin pill, so the AI pill is at position 0 here and not
    // at 2 as on a notification for the same address.
    ASSERT_EQ(r->actions.size(), 1);
    EXPECT_EQ(r->actions[0].title, u"AI"_s);
    EXPECT_EQ(r->actions[0].symbol, u"sparkles"_s);
    r->actions[0].run(nullptr);
    EXPECT_EQ(host->calls, (QStringList{u"sessionMenu /w/tool me/tool"_s, u"popUp session"_s}));
    EXPECT_EQ(test::shown(host->heading), u"PR · tool\nParser"_s);
    EXPECT_EQ(host->payload.value(u"url"_s).toString(), pr12);
    // There is nothing to mark read for a sent item, so no callback is left with the host.
    EXPECT_FALSE(host->after);

    Item task = item;
    // An item of this kind gets no pill at all, though its folder, repo and address are unchanged.
    task.kind = u"AI 지시"_s;
    EXPECT_TRUE(sentRow(task, view, host.get())->actions.isEmpty());
}

TEST_F(RowsTest, SentChipColours) {
    // Words are matched with case, so Green is as unknown as teal and both turn gray.
    const std::pair<QString, SysColor> table[] = {
        {u"green"_s, SysColor::Green},   {u"blue"_s, SysColor::Blue},
        {u"orange"_s, SysColor::Orange}, {u"red"_s, SysColor::Red},
        {u"purple"_s, SysColor::Purple}, {u"Green"_s, SysColor::Gray},
        {u"teal"_s, SysColor::Gray},
    };
    for (const auto& [word, colour] : table) {
        const Item item{.key = u"s"_s,
                        .kind = u"PR"_s,
                        .repo = u"o/r"_s,
                        .url = pr12,
                        .status = QList<QList<QString>>{{u"x"_s, word}}};
        EXPECT_TRUE(sentRow(item)->chips.first().color.isSystem(colour)) << qPrintable(word);
    }
}

// ---- threading

TEST_F(RowsTest, HeadOfAThread) {
    // A pull request or issue item heads its thread whatever its time and place in the list. Among
    // comments the earliest readable stamp wins, and a tie keeps the one listed first. A stamp
    // that cannot be read counts as missing, and a missing one loses to any real one.
    struct Case {
        const char* name;
        QList<Item> sent;
        QString head;
    } cases[] = {
        {"the pull request wins over an earlier comment",
         {{.key = u"c"_s, .kind = u"댓글"_s, .url = pr12, .time = u"2024-05-01T09:00:00Z"_s},
          {.key = u"p"_s, .kind = u"PR"_s, .url = pr12, .time = u"2024-05-01T10:00:00Z"_s}},
         u"p"_s},
        {"a comment never replaces the pull request",
         {{.key = u"p"_s, .kind = u"PR"_s, .url = pr12, .time = u"2024-05-01T10:00:00Z"_s},
          {.key = u"c"_s, .kind = u"댓글"_s, .url = pr12, .time = u"2024-05-01T09:00:00Z"_s}},
         u"p"_s},
        {"the earlier of two comments",
         {{.key = u"c1"_s, .kind = u"댓글"_s, .url = pr12, .time = u"2024-05-01T10:00:00Z"_s},
          {.key = u"c2"_s, .kind = u"댓글"_s, .url = pr12, .time = u"2024-05-01T09:00:00Z"_s}},
         u"c2"_s},
        {"equal stamps keep the first",
         {{.key = u"c1"_s, .kind = u"댓글"_s, .url = pr12, .time = u"2024-05-01T10:00:00Z"_s},
          {.key = u"c2"_s, .kind = u"댓글"_s, .url = pr12, .time = u"2024-05-01T10:00:00Z"_s}},
         u"c1"_s},
        {"missing stamps keep the first",
         {{.key = u"c1"_s, .kind = u"댓글"_s, .url = pr12},
          {.key = u"c2"_s, .kind = u"댓글"_s, .url = pr12, .time = u"garbage"_s}},
         u"c1"_s},
        {"a real stamp is earlier than none",
         {{.key = u"c1"_s, .kind = u"댓글"_s, .url = pr12},
          {.key = u"c2"_s, .kind = u"댓글"_s, .url = pr12, .time = u"2024-05-01T10:00:00Z"_s}},
         u"c2"_s},
        {"an issue item of the same number shares the key",
         {{.key = u"c1"_s, .kind = u"댓글"_s, .url = pr12, .time = u"2024-05-01T09:00:00Z"_s},
          {.key = u"i"_s, .kind = u"이슈"_s, .url = u"https://github.com/ME/Tool/issues/12#x"_s}},
         u"i"_s},
    };
    for (const Case& c : cases) {
        feed().sent = c.sent;
        const ThreadMap map = myThreads(view);
        // The key is the lower-case repo and the number. Pull and issue addresses share it and the
        // fragment is dropped, so ME/Tool/issues/12#x also becomes me/tool#12.
        EXPECT_EQ(map.order, QStringList{u"me/tool#12"_s}) << c.name;
        EXPECT_EQ(map.heads.value(u"me/tool#12"_s).key, c.head) << c.name;
    }
}

TEST_F(RowsTest, ALocalPathNeverHeadsAThread) {
    // Both addresses contain what looks like a pull request path, one below a local folder and one
    // on another host. Only an address on GitHub itself may form a thread.
    feed().sent = QList<Item>{
        {.key = u"local"_s, .kind = u"PR"_s, .url = u"/home/me/github.com/me/tool/pull/12"_s},
        {.key = u"web"_s, .kind = u"PR"_s, .url = u"https://example.com/me/tool/pull/12"_s},
    };
    EXPECT_TRUE(myThreads(view).heads.isEmpty());
    feed().unread = {comment(u"r"_s, u"bob"_s, {})};
    // With no thread to join, a comment on pr12 stays a top-level row. The two sent items are
    // still listed, just without replies.
    EXPECT_EQ(keys(threadedNotifs(view, host.get())), QStringList{u"r"_s});
    const QList<RowRef> sent = threadedSent(view, host.get());
    EXPECT_EQ(keys(sent), (QStringList{u"local"_s, u"web"_s}));
    EXPECT_TRUE(sent[0]->children.isEmpty());
}

TEST_F(RowsTest, RepliesAreTakenOnceByKeyThenByAuthorAndMinute) {
    // The user's pull request has to be in the feed, since received only gathers for threads that
    // myThreads found.
    feed().sent = QList<Item>{{.key = u"p"_s, .kind = u"PR"_s, .url = pr12}};
    feed().unread = {
        comment(u"a"_s, u"bob"_s, u"2024-05-01T10:00:05Z"_s),
        comment(u"b"_s, u"bob"_s, u"2024-05-01T10:00:40Z"_s), // same author and minute
        comment(u"c"_s, u"eve"_s, u"2024-05-01T10:00:40Z"_s), // same minute, another author
        comment(u"d"_s, u"me"_s, u"2024-05-01T11:00:00Z"_s),  // the user
        comment(u"e"_s, u"bob"_s, u"2024-05-01T10:01:00Z"_s), // next minute
        comment(u"f"_s, std::nullopt, {}),                    // no author, no time
        comment(u"g"_s, u"bob"_s, u"2024-05-01T12:00:00Z"_s, u"https://github.com/o/x/pull/1"_s),
    };
    feed().team = {
        comment(u"a"_s, u"bob"_s, u"2024-05-01T09:00:00Z"_s), // same key as an unread one
        comment(u"h"_s, std::nullopt, {}),                    // same empty signature as f
        comment(u"i"_s, u"zed"_s, u"2024-05-01T13:00:00Z"_s),
    };
    // Unread items are taken before team ones, and each must pass both checks. The team's a
    // carries another minute, so its key alone keeps it out; h has a fresh key but the same empty
    // author and time as f.
    const QHash<QString, QList<Item>> got = received(myThreads(view), view);
    QStringList list;
    for (const Item& i : got.value(u"me/tool#12"_s))
        list << i.key;
    EXPECT_EQ(list, (QStringList{u"a"_s, u"c"_s, u"e"_s, u"f"_s, u"i"_s}));
    // g belongs to a thread that is not the user's, so it gets no entry, not even an empty one.
    EXPECT_EQ(got.size(), 1);
}

TEST_F(RowsTest, NotificationsOnTheUsersThreadGatherUnderOneRow) {
    feed().sent = QList<Item>{{.key = u"p"_s,
                               .kind = u"PR"_s,
                               .repo = u"me/tool"_s,
                               .who = u"me"_s,
                               .title = u"Parser"_s,
                               .url = pr12,
                               .time = u"2024-04-01T10:00:00Z"_s,
                               .status = QList<QList<QString>>{{u"열림"_s, u"green"_s}}}};
    // The oldest of the replies by time but the last in the feed. This separates what follows the
    // sorted order, such as the children, from what follows the feed order, such as the facets.
    Item c3 = comment(u"c3"_s, u"carol"_s, u"2024-05-01T08:00:00Z"_s);
    c3.kind = u"리뷰"_s;
    c3.team = true;
    Item c2 = comment(u"c2"_s, std::nullopt, u"2024-05-02T08:00:00Z"_s);
    // One reply that is not new must not clear the new state that the others give the head.
    c2.new_ = false;
    feed().unread = {
        comment(u"solo"_s, u"bob"_s, u"2024-05-01T09:00:00Z"_s, u"https://github.com/o/x/pull/1"_s),
        comment(u"c1"_s, u"bob"_s, u"2024-05-01T09:00:00Z"_s),
        comment(u"mine"_s, u"me"_s, u"2024-05-01T10:00:00Z"_s),
        c2,
        c3,
    };
    const QList<RowRef> rows = threadedNotifs(view, host.get());
    // Rows of their own come first in feed order, and the gathered thread follows. The user's own
    // comment on the thread is not a reply, so it stays a separate row.
    ASSERT_EQ(keys(rows), (QStringList{u"solo"_s, u"mine"_s, u"p"_s}));
    const Row& t = *rows[2];
    EXPECT_EQ(t.meta, u"내 PR · me"_s);
    // Replies run from the oldest to the newest: c3 at 08:00, c1 at 09:00, c2 the day after.
    EXPECT_EQ(keys(t.children), (QStringList{u"c3"_s, u"c1"_s, u"c2"_s}));
    // The reply count goes in front of the chips the head already had.
    EXPECT_EQ(chipTexts(t), (QStringList{u"답 3"_s, u"열림"_s}));
    EXPECT_TRUE(t.chips.first().color.isSystem(SysColor::Blue));
    EXPECT_TRUE(t.flags.contains(u"mine"_s));
    EXPECT_TRUE(t.flags.contains(u"team"_s));
    EXPECT_TRUE(t.flags.contains(u"new"_s));
    EXPECT_TRUE(t.unread);
    // The head takes the date of its newest reply, not that of the pull request, which is a month
    // older.
    EXPECT_EQ(t.date, parseDate(u"2024-05-02T08:00:00Z"_s));
    // The last in feed order, not the newest.
    EXPECT_EQ(t.facets, (QMap<QString, QString>{{u"kind"_s, u"리뷰"_s}, {u"who"_s, u"carol"_s}}));
    for (const RowRef& c : t.children)
        EXPECT_FALSE(c->showProject);
    // The head carries the search text of its replies, so a search that matches only a reply still
    // finds the thread.
    EXPECT_TRUE(t.haystack.contains(u"t c3"_s));
}

TEST_F(RowsTest, PinnedItemsNoLongerUnreadFollowTheNotifications) {
    const Item still = comment(u"still"_s, u"bob"_s, {}, u"https://example.com/1"_s);
    const Item gone = comment(u"gone"_s, u"bob"_s, {}, u"https://example.com/2"_s);
    feed().unread = {still};
    // Both items are pinned, but still is also in the feed and must be listed only once, as a
    // notification.
    view.pins = {gone, still};
    const QList<RowRef> rows = quill::rows(Tab::Inbox, view, host.get());
    ASSERT_EQ(keys(rows), (QStringList{u"still"_s, u"gone"_s}));
    EXPECT_TRUE(rows[0]->unread);
    // The pinned item was stored with new_ set, yet its row is not unread, because the feed no
    // longer lists it.
    EXPECT_FALSE(rows[1]->unread);
    EXPECT_EQ(sortedFlags(*rows[1]), (QStringList{u"mine"_s, u"pinned"_s}));

    // With no feed the pins alone make up the tab, in the order they were pinned in the view.
    snap.feed.reset();
    EXPECT_EQ(keys(quill::rows(Tab::Inbox, view, host.get())),
              (QStringList{u"gone"_s, u"still"_s}));
}

TEST_F(RowsTest, SentTabThreadsFollowUpsAndReplies) {
    const QString pr13 = u"https://github.com/me/tool/pull/13"_s;
    // The comment early stands before p12 and own13 carries a status of its own, so the test can
    // tell the head from the first item and see whether a follow-up keeps its chips.
    feed().sent = QList<Item>{
        {.key = u"early"_s, .kind = u"댓글"_s, .url = pr12, .time = u"2024-05-01T08:00:00Z"_s},
        {.key = u"p12"_s, .kind = u"PR"_s, .url = pr12, .time = u"2024-05-01T07:00:00Z"_s},
        {.key = u"late"_s, .kind = u"댓글"_s, .url = pr12, .time = u"2024-05-01T11:00:00Z"_s},
        {.key = u"p13"_s, .kind = u"PR"_s, .url = pr13},
        {.key = u"own13"_s,
         .kind = u"댓글"_s,
         .url = pr13,
         .time = u"2024-05-01T12:00:00Z"_s,
         .status = QList<QList<QString>>{{u"x"_s, u"red"_s}}},
        {.key = u"solo"_s, .kind = u"이슈"_s, .url = issue7},
    };
    feed().unread = {comment(u"r1"_s, u"bob"_s, u"2024-05-01T09:00:00Z"_s)};
    const QList<RowRef> rows = threadedSent(view, host.get());
    ASSERT_EQ(keys(rows), (QStringList{u"p12"_s, u"p13"_s, u"solo"_s}));

    const Row& p12 = *rows[0];
    // The user's later comments and other people's replies are merged by time: 08:00, 09:00,
    // 11:00. The self flag is what tells the two apart afterwards.
    EXPECT_EQ(keys(p12.children), (QStringList{u"early"_s, u"r1"_s, u"late"_s}));
    EXPECT_TRUE(p12.children[0]->flags.contains(u"self"_s));
    EXPECT_TRUE(p12.children[2]->flags.contains(u"self"_s));
    EXPECT_FALSE(p12.children[1]->flags.contains(u"self"_s));
    // One chip, counting only the other people's reply.
    EXPECT_EQ(chipTexts(p12), QStringList{u"답 1"_s});

    const Row& p13 = *rows[1];
    EXPECT_EQ(keys(p13.children), QStringList{u"own13"_s});
    // A follow-up loses its status chip when it moves under the head, and a thread with only the
    // user's own comments shows no count.
    EXPECT_TRUE(p13.children[0]->chips.isEmpty());
    EXPECT_TRUE(chipTexts(p13).isEmpty());
    EXPECT_TRUE(rows[2]->children.isEmpty());
}

TEST_F(RowsTest, AttachSortsUndatedFirstAndLetsTheParentCarryItsReplies) {
    // The search text is set to the bare key, so the parent's joined text spells out the order of
    // its children.
    auto row = [](const QString& key, const Opt<QString>& time) {
        auto r = std::make_shared<Row>(key, u"o/r"_s, Leading::Letter{u"x"_s, SysColor::Gray},
                                       u"m"_s, u"t"_s);
        r->date = parseDate(time);
        r->haystack = key;
        return r;
    };
    auto parent = row(u"p"_s, {});
    parent->haystack = u"head"_s;
    parent->chips = {{u"열림"_s, SysColor::Green}};
    auto a = row(u"a"_s, u"2024-05-02T00:00:00Z"_s);
    auto b = row(u"b"_s, std::nullopt);
    auto c = row(u"c"_s, u"2024-05-01T00:00:00Z"_s);
    auto d = row(u"d"_s, std::nullopt);
    auto e = row(u"e"_s, u"2024-05-01T00:00:00Z"_s);
    // Each of these marks sits on one reply only, to show what it does to the parent: pinned is
    // passed up, a selected reply opens the thread, and self leaves the reply out of the count.
    c->flags.insert(u"pinned"_s);
    d->selected = true;
    e->flags.insert(u"self"_s);
    // The undated b and d come first in the order given, then c before e, which share a stamp,
    // then a. Five replies less the user's own e make the count 4.
    attach(*parent, {a, b, c, d, e});
    EXPECT_EQ(keys(parent->children), (QStringList{u"b"_s, u"d"_s, u"c"_s, u"e"_s, u"a"_s}));
    EXPECT_EQ(chipTexts(*parent), (QStringList{u"답 4"_s, u"열림"_s}));
    EXPECT_TRUE(parent->flags.contains(u"pinned"_s));
    EXPECT_TRUE(parent->flags.contains(u"openThread"_s));
    EXPECT_FALSE(parent->flags.contains(u"new"_s));
    EXPECT_FALSE(parent->unread);
    EXPECT_EQ(parent->haystack, u"head b d c e a"_s);

    auto only = row(u"q"_s, {});
    // The only reply is the user's own, so the count would be zero and the chip is left out
    // altogether.
    attach(*only, {e});
    EXPECT_TRUE(only->chips.isEmpty());
}

TEST_F(RowsTest, AKeptFeedSharesItsRepeatedTexts) {
    Feed f;
    for (int i = 0; i < 3; ++i) {
        // The same address for all three, as replies of one thread have it.
        Item item = comment(u"u"_s + QString::number(i), u"bob"_s, {}, u"https://example.com/1"_s);
        // Each read on its own, as the reader makes them.
        item.repo = QString::fromUtf8("acme/"
                                      "tool");
        item.dir = QString::fromUtf8("/home/me/"
                                     "tool");
        item.url = QString::fromUtf8("https://example.com/"
                                     "1");
        f.unread.append(item);
    }
    // Leaves spare room in the list, so that the capacity check below can only pass if the list
    // was really trimmed.
    f.unread.reserve(100);
    // Keeps the contents from before: compacting may change how texts are stored but not what they
    // say.
    const Feed before = f;
    compactFeed(f);
    EXPECT_EQ(f, before);
    EXPECT_EQ(f.unread.capacity(), f.unread.size());
    // Equal data pointers mean that both items use one buffer. The texts were decoded separately
    // in the loop, because a string literal would have shared its buffer from the start.
    EXPECT_EQ(f.unread[0].repo.constData(), f.unread[2].repo.constData());
    EXPECT_EQ(f.unread[0].dir->constData(), f.unread[1].dir->constData());
    EXPECT_EQ(f.unread[0].url.constData(), f.unread[2].url.constData()) << "one thread's replies";
    // The keys differ in text, so there is nothing to share.
    EXPECT_NE(f.unread[0].key.constData(), f.unread[1].key.constData());
}

TEST_F(RowsTest, TheCacheBuildsAgainOnlyWhenAnInputChanged) {
    feed().unread = {comment(u"u1"_s, u"bob"_s, {}, u"https://example.com/1"_s),
                     comment(u"u2"_s, u"ann"_s, {}, u"https://example.com/2"_s)};
    feed().team = {comment(u"t"_s, u"bob"_s, {}, u"https://example.com/3"_s)};
    RowCache cache;
    // Held until the end of the test, so no later row can reuse the address of one of these.
    // Comparing RowRefs compares pointers, and equality therefore means that the cache gave back
    // the same rows.
    const QList<RowRef> first = cache.rows(Tab::Inbox, view, host.get(), {});
    ASSERT_EQ(keys(first), (QStringList{u"u1"_s, u"u2"_s}));
    // The same inputs: the same rows, not new ones.
    EXPECT_EQ(cache.rows(Tab::Inbox, view, host.get(), {}), first);
    // Equal contents at another address. The cache must go by what the snapshots hold and not by
    // where they are.
    const Snapshots copy = snap;
    view.snap = &copy;
    EXPECT_EQ(cache.rows(Tab::Inbox, view, host.get(), {}), first);
    view.snap = &snap;
    // Each feed tab keeps its rows while another tab's are built and shown.
    const QList<RowRef> team = cache.rows(Tab::Team, view, host.get(), {});
    EXPECT_EQ(cache.rows(Tab::Inbox, view, host.get(), {}), first) << "kept across a tab switch";
    EXPECT_EQ(cache.rows(Tab::Team, view, host.get(), {}), team);
    EXPECT_TRUE(cache.holds(Tab::Team, view, host.get()));
    // Sent was never asked for, and holds answers without building anything.
    EXPECT_FALSE(cache.holds(Tab::Sent, view, host.get()));

    // Each change touches one input that a row is made from: the feed, the read marks, the pins,
    // the selection or the user.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    } cases[] = {
        {"an item changed", [&] { feed().unread[1].title = u"새 제목"_s; },
         [&] { feed().unread[1].title.reset(); }},
        {"marked read", [&] { view.read.insert(u"u1"_s); }, [&] { view.read.clear(); }},
        {"pinned", [&] { view.pins = {feed().unread[0]}; }, [&] { view.pins.clear(); }},
        {"selected", [&] { view.selected = u"u2"_s; }, [&] { view.selected.reset(); }},
        {"signed in as another", [&] { view.me = u"bob"_s; }, [&] { view.me = u"me"_s; }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_FALSE(cache.holds(Tab::Inbox, view, host.get())) << c.name;
        const QList<RowRef> again = cache.rows(Tab::Inbox, view, host.get(), {});
        ASSERT_FALSE(again.isEmpty()) << c.name;
        // A single unchanged item would be enough to reuse a row, but the cache was given nothing
        // to take from, so even the first row is a new one.
        EXPECT_NE(again.first(), first.first()) << c.name;
        // The cache keeps one build for each tab. The changed inputs have replaced the first one,
        // so going back does not bring its rows back.
        c.undo();
        // Back to the first inputs, the rows are built once more.
        EXPECT_NE(cache.rows(Tab::Inbox, view, host.get(), {}).first(), first.first()) << c.name;
    }
    // The other tabs are built every time.
    OtherRows others;
    others.projects = [] {
        return QList<RowRef>{std::make_shared<Row>(
            u"p"_s, QString(), Leading::Letter{u"x"_s, SysColor::Gray}, QString(), QString())};
    };
    // Both lists are alive while they are compared, so different pointers mean two separate
    // builds.
    EXPECT_NE(cache.rows(Tab::Projects, view, host.get(), others),
              cache.rows(Tab::Projects, view, host.get(), others));
}

TEST_F(RowsTest, TabsTakeTheirRowsFromTheirSnapshot) {
    Feed f;
    f.unread = {comment(u"u"_s, u"bob"_s, {}, u"https://example.com/1"_s)};
    f.team = {comment(u"t"_s, u"bob"_s, {}, u"https://example.com/2"_s)};
    f.sent = QList<Item>{{.key = u"s"_s, .kind = u"PR"_s, .url = pr12}};
    Ops ops;
    ops.sessions = {Session{.pid = 7}};
    ops.commits = {Commit{.sha = u"abc"_s}, Commit{.sha = u"def"_s}};
    AgentsFile agents;

    // The prefix of each key tells which of the builders below made the row.
    auto leaf = [](const QString& key) {
        return std::make_shared<Row>(key, QString(), Leading::Letter{u"x"_s, SysColor::Gray},
                                     QString(), QString());
    };
    OtherRows others;
    others.agent = [&](const AgentInfo& a) { return leaf(u"a:"_s + a.id); };
    others.session = [&](const Session& s) { return leaf(u"s:"_s + QString::number(s.pid)); };
    others.commit = [&](const Commit& c) { return leaf(u"c:"_s + c.sha); };
    others.projects = [&] { return QList<RowRef>{leaf(u"p:x"_s)}; };

    // The three Booleans choose which snapshots are present. The Agents tab falls back to the
    // sessions only when there is no agents snapshot; an empty one still counts and gives an empty
    // tab. The last two cases fill every snapshot but the one the tab needs, or leave it out among
    // others, and expect no rows.
    struct Case {
        const char* name;
        bool feed, ops, agents;
        Tab tab;
        QStringList keys;
    } cases[] = {
        {"notifications", true, false, false, Tab::Inbox, {u"u"_s}},
        {"sent", true, false, false, Tab::Sent, {u"s"_s}},
        {"team", true, false, false, Tab::Team, {u"t"_s}},
        {"sessions without agents", false, true, false, Tab::Agents, {u"s:7"_s}},
        {"an empty agents file wins", false, true, true, Tab::Agents, {}},
        {"commits", false, true, false, Tab::Commits, {u"c:abc"_s, u"c:def"_s}},
        {"projects", false, false, false, Tab::Projects, {u"p:x"_s}},
        {"no feed", false, true, true, Tab::Sent, {}},
        {"no ops", true, false, false, Tab::Commits, {}},
    };
    for (const Case& c : cases) {
        // Starts each case from nothing, so that no snapshot of an earlier case fills a tab.
        snap = Snapshots{};
        if (c.feed) snap.feed = f;
        if (c.ops) snap.ops = ops;
        if (c.agents) snap.agents = agents;
        EXPECT_EQ(keys(quill::rows(c.tab, view, host.get(), others)), c.keys) << c.name;
    }
    snap = Snapshots{};
    snap.feed = f;
    EXPECT_TRUE(quill::rows(Tab::Team, view, host.get()).first()->flags.contains(u"activity"_s));
    // Without the other folders' builders those tabs are empty.
    snap.ops = ops;
    // The snapshots do hold sessions and commits here, so the tabs are empty only because no
    // builder was passed.
    for (const Tab tab : {Tab::Agents, Tab::Commits, Tab::Projects})
        EXPECT_TRUE(quill::rows(tab, view, host.get()).isEmpty()) << tab;
}

} // namespace
} // namespace quill
