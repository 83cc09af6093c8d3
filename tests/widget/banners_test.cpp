/*
 * Exercises the path from an unread feed to desktop banners, and from a banner's answer back to
 * the widget. NotifierTest puts a feed straight into a widget and calls check() or answerBanner()
 * itself, with a recorded URL opener and a recorded hand-off script in place of the real ones.
 * NotifierBusTest adds a private D-Bus daemon and an in-process notification service, so that
 * posts, replies, closes and actions travel as real messages. Effects arrive through the event
 * loop, so tests wait for a condition, or post a marker banner whose place in the service's list
 * shows what was or was not sent before it.
 */
#include "banneritems.h"
#include "feed/document.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/tally.h"
#include "handoff/delivery.h"
#include "handoff/target.h"
#include "handoff/tasksheet.h"
#include "kit/controls.h"
#include "kit/sheet.h"
#include "kit/tabbar.h"
#include "platform/bannerservice.h"
#include "privatebus.h"
#include "widget/banners.h"
#include "widget/chrome.h"
#include "widget/widget.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::feedOf;
using test::item;
using test::numbered;
using test::stored;

// A widget on a temporary home, with a feed set in memory.
class NotifierTest : public test::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // The opener answers before it returns, and reads `takes` at the time of the call, so a
        // test can switch the outcome between widgets.
        setUrlOpener([this](const QUrl& u, const std::function<void(bool)>& answer) {
            opened << u;
            answer(takes);
        });
    }
    // Putting the feed in place does not check it: a test calls check() itself when it wants keys
    // recorded or banners posted. Tests that loop over several widgets dispose of each one before
    // starting the next.
    Widget* start(const QList<Item>& unread) {
        auto* w = new Widget();
        // Without a tray the primary starts shown; start from hidden.
        test::probe(w).panel()->hide();
        test::probe(w).feed() = feedOf(unread);
        return w;
    }
    // The payload the hand-off script got, once it has ended and its runner
    // is gone.
    QJsonObject scriptPayload() {
        // When the script is not called in time the result is an empty object, so the caller's
        // comparisons fail instead of reading a call that is not there.
        if (!test::waitFor([this] { return !tools.calls(u"hollisk.py"_s).isEmpty(); })) return {};
        const test::FakeTools::Call run = tools.calls(u"hollisk.py"_s).last();
        scriptArgs = QJsonArray::fromStringList(run.args);
        // Reaped means its end is waiting on the runner's descriptor.
        tools.waitEnded();
        // processEvents() called from outside an event loop leaves deferred deletes queued, so
        // they are sent by type. The rounds repeat because handling the script's end can post
        // further events, among them the runner's own deletion.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The first argument is the payload's path. The contents come from what was recorded with
        // the call, not from the disk.
        if (run.args.isEmpty()) return {};
        return QJsonDocument::fromJson(run.files.value(run.args.first())).object();
    }

    QList<QUrl> opened;
    // Whether a browser takes what is opened.
    bool takes = true;
    // Filled by scriptPayload(), so it is empty until that has run. Tests use its first entry to
    // check the payload's path and to remove the file.
    QJsonArray scriptArgs;
};

// Recording keys is separate from posting: the first check records a and b, and a check with
// banners turned off still adds c, though c gets no banner id.
TEST_F(NotifierTest, CheckStoresKeysEvenWithoutBanners) {
    Widget* w = start({item(u"a"_s), item(u"b"_s, false)});
    ASSERT_NE(test::probe(w).banners(), nullptr);
    // Guards the starting point: if starting the widget already wrote the keys, the comparison
    // after check() would prove nothing.
    EXPECT_FALSE(defaults().has(u"notifiedKeys"_s));
    test::probe(w).banners()->check(test::probe(w).feed());
    EXPECT_EQ(defaults().object(u"notifiedKeys"_s), stored({u"a"_s, u"b"_s}));

    defaults().set(u"banners"_s, false);
    test::probe(w).feed()->unread << item(u"c"_s);
    test::probe(w).banners()->check(test::probe(w).feed());
    EXPECT_EQ(defaults().object(u"notifiedKeys"_s), stored({u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_FALSE(test::probe(w).banners()->idOf(u"c"_s).has_value());
}

// A feed is checked once: read again with another snapshot, it neither
// announces nor writes anything; a new feed with the same items is checked.
TEST_F(NotifierTest, EachFeedIsCheckedOnce) {
    Widget* w = start({item(u"a"_s)});
    // Each call allocates a new tally, so two feeds with equal items still point to different
    // tallies.
    auto counted = [](Feed f) {
        f.tally = std::make_shared<const UnreadTally>(tallyUnread(f.unread));
        return f;
    };
    Opt<Feed>& feed = test::probe(w).feed();
    feed = counted(feedOf({item(u"a"_s)}));
    test::probe(w).banners()->check(feed);
    ASSERT_EQ(defaults().object(u"notifiedKeys"_s), stored({u"a"_s}));
    // With the record gone, a second pass over the same feed would have to write it again, which
    // makes an unwanted check visible.
    defaults().remove(u"notifiedKeys"_s);
    // Read after the removal, so that the removal itself is not taken for a write by check().
    const quint64 before = defaults().changes();
    test::probe(w).banners()->check(feed);
    EXPECT_EQ(defaults().changes(), before) << "the same feed again";
    // Equal items in a new feed: this one is checked, and since the record was removed, the key a
    // comes back.
    feed = counted(feedOf({item(u"a"_s)}));
    test::probe(w).banners()->check(feed);
    EXPECT_EQ(defaults().object(u"notifiedKeys"_s), stored({u"a"_s})) << "a new read of it";
    const quint64 after = defaults().changes();
    // Another new feed, but now a is already recorded, so the check finds the same set and must
    // leave the change counter alone.
    feed = counted(feedOf({item(u"a"_s)}));
    test::probe(w).banners()->check(feed);
    EXPECT_EQ(defaults().changes(), after) << "nothing new to record: no write";
}

// A banner's "open" reads the item once a browser took the address,
// without showing the window; when none did, the item stays unread and the
// window comes up to say so, the banner being gone.
TEST_F(NotifierTest, OpenOpensTheAddressAndMarksReadOnceABrowserOpenedIt) {
    const QString url = u"https://github.com/team/app/issues/a"_s;
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opened" : "no browser took it");
        takes = opens;
        opened.clear();
        Widget* w = start({item(u"a"_s)});
        w->answerBanner(u"a"_s, u"open"_s);
        EXPECT_EQ(opened, QList<QUrl>{QUrl(url)});
        // The opener has already answered inside answerBanner(), so the missing mark shows that
        // the widget acts on the answer from a later event, which drainEvents() then delivers.
        EXPECT_FALSE(store().read().contains(u"a"_s)) << "not before the answer";
        test::drainEvents();
        EXPECT_EQ(store().read().contains(u"a"_s), opens);
        EXPECT_EQ(w->panelVisible(), !opens);
        EXPECT_EQ(test::probe(w).footer()->text() == T(webOpenFailedText(url)), !opens);
        dispose(w);
    }
}

// An answer can name an item that is not in the feed. Whatever the action, the widget then falls
// back to showing its panel, and neither opens an address nor selects a row.
TEST_F(NotifierTest, UnknownKeyOnlyShowsTheWidget) {
    for (const QString& action : {u"open"_s, u"continue"_s, u"default"_s}) {
        Widget* w = start({item(u"a"_s)});
        w->answerBanner(u"gone"_s, action);
        EXPECT_TRUE(w->panelVisible()) << qPrintable(action);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_FALSE(test::probe(w).selectedKey().has_value());
        dispose(w);
    }
}

TEST_F(NotifierTest, BannerClickSelectsTheRowOnTheNotificationsTab) {
    Widget* w = start({item(u"a"_s), item(u"b"_s)});
    // Starts from another tab, so that the selected tab being 0 afterwards is the click's doing.
    w->switchTab(Tab::Projects);
    // Long enough for the checks below to see the highlight, and short enough to run out during
    // the second click's hold.
    test::WidgetProbe::selectionHoldMs() = 300;
    w->answerBanner(u"a"_s, u"default"_s);
    EXPECT_EQ(test::probe(w).tabBar()->selected(), 0);
    EXPECT_EQ(test::probe(w).selectedKey(), u"a"_s);
    EXPECT_TRUE(w->panelVisible());
    EXPECT_TRUE(store().read().isEmpty());

    // A second click moves the highlight; the first one's timer, due
    // sooner, leaves it be: it goes when the second one's hold ends.
    test::WidgetProbe::selectionHoldMs() = 600;
    QElapsedTimer clock;
    // Started before the second click, so the measured time cannot come out shorter than that
    // click's hold.
    clock.start();
    // An empty action is handled like "default": it selects the row.
    w->answerBanner(u"b"_s, QString());
    QStringList held;
    // Each poll notes the key it sees until none is selected. The list must hold b alone, so a
    // highlight that jumped back to a would show up as a second entry.
    ASSERT_TRUE(test::waitFor([&] {
        const Opt<QString> key = test::probe(w).selectedKey();
        if (key && !held.contains(*key)) held << *key;
        return !key;
    }));
    // Had the timer from the 300 ms hold cleared the highlight, the wait would have ended after
    // about 300 ms, well short of 600.
    EXPECT_GE(clock.elapsed(), 600) << "the first click's timer cleared it";
    EXPECT_EQ(held, QStringList{u"b"_s});
}

TEST_F(NotifierTest, ContinueHandsTheItemToANewSession) {
    Item it = item(u"a"_s);
    it.title = u"로그인 화면 수정"_s;
    it.dir = u"/w/app"_s;
    // The item has a session of its own, which must not reach the script, because "continue" asks
    // for a new one.
    it.session = u"s-42"_s;
    Widget* w = start({it});
    w->answerBanner(u"a"_s, u"continue"_s);
    EXPECT_FALSE(w->panelVisible());
    const QJsonObject p = scriptPayload();
    // Read, and said, once the script took it.
    ASSERT_TRUE(test::waitFor([&] { return store().read().contains(u"a"_s); }));
    // A comment's first request is to apply what it asks.
    EXPECT_EQ(test::probe(w).footer()->text(),
              u"새 Claude Code 세션을 열어 넘김 · 요청 반영해 고치기"_s);

    ASSERT_EQ(scriptArgs.size(), 1);
    const QString path = scriptArgs[0].toString();
    // A private folder of the user's runtime folder.
    const QString folder =
        payloadFolderPath(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), ::getuid());
    EXPECT_TRUE(QRegularExpression(u"^"_s + QRegularExpression::escape(folder) +
                                   u"/hollisk-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.json$"_s)
                    .match(path)
                    .hasMatch())
        << qPrintable(path);
    // Starting from encodeItem() keeps the expectation in step with the item's fields. The session
    // is taken out and the hand-off's own keys are added, and comparing whole objects makes a
    // stray or missing key fail.
    QJsonObject want = encodeItem(it);
    want.remove(u"session"_s);
    want.insert(u"instruction"_s, u"이 글 의 댓글·리뷰 요청을 하나씩 반영해 코드를 고치고 커밋. "
                                  u"반영 못 한 것은 이유를 정리. push·답글 게시는 내 승인 뒤"_s);
    want.insert(u"scenario"_s, u"요청 반영해 고치기"_s);
    want.insert(u"harness"_s, u"claude"_s);
    want.insert(u"cmd_new"_s, harnessDef(u"claude"_s)->new_);
    EXPECT_EQ(p, want);
    QFile::remove(path);
}

// The scenario, the instruction and the footer follow the interface language, while the item's
// title goes out as it was written.
TEST_F(NotifierTest, InEnglishTheRequestGoesOutInEnglish) {
    I18n::reset(true, std::nullopt);
    Item it = item(u"a"_s);
    it.title = u"로그인 화면 수정"_s;
    Widget* w = start({it});
    w->answerBanner(u"a"_s, u"continue"_s);
    const QJsonObject p = scriptPayload();
    ASSERT_TRUE(test::waitFor([&] { return store().read().contains(u"a"_s); }));
    // Copied while English is still on: the language is shared by the whole process and is set
    // back on the next line, before the texts are compared.
    const QString footer = test::probe(w).footer()->text();
    I18n::reset(false, std::nullopt);
    EXPECT_EQ(footer, u"Opened a new Claude Code session and handed it over · Fix as requested"_s);
    EXPECT_EQ(p.value(u"scenario"_s), u"Fix as requested"_s);
    EXPECT_EQ(p.value(u"instruction"_s),
              u"Work through the comments and review requests on this thread one by one, fix the "
              u"code and commit. Note why for anything left undone. Push and post replies only "
              u"after I approve"_s);
    EXPECT_EQ(p.value(u"title"_s), u"로그인 화면 수정"_s);
    QFile::remove(scriptArgs.at(0).toString());
}

TEST_F(NotifierTest, AiOpensTheTaskDialogAndMarksReadOnlyWhenSent) {
    Item it = item(u"a"_s);
    it.title = u"빌드 깨짐"_s;
    it.session = u"s-1"_s;
    // The dismissed pass comes first, while the script has not been called yet, so an empty list
    // of calls there means that closing the dialog sent nothing.
    for (const bool send : {false, true}) {
        SCOPED_TRACE(send);
        Widget* w = start({it});
        w->answerBanner(u"a"_s, u"ai"_s);
        EXPECT_TRUE(w->panelVisible());
        // The cast gives null both when no sheet is open and when the open one is of another kind,
        // so one assertion covers both.
        auto* sheet = qobject_cast<TaskSheet*>(Sheet::current());
        ASSERT_NE(sheet, nullptr);
        if (!send) {
            sheet->close(CloseReason::Dismissed);
            // The closed sheet is deleted later, not at once. Flushing that here clears it away
            // before the widget is disposed of.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(store().read().contains(u"a"_s));
            EXPECT_TRUE(tools.calls(u"hollisk.py"_s).isEmpty());
            dispose(w);
            continue;
        }
        // The preset's text must come out of the script as the instruction, word for word.
        sheet->usePreset(u"빌드를 고쳐 줘"_s);
        sheet->submit();
        const QJsonObject p = scriptPayload();
        EXPECT_EQ(p.value(u"key"_s), u"a"_s);
        EXPECT_EQ(p.value(u"instruction"_s), u"빌드를 고쳐 줘"_s);
        EXPECT_EQ(p.value(u"harness"_s), u"claude"_s);
        EXPECT_FALSE(p.contains(u"session"_s)) << "a new session, not the item's";
        // The read mark follows the script's success, not the submit, so it is waited for even
        // after the payload has been read.
        EXPECT_TRUE(test::waitFor([] { return store().read().contains(u"a"_s); }));
        EXPECT_EQ(Sheet::current(), nullptr);
        QFile::remove(scriptArgs.at(0).toString());
        dispose(w);
    }
}

// Expected order: a session with a commit in the repository wins even when it is the oldest.
// Otherwise the newest of those related by repository or folder is taken.
TEST_F(NotifierTest, RelatedSessionPrefersOneThatCommittedElseTheNewest) {
    Widget* w = start({});
    auto session = [](const QString& id, const QString& cwd, Opt<QString> repo, double updated) {
        Session s;
        s.id = id;
        s.cwd = cwd;
        s.repo = repo;
        s.updated = updated;
        return s;
    };
    Ops ops;
    // x is the newest but related to neither the repository nor the folder. a sits in the folder
    // itself, b is tied to the repository, and c works in a subfolder. b and c share the time 200,
    // and b is the one expected.
    ops.sessions = {session(u"x"_s, u"/w/other"_s, std::nullopt, 900),
                    session(u"a"_s, u"/w/app"_s, std::nullopt, 100),
                    session(u"b"_s, u"/w/elsewhere"_s, u"team/app"_s, 200),
                    session(u"c"_s, u"/w/app/sub"_s, std::nullopt, 200)};
    test::probe(w).ops() = ops;
    // Over the window's snapshots, as a banner's answer looks it up.
    const auto related = [w](const QString& repo, const Opt<QString>& dir) {
        return relatedSession(repo, dir, handoffContext(w->snapshots(), repo));
    };
    EXPECT_EQ(related(u"team/app"_s, u"/w/app"_s)->id, u"b"_s);
    // Without a folder only b can match, through its repository.
    EXPECT_EQ(related(u"team/app"_s, std::nullopt)->id, u"b"_s);
    // "/w/ap" begins the text "/w/app" but is not a folder above it, so paths must match by whole
    // components and no session is related.
    EXPECT_FALSE(related(u"team/web"_s, u"/w/ap"_s).has_value());
    Commit c;
    c.repo = u"team/app"_s;
    c.session = u"a"_s;
    // a was updated at 100, before b at 200, yet its commit in team/app now puts it first.
    test::probe(w).ops()->commits = {c};
    EXPECT_EQ(related(u"team/app"_s, u"/w/app"_s)->id, u"a"_s);
}

// A notification service on its own connection, in this process: it owns
// the service name and records what it is sent. Its slots return at once, so
// the client's asynchronous calls are answered from the same event loop.
class FakeService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as it arrived, together with the id it was answered with.
    struct Posted {
        QString app;
        uint replaces = 0;
        QString icon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int expire = 0;
        uint id = 0;
    };
    QList<Posted> posted;
    // Reported to a client that asks, so a test that needs another capability must add it before
    // the widget starts.
    QStringList caps{u"actions"_s, u"body"_s, u"sound"_s};
    // Starts at 1, because a `replaces` of 0 means a new banner and so 0 cannot serve as an id.
    uint next = 1;

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int expire) {
        // A replacement keeps its id and does not use up a new one: the first post gets 1, a
        // repost with replaces 1 gets 1 again, and the next new banner gets 2.
        const uint id = replaces ? replaces : next++;
        posted.append({app, replaces, icon, summary, body, actions, hints, expire, id});
        return id;
    }
    QStringList GetCapabilities() { return caps; }
    // Qt sends the return value first and then the reference parameters as further results, so one
    // call answers with four strings.
    QString GetServerInformation(QString& vendor, QString& version, QString& protocolVersion) {
        vendor = u"test"_s;
        version = u"1"_s;
        protocolVersion = u"1.2"_s;
        return u"fake"_s;
    }
};

// Runs the same widget against a service that really owns the notification name, on a bus of the
// test's own.
class NotifierBusTest : public NotifierTest {
protected:
    void SetUp() override {
        NotifierTest::SetUp();
        ASSERT_TRUE(privateBus.ok()) << "dbus-daemon did not start";
        // A connection apart from the widget's, with its own unique name, so the client can tell
        // this service's signals from those of others.
        bus = std::make_unique<QDBusConnection>(privateBus.connect(u"fake"_s));
        // The object is exported before the name is claimed. The other way round, a client could
        // see the owner appear and call it while nothing is there to answer.
        ASSERT_TRUE(bus->registerObject(platform::BannerService::objectPath(), &fake,
                                        QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus->registerService(platform::BannerService::serviceName()));
    }
    // The service's connection is let go only after the base has torn down, so the service is
    // still there while that happens.
    void TearDown() override {
        NotifierTest::TearDown();
        bus.reset();
    }
    // A widget whose client knows the fake as the service's owner.
    Widget* ready(const QList<Item>& unread) {
        Widget* w = start(unread);
        // Both conditions matter: a post needs authorization, and signals are taken only from the
        // known owner, so a signal sent before the owner is known could be dropped.
        const bool ok = test::waitFor([&] {
            return test::probe(w).banners()->authorized() &&
                   test::probe(w).banners()->client()->owner() == bus->baseService();
        });
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns a pointer.
        EXPECT_TRUE(ok);
        return w;
    }
    // Posts directly, past check(), so the key is not recorded as notified. Returns the banner's
    // id, or 0 when the client has none for the item.
    uint postAndWait(Widget* w, const Item& it) {
        const qsizetype before = fake.posted.size();
        test::probe(w).banners()->post(it);
        // The service having the post is not enough, as the client learns the id only from the
        // reply. The id alone is not enough either, since on a repost the old id already matches
        // before the new call has arrived.
        test::waitFor([&] {
            return fake.posted.size() > before &&
                   test::probe(w).banners()->idOf(it.key) == fake.posted.last().id;
        });
        return test::probe(w).banners()->idOf(it.key).value_or(0);
    }
    // The bus itself stamps the sender from the connection used, so the same signal sent through
    // another connection arrives as someone else's. The argument keeps its own type: a number for
    // a close, a string for an action.
    void emitFrom(QDBusConnection& c, const QString& member, uint id, const QVariant& arg) {
        QDBusMessage sig = QDBusMessage::createSignal(
            platform::BannerService::objectPath(), platform::BannerService::serviceName(), member);
        sig << id << arg;
        c.send(sig);
    }

    // Before the widgets, which are gone by the time it stops.
    test::PrivateBus privateBus;
    // Declared before `bus`, so it is destroyed after the connection it is registered on.
    FakeService fake;
    std::unique_ptr<QDBusConnection> bus;
};

TEST_F(NotifierBusTest, FirstCheckIsSilentThenFiveBannersInFeedOrder) {
    QList<Item> unread{item(u"old"_s)};
    Widget* w = ready(unread);
    test::probe(w).banners()->check(test::probe(w).feed());
    // Calls reach the service in order: the marker coming first proves that
    // the check posted nothing.
    postAndWait(w, item(u"marker"_s));
    ASSERT_EQ(fake.posted.size(), 1);

    // Seven new items against a limit of five banners: n0 to n4 are posted, n5 and n6 are only
    // recorded.
    for (int i = 0; i < 7; ++i) {
        Item it = item(u"n"_s + QString::number(i));
        it.who = u"jun"_s;
        it.title = u"제목 "_s + QString::number(i);
        unread << it;
    }
    // This item is left out of the recorded keys too, as the expected set below shows.
    unread << item(u"q"_s, true, true);
    test::probe(w).feed() = feedOf(unread);
    test::probe(w).banners()->check(test::probe(w).feed());
    // The marker and five banners make six.
    ASSERT_TRUE(test::waitFor([&] { return fake.posted.size() == 6; }));
    QStringList bodies;
    for (const FakeService::Posted& p : fake.posted.mid(1))
        bodies << p.body;
    EXPECT_EQ(bodies, (QStringList{u"app\n제목 0"_s, u"app\n제목 1"_s, u"app\n제목 2"_s,
                                   u"app\n제목 3"_s, u"app\n제목 4"_s}));
    // A reference into the list, so it must not be used after the next post, which may move the
    // list's storage.
    const FakeService::Posted& p = fake.posted[1];
    EXPECT_EQ(p.app, u"quillmere"_s);
    EXPECT_EQ(p.summary, u"jun · 댓글"_s);
    EXPECT_EQ(p.replaces, 0u);
    EXPECT_EQ(p.expire, -1);
    // Keys and labels alternate. "default" stands for a click on the banner itself and has an
    // empty label.
    EXPECT_EQ(p.actions, (QStringList{u"default"_s, u""_s, u"continue"_s, u"세션에서 이어 가기"_s,
                                      u"ai"_s, u"AI에 맡기기"_s, u"open"_s, u"GitHub에서 열기"_s}));
    EXPECT_EQ(p.hints.value(u"category"_s), u"item"_s);
    EXPECT_EQ(p.hints.value(u"x-quillmere-key"_s), u"n0"_s);
    EXPECT_EQ(p.hints.value(u"sound-name"_s), u"message-new-instant"_s);
    EXPECT_FALSE(p.hints.contains(u"suppress-sound"_s));

    // n5 and n6 are recorded although no banner was posted for them, so the next check does not
    // announce them late. The marker, posted past check(), is absent.
    QStringList want{u"old"_s};
    want << numbered(u"n"_s, 7);
    EXPECT_EQ(defaults().object(u"notifiedKeys"_s), stored(want));
    // Nothing new: nothing more.
    test::probe(w).banners()->check(test::probe(w).feed());
    postAndWait(w, item(u"marker2"_s));
    // Six from before and marker2. A banner posted by the repeated check, or one past the limit
    // that came late, would push the count above seven.
    EXPECT_EQ(fake.posted.size(), 7);
}

TEST_F(NotifierBusTest, SoundOffAndMarkupBodies) {
    // Must come before ready(), since the client asks for the capabilities on its own once it has
    // found the service.
    fake.caps << u"body-markup"_s;
    defaults().set(u"sound"_s, false);
    Widget* w = ready({});
    // Text is escaped only after the capability reply has come in. Posting earlier could send the
    // title raw, so this waits until "<" is changed.
    test::waitFor([&] { return test::probe(w).banners()->client()->bodyText(u"<"_s) != u"<"_s; });
    Item it = item(u"a"_s);
    it.title = u"Vec<T> & co"_s;
    postAndWait(w, it);
    ASSERT_EQ(fake.posted.size(), 1);
    // The item has no `who`, so the summary is the kind alone, without the "name · " in front.
    EXPECT_EQ(fake.posted[0].summary, u"댓글"_s);
    EXPECT_EQ(fake.posted[0].body, u"app\nVec&lt;T&gt; &amp; co"_s);
    EXPECT_EQ(fake.posted[0].hints.value(u"suppress-sound"_s), true);
    EXPECT_FALSE(fake.posted[0].hints.contains(u"sound-name"_s));
}

TEST_F(NotifierBusTest, ARepostReplacesTheShownBannerUntilItCloses) {
    Widget* w = ready({});
    const uint first = postAndWait(w, item(u"a"_s));
    ASSERT_NE(first, 0u);
    EXPECT_EQ(postAndWait(w, item(u"a"_s)), first);
    EXPECT_EQ(fake.posted[1].replaces, first);

    // The close makes the client forget the id, so the next post for the same item replaces
    // nothing and gets a new id: 1 for the first two posts, then 2.
    emitFrom(*bus, u"NotificationClosed"_s, first, 2u);
    ASSERT_TRUE(test::waitFor([&] { return !test::probe(w).banners()->idOf(u"a"_s); }));
    const uint third = postAndWait(w, item(u"a"_s));
    EXPECT_EQ(fake.posted[2].replaces, 0u);
    EXPECT_NE(third, first);
}

TEST_F(NotifierBusTest, ActionsAreTakenOnlyFromTheOwnerAboutOurIds) {
    // One item for each part: a for the signals to be ignored, b for a real "open", c for a real
    // click.
    Widget* w = ready({item(u"a"_s), item(u"b"_s), item(u"c"_s)});
    const uint a = postAndWait(w, item(u"a"_s));
    const uint b = postAndWait(w, item(u"b"_s));
    const uint c = postAndWait(w, item(u"c"_s));
    ASSERT_TRUE(a && b && c);

    // Someone else on the bus, claiming to be the service.
    QDBusConnection spoof = privateBus.connect(u"spoof"_s);
    ASSERT_TRUE(spoof.isConnected());
    emitFrom(spoof, u"ActionInvoked"_s, a, u"open"_s);
    emitFrom(spoof, u"NotificationClosed"_s, a, 2u);
    // Once the bus has answered the spoofer, its signals are on their way to
    // us ahead of anything the service sends next.
    spoof.call(QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                              u"org.freedesktop.DBus"_s, u"GetId"_s));
    // The service itself, about an id it never gave us.
    emitFrom(*bus, u"ActionInvoked"_s, 4242u, u"default"_s);
    emitFrom(*bus, u"ActionInvoked"_s, b, u"open"_s);
    // b's signal was sent last, so by the time its read mark appears the earlier ones have been
    // handled, and a wrongly accepted "open" for a would show in the set.
    ASSERT_TRUE(test::waitFor([&] { return !store().read().isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://github.com/team/app/issues/b"_s)});
    EXPECT_EQ(store().read(), QSet<QString>{u"b"_s});
    // a keeps its id, so the forged close was ignored as well.
    EXPECT_EQ(test::probe(w).banners()->idOf(u"a"_s), a);
    EXPECT_FALSE(w->panelVisible());

    emitFrom(*bus, u"ActionInvoked"_s, c, u"default"_s);
    ASSERT_TRUE(test::waitFor([&] { return test::probe(w).selectedKey().has_value(); }));
    EXPECT_EQ(test::probe(w).selectedKey(), u"c"_s);
    EXPECT_EQ(test::probe(w).tabBar()->selected(), 0);
    EXPECT_TRUE(w->panelVisible());
}

// A build of the feed tabs' rows that a newer request replaces hands it
// what was to follow: the banner check runs for the newest feed, and the
// counts are that feed's, whatever came in between.
TEST_F(NotifierBusTest, ABuildReplacedByANewerOneLeavesItsBannerCheckToIt) {
    enum class Then { Nothing, NewWidth, NewTextSize, AnotherFeed };
    QList<Item> base;
    // Enough rows for the build to go to the builder's pool, where it can be held back. A shorter
    // list would not need to leave the window's thread.
    for (const QString& key : numbered(u"k"_s, int(measureOffThreadFrom)))
        base << item(key, false);
    // Puts one new item ahead of the base, so each feed made this way has base.size() + 1 items
    // and one key that was not recorded.
    auto with = [&](const QString& key) {
        QList<Item> list{item(key)};
        list[0].title = u"새 항목 "_s + key;
        return list + base;
    };
    for (const Then then : {Then::Nothing, Then::NewWidth, Then::NewTextSize, Then::AnotherFeed}) {
        SCOPED_TRACE(int(then));
        fake.posted.clear();
        // Each pass begins without a record and at the same text size, so nothing carries over
        // from the one before.
        defaults().remove(u"notifiedKeys"_s);
        defaults().set(u"fontSize"_s, 1);
        Widget* w = ready(base);
        w->show();
        // The first build must be finished before the gate goes in, or the build held back would
        // be that one and not the one for x1.
        ASSERT_TRUE(test::waitFor([w] { return !w->preparingRows(); }));
        // The first check records the base silently, which leaves the new item as the only one to
        // announce.
        test::probe(w).banners()->check(test::probe(w).feed());

        // The builder's thread held: what follows waits behind it.
        auto gate = std::make_shared<QSemaphore>();
        test::probe(w).builder()->pool()->start([gate] { gate->acquire(); });
        // This build queues behind the gate, so the switch below always acts while x1's build is
        // still unfinished.
        test::probe(w).feed() = feedOf(with(u"x1"_s));
        Q_EMIT store().snapshotsChanged();
        QString newest = u"x1"_s;
        switch (then) {
        case Then::Nothing:
            break;
        case Then::NewWidth:
            w->setPref(u"width"_s, test::probe(w).panel()->width() + 60);
            w->applyFrame(false);
            w->render(true);
            break;
        case Then::NewTextSize:
            defaults().set(u"fontSize"_s, 2);
            w->applyLook();
            break;
        // x1's feed is replaced before its build could finish, so x1 must not be announced at all.
        case Then::AnotherFeed:
            test::probe(w).feed() = feedOf(with(u"x2"_s));
            Q_EMIT store().snapshotsChanged();
            newest = u"x2"_s;
            break;
        }
        // Released before the wait, which could not end while the pool is held.
        gate->release();
        ASSERT_TRUE(test::waitFor([w] { return !w->preparingRows(); }));
        postAndWait(w, item(u"marker"_s));

        QStringList keys;
        for (const FakeService::Posted& p : fake.posted)
            keys << p.hints.value(u"x-quillmere-key"_s).toString();
        // Exactly one banner, for the newest feed, ahead of the marker: a lost check would leave
        // the marker alone, and a check run for both builds would show x1 as well or repeat a key.
        EXPECT_EQ(keys, (QStringList{newest, u"marker"_s}));
        EXPECT_EQ(test::probe(w).tabBar()->counts.value(0), base.size() + 1);
        EXPECT_EQ(test::probe(w).unreadAll(), base.size() + 1);
        dispose(w);
    }
    defaults().set(u"fontSize"_s, 1);
}

} // namespace
} // namespace quill

#include "banners_test.moc"
