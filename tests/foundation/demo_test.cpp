/*
 * Decodes the demo snapshots and checks that their contents are varied, recent and consistent with
 * each other. The DemoFeed fixture loads unread.json afresh for each of its tests and pools the
 * items of its three lists; the ops, agents and account tests each read their own file. Ages are
 * measured from the time stored in the snapshot, not from the clock, so the checks do not go stale
 * as the demo data gets older.
 */
#include "foundation/records.h"
#include "foundation/text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The demo home folder is what screenshots and first looks are made from:
// its snapshots must decode and give every tab something to show.
namespace quill {
namespace {

QString demoState(const QString& name) {
    // The literals are joined at compile time, so QUILL_FIXTURES has to be a macro that expands to
    // a string literal.
    return QStringLiteral(QUILL_FIXTURES "/../../demo/.claude/state/brindlet/") + name;
}

QByteArray readDemo(const QString& name) {
    QFile f(demoState(name));
    // A file that cannot be opened looks like an empty one; the failure shows up in the caller's
    // next check, such as the minimum size of an avatar.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool allDigits(const QString& s) {
    // all_of is true for an empty range, so the empty string has to be refused separately.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

// A demo snapshot is dated; every item time must fall in the week before it,
// or the 7-day counts and relative times come out empty.
void expectInWeekBefore(const QString& iso, const QDateTime& at, const char* what) {
    // A failed ASSERT leaves only this helper, so the caller's loop goes on to the next item. The
    // range is half open: an item at the snapshot's own second has age 0 and passes, one 604800
    // seconds older does not.
    const auto d = parseDate(iso);
    ASSERT_TRUE(d) << what << ": " << qPrintable(iso);
    const qint64 age = d->secsTo(at);
    EXPECT_GE(age, 0) << what << ": " << qPrintable(iso) << " is after the snapshot";
    EXPECT_LT(age, 7 * 86400) << what << ": " << qPrintable(iso) << " is older than a week";
}

class DemoFeed : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body. That is why the tests can
    // dereference the optionals asserted below without checking them again; a new one they rely on
    // belongs in that list.
    void SetUp() override {
        const auto d = decodeFeed(readDemo(u"unread.json"_s));
        ASSERT_TRUE(d) << qPrintable(d.error);
        feed = *d.value;
        ASSERT_TRUE(feed.at && feed.me && feed.sent && feed.members && feed.member_repos &&
                    feed.invites && feed.admin_repos && feed.work);
        at = dateFromEpoch(*feed.at);
        // Sent items are included, so the checks on kinds, times, keys and avatars cover all three
        // lists.
        all = feed.unread + feed.team + *feed.sent;
    }
    Feed feed;
    QDateTime at;
    QList<Item> all;
};

TEST_F(DemoFeed, EveryStyledKindAppears) {
    static const char* const kinds[] = {
        "리뷰 요청", "승인 요청", "멘션",    "팀 멘션", "댓글", "배정", "저장소 초대", "조직 초대",
        "초대",      "보안 알림", "AI 지시", "이슈",    "PR",   "리뷰", "push",        "브랜치"};
    QSet<QString> seen;
    for (const Item& i : all)
        seen.insert(i.kind);
    // Kinds are matched whole, so "저장소 초대" does not stand in for "초대". EXPECT keeps the loop
    // going, and one run names every missing kind.
    for (const char* k : kinds)
        EXPECT_TRUE(seen.contains(QString::fromUtf8(k))) << k;
}

TEST_F(DemoFeed, NotificationsAreVariedAndRecent) {
    EXPECT_GE(feed.unread.size(), 15);
    EXPECT_LE(feed.unread.size(), 25);
    int fresh = 0, quiet = 0, team = 0, withDir = 0;
    for (const Item& i : feed.unread) {
        SCOPED_TRACE(qPrintable(i.key));
        ASSERT_TRUE(i.thread);
        EXPECT_TRUE(allDigits(*i.thread));
        // Each flag adds 0 or 1, and an absent flag counts as false.
        fresh += i.new_.value_or(false);
        quiet += i.quiet.value_or(false);
        team += i.team.value_or(false);
        withDir += i.dir.has_value();
    }
    EXPECT_GT(fresh, 0);
    EXPECT_GT(quiet, 0);
    EXPECT_GT(team, 0);
    EXPECT_GT(withDir, 0);
    EXPECT_LT(fresh, feed.unread.size()); // read and unread cards both show

    QSet<QString> keys;
    for (const Item& i : all) {
        ASSERT_TRUE(i.time) << qPrintable(i.key);
        expectInWeekBefore(*i.time, at, qPrintable(i.key));
        keys.insert(i.key);
    }
    // The set drops repeats, so one key shared by an unread and a team item already makes it
    // smaller than the list.
    EXPECT_EQ(keys.size(), all.size()) << "keys must be unique";
}

TEST_F(DemoFeed, SentCoversStatesAndFlags) {
    QSet<QString> flags, states;
    bool failed = false;
    for (const Item& i : *feed.sent) {
        for (const QString& f : i.flags.value_or(QList<QString>{}))
            flags.insert(f);
        // The first cell of the first row is taken as the item's state; a failure may stand in the
        // first cell of any row, with other text around it. The empty checks keep the indexing in
        // range when a status or a row has no cells.
        const auto cells = i.status.value_or(QList<QList<QString>>{});
        if (!cells.isEmpty() && !cells[0].isEmpty()) states.insert(cells[0][0]);
        for (const auto& c : cells)
            failed |= !c.isEmpty() && c[0].contains(u"실패"_s);
    }
    for (const auto& f : {u"open"_s, u"reply"_s, u"waiting"_s, u"attention"_s})
        EXPECT_TRUE(flags.contains(f)) << qPrintable(f);
    for (const auto& s : {u"병합"_s, u"닫힘"_s})
        EXPECT_TRUE(states.contains(s)) << qPrintable(s);
    EXPECT_TRUE(failed);
}

TEST_F(DemoFeed, TeamHasMembersInvitesAndWork) {
    EXPECT_GE(feed.members->size(), 4);
    // The user's own login must be absent from the members, yet present among the people of the
    // work data below.
    EXPECT_FALSE(feed.members->contains(*feed.me));
    EXPECT_FALSE(feed.admin_repos->isEmpty());
    static const QSet<QString> perms = {u"pull"_s,  u"read"_s,     u"triage"_s, u"push"_s,
                                        u"write"_s, u"maintain"_s, u"admin"_s};
    for (auto m = feed.member_repos->cbegin(); m != feed.member_repos->cend(); ++m)
        for (const QString& p : m.value())
            EXPECT_TRUE(perms.contains(p)) << qPrintable(m.key());

    bool pending = false, expired = false;
    // An invited login may not be a member already. An invite without the `expired` field counts
    // as pending.
    for (const Invite& inv : *feed.invites) {
        EXPECT_FALSE(feed.members->contains(inv.login)) << qPrintable(inv.login);
        (inv.expired.value_or(false) ? expired : pending) = true;
    }
    EXPECT_TRUE(pending);
    EXPECT_TRUE(expired);

    const auto& people = feed.work->people;
    EXPECT_TRUE(people.contains(*feed.me));
    bool open = false, closed = false;
    for (auto p = people.cbegin(); p != people.cend(); ++p) {
        SCOPED_TRACE(qPrintable(p.key()));
        // Scoped views recount from the items; the written totals must agree.
        qint64 done = 0;
        // Three items of which two are closed need a total of 3 and a done of 2. An item in a
        // state other than open or closed would still count towards the total.
        for (const WorkItem& w : p.value().items) {
            done += w.state == u"closed"_s;
            open |= w.state == u"open"_s;
            closed |= w.state == u"closed"_s;
            EXPECT_TRUE(parseDate(w.at));
            // The closing date is required of closed items only; an open one may go without.
            if (w.state == u"closed"_s) {
                EXPECT_TRUE(parseDate(w.closed));
            }
        }
        EXPECT_EQ(p.value().total, p.value().items.size());
        EXPECT_EQ(p.value().done, done);
    }
    EXPECT_TRUE(open);
    EXPECT_TRUE(closed);
}

// Each `avatar` login has a picture next to the snapshots: a 64x64 PNG.
TEST_F(DemoFeed, AvatarsExistAsSmallPngs) {
    // The user's own picture is required even if no item names it. The set makes sure a login
    // shared by many items is read once.
    QSet<QString> logins = {*feed.me};
    for (const Item& i : all)
        if (i.avatar) logins.insert(*i.avatar);
    EXPECT_GE(logins.size(), 5);
    for (const QString& login : logins) {
        SCOPED_TRACE(qPrintable(login));
        const QByteArray png = readDemo(u"avatars/"_s + login + u".png"_s);
        // Width sits in bytes 16 to 19 and height in 20 to 23, both big-endian, so the reads below
        // need 24 bytes. A missing picture has size 0 and ends the test here, before anything
        // reads past the buffer.
        ASSERT_GE(png.size(), 24);
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
        EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 16), 64u);
        EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 20), 64u);
    }
}

TEST(DemoOps, SessionsAndCommitsOfEveryState) {
    const auto d = decodeOps(readDemo(u"ops.json"_s));
    ASSERT_TRUE(d) << qPrintable(d.error);
    const Ops& ops = *d.value;
    ASSERT_TRUE(ops.at);
    const QDateTime at = dateFromEpoch(*ops.at);

    EXPECT_GE(ops.sessions.size(), 3);
    QSet<QString> ids, statuses;
    bool noId = false, dirty = false;
    for (const Session& s : ops.sessions) {
        statuses.insert(s.status);
        if (s.id) ids.insert(*s.id);
        noId |= !s.id;
        // The sum is compared with 0 before |= applies, so a session with only one of the three
        // counts set is enough. Absent counts add nothing.
        dirty |= s.dirty.value_or(0) + s.ahead.value_or(0) + s.tasks.value_or(0) > 0;
    }
    EXPECT_TRUE(statuses.contains(u"busy"_s));
    EXPECT_TRUE(statuses.contains(u"idle"_s));
    EXPECT_TRUE(noId);
    EXPECT_TRUE(dirty);

    EXPECT_GE(ops.commits.size(), 6);
    QSet<QString> states;
    bool madeByRunning = false;
    for (const Commit& c : ops.commits) {
        SCOPED_TRACE(qPrintable(c.sha));
        EXPECT_EQ(c.sha.size(), 40);
        expectInWeekBefore(c.time, at, "commit");
        if (c.state) states.insert(*c.state);
        // Needs the ids gathered in the session loop above, so that loop has to come first. A
        // commit without a state compares unequal to "local", and `session` is tested before it is
        // dereferenced.
        madeByRunning |= c.state == u"local"_s && c.session && ids.contains(*c.session);
    }
    for (const auto& s : {u"pushed"_s, u"local"_s, u"gone"_s})
        EXPECT_TRUE(states.contains(s)) << qPrintable(s);
    EXPECT_TRUE(madeByRunning);
}

TEST(DemoAgents, HarnessesTokensAndEnvironment) {
    const auto d = decodeAgents(readDemo(u"agents.json"_s));
    ASSERT_TRUE(d) << qPrintable(d.error);
    const AgentsFile& f = *d.value;

    EXPECT_GE(f.agents.size(), 5);
    QSet<QString> harnesses;
    QMap<QString, double> today, week;
    bool ended = false;
    for (const AgentInfo& a : f.agents) {
        SCOPED_TRACE(qPrintable(a.id));
        harnesses.insert(a.harness);
        ended |= a.status == u"ended"_s;
        ASSERT_TRUE(a.d7);
        EXPECT_EQ(a.d7->size(), 7); // the chart skips any other length
        // Indexing creates the entry even when the agent has no value, so such a harness ends up
        // as 0 in both maps. The written totals must then list it with 0 as well, because map
        // equality compares keys too.
        today[a.harness] += a.today.value_or(0);
        week[a.harness] += a.week.value_or(0);
    }
    for (const auto& h : {u"claude"_s, u"codex"_s, u"gemini"_s})
        EXPECT_TRUE(harnesses.contains(h)) << qPrintable(h);
    EXPECT_TRUE(ended);

    // The environment dialog's totals should match the rows beside them.
    ASSERT_TRUE(f.totals);
    // A missing "today" key yields an empty map, which fails the comparison instead of crashing.
    // The numbers are compared exactly, without a tolerance.
    EXPECT_EQ(f.totals->value(u"today"_s), today);
    EXPECT_EQ(f.totals->value(u"week"_s), week);

    ASSERT_TRUE(f.mcp && f.skills && f.plugins && f.harnesses && f.settings);
    bool ok = false, failing = false;
    // A server without an `ok` value counts as failing.
    for (const McpInfo& m : *f.mcp)
        (m.ok.value_or(false) ? ok : failing) = true;
    EXPECT_TRUE(ok);
    EXPECT_TRUE(failing);
    EXPECT_TRUE(std::any_of(f.skills->begin(), f.skills->end(),
                            [](const SkillInfo& s) { return s.source.startsWith(u"플러그인"_s); }));
    EXPECT_FALSE(f.plugins->isEmpty());
    EXPECT_GE(f.harnesses->size(), 3);
    EXPECT_FALSE(f.settings->isEmpty());
}

// account.json is read as a loose object; these are the members the header
// tint and the settings tab look up.
TEST(DemoAccount, StatusRatesBillingAndRuns) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(readDemo(u"account.json"_s), &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError) << qPrintable(err.errorString());
    ASSERT_TRUE(doc.isObject());
    const QJsonObject acc = doc.object();
    // isDouble holds for any JSON number, whole ones included.
    EXPECT_TRUE(acc.value(u"at"_s).isDouble());
    EXPECT_TRUE(acc.value(u"status"_s).toObject().value(u"indicator"_s).isString());
    // A missing level turns into an empty object, so a gap anywhere in the chain ends as a failed
    // check on the last value. For `limit` toInt then gives 0, which is refused; `remaining` may
    // truly be 0, so only its type is checked.
    const QJsonObject core = acc.value(u"rate"_s).toObject().value(u"core"_s).toObject();
    EXPECT_GT(core.value(u"limit"_s).toInt(), 0);
    EXPECT_TRUE(core.value(u"remaining"_s).isDouble());
    EXPECT_FALSE(acc.value(u"billing"_s).toObject().value(u"targets"_s).toArray().isEmpty());
    EXPECT_FALSE(acc.value(u"runs"_s).toArray().isEmpty());
}

} // namespace
} // namespace quill
