/*
 * Feeds JSON bytes to the feed, ops, agents, harness and item decoders and compares the decoded
 * value, or the error text, with what is expected. Small builders splice one odd piece of text
 * into an otherwise valid document, and tables of named rows run through `expectCase`, so a row
 * fails only for the piece it varies. Fixture tests pin whole records, number tests pin exact
 * values, and the truncation and stop tests run several decoders through one common signature. The
 * encode tests close the loop by writing records out and decoding them again. No state is shared
 * between tests, but each checks that a decode succeeded before it reads the value.
 */
#include "foundation/records.h"

#include "foundation/jsonreader.h"

#include "support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// A decode expectation: ok when `error` is null, otherwise the error text must
// contain it (the key path and the reason).
struct DecodeCase {
    // Goes into the failure trace, which is how a broken row is found in a table run by a single
    // loop.
    const char* name;
    // A plain string literal converts up to its first NUL byte, so a row that needs a NUL inside
    // the text has to build its bytes with `raw`.
    QByteArray json;
    const char* error = nullptr;
};

// Works for the result of any decoder here, since it touches only `value` and `error`. Both halves
// are checked each way: success needs a value and an empty error, failure needs no value and the
// wanted text.
template <class D> void expectCase(const DecodeCase& c, const D& got) {
    SCOPED_TRACE(c.name);
    // The null pointer alone means success. An empty string would count as an expected failure and
    // match any error text.
    if (!c.error) {
        EXPECT_TRUE(got.value.has_value()) << qPrintable(got.error);
        EXPECT_TRUE(got.error.isEmpty());
        return;
    }
    EXPECT_FALSE(got.value.has_value());
    // A substring match lets a row name just the path, just the reason, or both. The wanted text
    // is read as UTF-8 because one row contains a non-ASCII ellipsis.
    EXPECT_TRUE(got.error.contains(QString::fromUtf8(c.error)))
        << "error was: " << qPrintable(got.error) << "\nwanted: " << c.error;
}

// Takes the length from the array type instead of searching for a terminator, so NUL bytes inside
// the literal survive. `N` counts the literal's closing NUL, hence the `N - 1`.
template <size_t N> QByteArray raw(const char (&s)[N]) {
    return QByteArray(s, N - 1);
}

// Puts the text in as the sole element of `unread`, so errors inside it start with `unread[0]`.
// The text goes in unquoted and unchecked, which lets a row pass a bare string in place of an
// object.
QByteArray withItem(const QByteArray& item) {
    return R"({"team":[],"unread":[)" + item + "]}";
}

// Supplies every other required key, leaving `n` as the one thing that can fail, at path
// `work.people.alice.items[0].n`. The value is pasted as written: a caller wanting a JSON string
// must bring its own quotes, as in `"3"`.
QByteArray withWorkItem(const QByteArray& n) {
    return R"({"unread":[],"team":[],"work":{"people":{"alice":{"total":1,"done":0,"items":[
        {"repo":"o/r","title":"t","url":"u","state":"open","n":)" +
           n + "}]}}}}";
}

// Pastes the text in number position as it stands, so spellings that are not JSON, such as `NaN`
// or `01`, reach the parser.
QByteArray withAt(const QByteArray& at) {
    return R"({"unread":[],"team":[],"at":)" + at + "}";
}

// Hides `depth` nested arrays under the unknown key `x`, which shows that skipped values obey the
// depth limit too. The outer object adds a level: 500 gives 501 and passes the limit of 512, while
// 600 goes over it.
QByteArray nested(int depth) {
    return R"({"unread":[],"team":[],"x":)" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
}

// Pins a feed with its optional parts filled in, including non-ASCII text, escapes and nested
// maps.
TEST(FeedDecode, FullFixture) {
    const auto d = decodeFeed(test::readFixture(u"records/unread_full.json"_s));
    // The assertion ends the test here on failure; the dereference below needs a value to be
    // present.
    ASSERT_TRUE(d) << qPrintable(d.error);
    const Feed& f = *d.value;
    // A half is exact in binary floating point, so plain equality is enough.
    EXPECT_EQ(f.at, 1718000000.5);
    EXPECT_EQ(f.me, u"mina"_s);

    ASSERT_EQ(f.unread.size(), 2);
    // Filled by position, so the order must follow the declaration of `Item`. The two empty lists
    // near the end are present but empty, which is not equal to an absent list.
    const Item full{u"team/app#12:c901"_s,
                    u"새 댓글"_s,
                    u"team/app"_s,
                    u"jun"_s,
                    u"로그인 화면 수정"_s,
                    u"확인 부탁드립니다.\n\"따옴표\" 포함 é 😀"_s,
                    u"https://github.com/team/app/pull/12#issuecomment-901"_s,
                    u"7741"_s,
                    true,
                    false,
                    true,
                    u"/home/mina/src/app"_s,
                    u"jun"_s,
                    u"2024-06-10T09:30:00.123Z"_s,
                    QList<QList<QString>>{},
                    QList<QString>{},
                    u"s-42"_s};
    EXPECT_EQ(f.unread[0], full);
    // Sets just the four required fields. Comparing the whole record then also proves that each
    // optional field stayed absent.
    Item minimal;
    minimal.key = u"k2"_s;
    minimal.kind = u"멘션"_s;
    minimal.repo = u"team/web"_s;
    minimal.url = u"https://github.com/team/web/issues/3"_s;
    EXPECT_EQ(f.unread[1], minimal); // null `who` and `new` read as absent

    EXPECT_TRUE(f.team.isEmpty());
    // `sent` is optional, so its presence is asserted before the arrow operator is used on it.
    ASSERT_TRUE(f.sent);
    ASSERT_EQ(f.sent->size(), 1);
    // Cells need not have the same length: the first two hold two strings, the last holds one.
    const QList<QList<QString>> cells = {
        {u"열림"_s, u"green"_s}, {u"CI 실패"_s, u"red"_s}, {u"라벨"_s}};
    EXPECT_EQ(f.sent->at(0).status, cells);
    EXPECT_EQ(f.sent->at(0).flags, (QList<QString>{u"open"_s, u"reply"_s, u"custom-word"_s}));

    EXPECT_EQ(f.members, (QList<QString>{u"jun"_s, u"bo"_s}));
    ASSERT_TRUE(f.member_repos);
    EXPECT_EQ(f.member_repos->value(u"jun"_s),
              (StrMap{{u"team/app"_s, u"push"_s}, {u"team/web"_s, u"admin"_s}}));
    // `value()` returns an empty map for a missing key as well, so `contains` has to come first to
    // tell "listed with no repos" from "not listed".
    ASSERT_TRUE(f.member_repos->contains(u"bo"_s));
    EXPECT_TRUE(f.member_repos->value(u"bo"_s).isEmpty());

    ASSERT_TRUE(f.invites);
    EXPECT_EQ(f.invites->at(0), (Invite{9000001, u"guest"_s, u"team/app"_s, u"push"_s,
                                        u"2024-06-09T12:00:00Z"_s, false}));
    // The trailing `{}` fields are absent, unlike the explicit `false` that ends the invite above;
    // the two compare as different.
    EXPECT_EQ(f.invites->at(1), (Invite{9000002, u"late"_s, u"team/web"_s, {}, {}, {}}));
    EXPECT_EQ(f.admin_repos, QList<QString>{u"team/app"_s});

    ASSERT_TRUE(f.work);
    EXPECT_EQ(f.work->since, u"2024-06-01T00:00:00Z"_s);
    ASSERT_EQ(f.work->people.size(), 2);
    const MemberWork& jun = f.work->people[u"jun"_s];
    EXPECT_EQ(jun.total, 2);
    EXPECT_EQ(jun.done, 1);
    ASSERT_EQ(jun.items.size(), 2);
    EXPECT_EQ(jun.items[0], (WorkItem{u"team/app"_s, 12, u"배포 스크립트"_s,
                                      u"https://github.com/team/app/issues/12"_s, u"closed"_s,
                                      u"2024-06-02T10:00:00Z"_s, u"2024-06-05T10:00:00Z"_s,
                                      u"2024-06-30"_s, u"mina"_s}));
    EXPECT_EQ(jun.items[1].n, 3); // written as 3.0
    EXPECT_EQ(f.work->people[u"mina"_s], MemberWork{});
}

// Just the two required lists are given. Equality with a default `Feed` covers the remaining
// fields at once, so a field added later is checked here too if the comparison includes it.
TEST(FeedDecode, MinimalFileHasNoOptionals) {
    const auto d = decodeFeed(R"({"unread":[],"team":[]})");
    ASSERT_TRUE(d) << qPrintable(d.error);
    EXPECT_EQ(*d.value, Feed{});
}

// Pins the wording of errors as well as the verdicts. A path joins keys with dots and indexes with
// brackets, quotes a key such as `a.b c` inside brackets, and is followed by a colon and the
// reason; an error at the top level has no path. For an optional key null reads as absent, while
// for a required key null is a type error.
TEST(FeedDecode, Cases) {
    const DecodeCase cases[] = {
        // Required and optional fields.
        {"no team", R"({"unread":[]})", "team: missing required key"},
        {"no unread", R"({"team":[]})", "unread: missing required key"},
        {"team null", R"({"unread":[],"team":null})", "team: expected array, got null"},
        {"item without url", withItem(R"({"key":"k","kind":"x","repo":"o/r"})"),
         "unread[0].url: missing required key"},
        {"kind null", withItem(R"({"key":"k","kind":null,"repo":"o/r","url":"u"})"),
         "unread[0].kind: expected string, got null"},
        {"who null", withItem(R"({"key":"k","kind":"x","repo":"o/r","url":"u","who":null})")},
        {"new number", withItem(R"({"key":"k","kind":"x","repo":"o/r","url":"u","new":1})"),
         "unread[0].new: expected boolean, got number"},
        {"new null", withItem(R"({"key":"k","kind":"x","repo":"o/r","url":"u","new":null})")},
        {"second item bad", R"({"team":[],"unread":[{"key":"a","kind":"x","repo":"r","url":"u"},
            {"key":"b","kind":"x","repo":"r","url":7}]})",
         "unread[1].url: expected string, got number"},
        {"status cell not text",
         withItem(R"({"key":"k","kind":"x","repo":"o/r","url":"u","status":[["a",1]]})"),
         "unread[0].status[0][1]: expected string, got number"},
        {"flags object", withItem(R"({"key":"k","kind":"x","repo":"o/r","url":"u","flags":{}})"),
         "unread[0].flags: expected array, got object"},
        {"item is a string", withItem(R"("k")"), "unread[0]: expected object, got string"},
        {"me number", R"({"unread":[],"team":[],"me":5})", "me: expected string, got number"},
        {"sent null", R"({"unread":[],"team":[],"sent":null})"},
        {"invite id text",
         R"({"unread":[],"team":[],"invites":[{"id":"1","login":"a","repo":"r"}]})",
         "invites[0].id: expected integer, got string"},
        {"invite without login", R"({"unread":[],"team":[],"invites":[{"id":1,"repo":"r"}]})",
         "invites[0].login: missing required key"},
        {"member repo value not text",
         R"({"unread":[],"team":[],"member_repos":{"alice":{"o/r":5}}})",
         "member_repos.alice.o/r: expected string, got number"},
        {"odd map key quoted", R"({"unread":[],"team":[],"member_repos":{"a.b c":[]}})",
         R"(member_repos["a.b c"]: expected object, got array)"},
        {"people missing", R"({"unread":[],"team":[],"work":{"since":"x"}})",
         "work.people: missing required key"},
        {"member work without done",
         R"({"unread":[],"team":[],"work":{"people":{"alice":{"total":1,"items":[]}}}})",
         "work.people.alice.done: missing required key"},
        {"work item without state",
         R"({"unread":[],"team":[],"work":{"people":{"alice":{"total":1,"done":0,"items":[
            {"repo":"o/r","n":1,"title":"t","url":"u"}]}}}})",
         "work.people.alice.items[0].state: missing required key"},
        // Unknown keys anywhere, with any value.
        {"unknown keys", R"({"unread":[{"key":"k","kind":"x","repo":"r","url":"u","zz":[{}]}],
            "team":[],"extra":{"a":[1,"b",null,true,{"c":-1.5e3}]},
            "invites":[{"id":1,"login":"l","repo":"r","q":null}],
            "work":{"people":{},"q":"x"}})"},
        {"key case matters", R"({"unread":[],"Team":[]})", "team: missing required key"},
        // Integer fields.
        {"n text", withWorkItem(R"("3")"),
         "work.people.alice.items[0].n: expected integer, got string"},
        {"n fraction", withWorkItem("3.5"),
         "work.people.alice.items[0].n: expected integer, got fractional number 3.5"},
        {"n tiny fraction", withWorkItem("1.0000000000000000001"), "fractional number"},
        {"n 3.0", withWorkItem("3.0")},
        {"n 30e-1", withWorkItem("30e-1")},
        {"n 1e2", withWorkItem("1e2")},
        {"n int64 max", withWorkItem("9223372036854775807")},
        {"n int64 min", withWorkItem("-9223372036854775808")},
        {"n past int64 max", withWorkItem("9223372036854775808"),
         "work.people.alice.items[0].n: integer out of 64-bit range"},
        {"n 1e19", withWorkItem("1e19"), "integer out of 64-bit range: 1e19"},
        {"n 1e400", withWorkItem("1e400"), "integer out of 64-bit range"},
        {"n bool", withWorkItem("true"), "expected integer, got boolean"},
        // Number fields.
        {"at 1e400", withAt("1e400")},
        {"at text", withAt(R"("1718000000")"), "at: expected number, got string"},
        {"at NaN", withAt("NaN"), "unexpected character"},
        {"at Infinity", withAt("Infinity"), "unexpected character"},
        {"at leading zero", withAt("01"), "expected ',' or '}'"},
        {"at plus sign", withAt("+1"), "unexpected character"},
        {"at bare dot", withAt("1."), "invalid number"},
        {"at bare exponent", withAt("1e"), "invalid number"},
        // Text that is not JSON.
        {"empty file", "", "empty input"},
        {"blank file", " \n\t ", "empty input"},
        {"truncated", R"({"unread":[{"key":"k","kind":"x")", "unexpected end of input"},
        {"truncated in string", R"({"unread":[],"team":[],"me":"mi)", "unexpected end of input"},
        {"truncated after key", R"({"unread":[],"team")", "unexpected end of input"},
        {"trailing comma", R"({"unread":[],"team":[],})", "expected a string key"},
        {"trailing comma in list", R"({"unread":[],"team":[],"members":["a",]})",
         "members[1]: unexpected character"},
        {"single quotes", R"({'unread':[]})", "expected a string key"},
        {"garbage after", R"({"unread":[],"team":[]} x)", "unexpected data after the JSON value"},
        {"two documents", R"({"unread":[],"team":[]}{})", "unexpected data after the JSON value"},
        {"top-level array", "[]", "expected object, got array"},
        {"top-level null", "null", "expected object, got null"},
        {"top-level number", "12", "expected object, got number"},
        {"byte-order mark", "\xEF\xBB\xBF{\"unread\":[],\"team\":[]}"},
        {"nul byte", raw("{\"unread\":[],\0\"team\":[]}"), "expected a string key"},
        {"raw control character", "{\"unread\":[],\"team\":[],\"me\":\"a\tb\"}",
         "me: control character in string"},
        {"bad escape", R"({"unread":[],"team":[],"me":"\x41"})", "me: invalid escape"},
        {"short \\u escape", R"({"unread":[],"team":[],"me":"\u12"})", "me: invalid \\u escape"},
        {"lone surrogate escape", R"({"unread":[],"team":[],"me":"\ud800x"})"},
        // Invalid UTF-8, in values and in keys.
        {"raw 0xff", "{\"unread\":[],\"team\":[],\"me\":\"a\xff\"}", "me: invalid UTF-8 in string"},
        {"overlong slash", "{\"unread\":[],\"team\":[],\"me\":\"\xC0\xAF\"}", "invalid UTF-8"},
        {"encoded surrogate", "{\"unread\":[],\"team\":[],\"me\":\"\xED\xA0\x80\"}",
         "invalid UTF-8"},
        {"above U+10FFFF", "{\"unread\":[],\"team\":[],\"me\":\"\xF4\x90\x80\x80\"}",
         "invalid UTF-8"},
        {"cut sequence", "{\"unread\":[],\"team\":[],\"me\":\"\xEC\x95\"}", "invalid UTF-8"},
        {"lone continuation", "{\"unread\":[],\"team\":[],\"me\":\"\x80\"}", "invalid UTF-8"},
        {"bad byte in item title",
         withItem("{\"key\":\"k\",\"kind\":\"x\",\"repo\":\"r\",\"url\":\"u\",\"title\":"
                  "\"\xE0\x80\x80\"}"),
         "unread[0].title: invalid UTF-8"},
        {"bad byte in key", "{\"unread\":[],\"team\":[],\"\xFE\":1}", "invalid UTF-8"},
        {"bad byte in skipped value", "{\"unread\":[],\"team\":[],\"zz\":[\"\xFE\"]}",
         "zz[0]: invalid UTF-8"},
        // Nesting inside an ignored key.
        {"nested 500", nested(500)},
        {"nested 600", nested(600),
         "x[0][0][0][0][0][0][0][0][0]…[0][0][0][0][0][0][0][0][0][0]: nesting deeper than 512"},
    };
    // `expectCase` uses non-fatal checks, so one bad row does not hide the rows after it.
    for (const DecodeCase& c : cases)
        expectCase(c, decodeFeed(c.json));
}

// Checks the decoded numbers themselves, where the table above checks only whether the text is
// accepted.
TEST(FeedDecode, NumberValues) {
    const double inf = std::numeric_limits<double>::infinity();
    // `at` is a double, so magnitude overflow becomes infinity with its sign kept and underflow
    // becomes zero. `1e400` is beyond the largest double, about 1.8e308. In `0.0000e999` the
    // digits are all zero, so the huge exponent must not turn the result into infinity.
    const struct {
        QByteArray at;
        double want;
    } atCases[] = {
        {"1718000000", 1718000000.0},
        {"-2.5e-1", -0.25},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0.0},
        {"0.0000e999", 0.0},
    };
    for (const auto& c : atCases) {
        const auto d = decodeFeed(withAt(c.at));
        ASSERT_TRUE(d) << c.at.constData() << ": " << qPrintable(d.error);
        EXPECT_EQ(d.value->at, c.want) << c.at.constData();
    }

    // `n` must be evaluated exactly and not by way of a double, which would round
    // 9223372036854775807 up to 2^63. The exponent just moves the decimal point: `30e-1` is 3, and
    // `-92233720368547758.08e2` lands exactly on the 64-bit minimum. `0e99999999999` is zero
    // although its exponent does not fit in 32 bits.
    const struct {
        QByteArray n;
        qint64 want;
    } nCases[] = {
        {"3.0", 3},
        {"30e-1", 3},
        {"3e0", 3},
        {"0.3e1", 3},
        {"-0", 0},
        {"0e99999999999", 0},
        {"1E2", 100},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"-92233720368547758.08e2", std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : nCases) {
        const auto d = decodeFeed(withWorkItem(c.n));
        ASSERT_TRUE(d) << c.n.constData() << ": " << qPrintable(d.error);
        EXPECT_EQ(d.value->work->people[u"alice"_s].items[0].n, c.want) << c.n.constData();
    }
}

// Sets each optional top-level key to null. The result must equal a default `Feed`, so null may
// not turn into an empty list, an empty map or zero.
TEST(FeedDecode, NullOptionalsReadAsAbsent) {
    const auto d = decodeFeed(R"({"at":null,"me":null,"unread":[],"team":[],"sent":null,
        "members":null,"member_repos":null,"invites":null,"admin_repos":null,"work":null})");
    ASSERT_TRUE(d) << qPrintable(d.error);
    EXPECT_EQ(*d.value, Feed{});
}

TEST(FeedDecode, StringEscapes) {
    const auto d = decodeFeed(
        R"({"unread":[],"team":[],"me":"\"\\\/\b\f\n\r\t\u0041\u00e9\uD55C\ud83d\ude00\u0000"})");
    ASSERT_TRUE(d) << qPrintable(d.error);
    QString want = u"\"\\/\b\f\n\r\tAé한😀"_s;
    want += QChar(0);
    EXPECT_EQ(d.value->me, want);

    // A lone surrogate from an escape is kept as that code unit.
    const auto lone = decodeFeed(R"({"unread":[],"team":[],"me":"\udcff!"})");
    ASSERT_TRUE(lone) << qPrintable(lone.error);
    EXPECT_EQ(lone.value->me, QString(QChar(0xDCFF)) + u'!');
}

// A later duplicate replaces the earlier value completely. That holds when the later one is null:
// `members` first reads as `["x"]` and must end up absent, not keep the old list.
TEST(FeedDecode, DuplicateKeyLastWins) {
    const auto d = decodeFeed(R"({"unread":[],"team":[],"me":"a","me":"b","members":["x"],
        "members":null})");
    ASSERT_TRUE(d) << qPrintable(d.error);
    EXPECT_EQ(d.value->me, u"b"_s);
    EXPECT_FALSE(d.value->members);
}

// Every cut of a valid file is rejected as truncated, never a crash.
TEST(RecordsDecode, EveryTruncationFails) {
    // Reduces a result to its error text, empty on success. Being generic, it lets decoders with
    // different value types share one table.
    const auto err = [](const auto& d) { return d ? QString() : d.error; };
    const struct {
        QString fixture;
        std::function<QString(const QByteArray&)> decode;
    } files[] = {
        {u"records/unread_full.json"_s, [&](const QByteArray& b) { return err(decodeFeed(b)); }},
        {u"records/ops_full.json"_s, [&](const QByteArray& b) { return err(decodeOps(b)); }},
        {u"records/agents_full.json"_s, [&](const QByteArray& b) { return err(decodeAgents(b)); }},
        {u"records/harnesses.json"_s, [&](const QByteArray& b) { return err(decodeHarnesses(b)); }},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(qPrintable(f.fixture));
        // Trailing whitespace has to go: with a final newline kept, the longest cut would still be
        // a complete document and would decode successfully.
        const QByteArray full = test::readFixture(f.fixture).trimmed();
        // Establishes that the uncut text is valid, so the failures below come from the cut alone.
        ASSERT_EQ(f.decode(full), QString());
        // Tries every proper prefix, starting with zero bytes, which is the case that reports
        // `empty input`. A cut inside a word, number, escape or multi-byte character must also be
        // reported as truncation and not as a malformed token.
        for (qsizetype n = 0; n < full.size(); ++n) {
            const QString e = f.decode(full.left(n));
            ASSERT_TRUE(e.contains(u"unexpected end of input"_s) || e == u"empty input"_s)
                << n << ": " << qPrintable(e);
        }
    }
}

// A decode told to stop ends at once, with no value and no complaint about
// the bytes, long before the end of a large file; one never told to stop
// reads it whole while asking every few thousand elements.
TEST(RecordsDecode, AStopCheckEndsALargeDecodeEarly) {
    // Must be large enough for the stop check to be asked at least three times, as the loop at the
    // end stops on the third question. Being `constexpr`, it can be read inside `many` without a
    // capture.
    constexpr int n = 20000;
    // `n` copies of `element` in the file's list `key`, after the members `rest`.
    const auto many = [](const char* rest, const char* key, const QByteArray& element) {
        // `rest` is pasted directly before the key, so it must be empty or end with its own comma.
        QByteArray out = "{" + QByteArray(rest) + "\"" + key + "\":[";
        // The comma goes in front of every element but the first, which avoids a trailing comma
        // that the decoder would reject.
        for (int i = 0; i < n; ++i)
            out += (i ? "," : "") + element;
        return out + "]}";
    };
    // Keeps just "has a value" and "was stopped", so three different result types fit the one
    // `Decode` signature.
    const auto ended = [](const auto& d) { return std::pair{d.value.has_value(), d.stopped}; };
    using Decode = std::function<std::pair<bool, bool>(const StopCheck&)>;
    // Each document supplies the other list its decoder requires, empty, through `rest`; agents
    // files need none. Every element is valid, so an early end can only come from the stop check.
    const QByteArray feed =
        many(R"("team":[],)", "unread", R"({"key":"k","kind":"c","repo":"r","url":"u",
        "flags":["open"],"status":[["a","b"]]})");
    const QByteArray ops =
        many(R"("sessions":[],)", "commits", R"({"sha":"s","msg":"m","dir":"/d","time":"t"})");
    const QByteArray agents =
        many("", "agents", R"({"id":"a","harness":"h","name":"n","status":"idle","tok":[1,2]})");
    const struct {
        const char* name;
        Decode decode;
    } files[] = {
        {"feed", [&](const StopCheck& s) { return ended(decodeFeed(feed, s)); }},
        {"ops", [&](const StopCheck& s) { return ended(decodeOps(ops, s)); }},
        {"agents", [&](const StopCheck& s) { return ended(decodeAgents(agents, s)); }},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        int whole = 0;
        // The counter only grows from zero, so the condition is never true: this counts the
        // questions without ever stopping, and the decode must finish with a value.
        EXPECT_EQ(f.decode([&] { return ++whole < 0; }), std::pair(true, false));
        // A lower bound of one question per `kStopEvery` elements of the long list. It is not an
        // exact count, because nested lists may add questions of their own.
        EXPECT_GE(whole, n / JsonReader::kStopEvery);
        // Stops once at the very first question and once after the decode has already continued
        // past two.
        for (const int at : {1, 3}) {
            int asked = 0;
            // Answers true from question number `at` onwards. If the decoder kept going after a
            // true answer it would ask again, and `asked` would exceed `at`.
            EXPECT_EQ(f.decode([&] { return ++asked >= at; }), std::pair(false, true)) << at;
            EXPECT_EQ(asked, at) << "stopped when told, not at the end";
        }
    }
    // A stopped decode also carries a non-empty error, so a caller has to look at `stopped` to
    // tell it from bad input.
    const Decoded<Feed> d = decodeFeed(feed, [] { return true; });
    EXPECT_TRUE(d.stopped);
    EXPECT_FALSE(d.error.isEmpty());
}

// Pins one fully filled session and commit, each next to a sparser one, so both present and absent
// optional fields are covered.
TEST(OpsDecode, FullFixture) {
    const auto d = decodeOps(test::readFixture(u"records/ops_full.json"_s));
    ASSERT_TRUE(d) << qPrintable(d.error);
    const Ops& o = *d.value;
    EXPECT_EQ(o.at, 1718000100.0);
    ASSERT_EQ(o.sessions.size(), 2);
    EXPECT_EQ(o.sessions[0],
              (Session{u"a1b2"_s, 4242, u"app 작업"_s, u"/home/mina/src/app"_s, u"busy"_s,
                       1718000090.25, u"fix/login"_s, u"team/app"_s, 3, 1, 2}));
    // `{}` leaves an optional field without a value, and that differs from zero. The session has
    // no id, and the six fields after its status are absent.
    EXPECT_EQ(
        o.sessions[1],
        (Session{{}, 77, u"web"_s, u"/home/mina/src/web"_s, u"idle"_s, {}, {}, {}, {}, {}, {}}));
    ASSERT_EQ(o.commits.size(), 2);
    EXPECT_EQ(
        o.commits[0],
        (Commit{u"0123456789abcdef0123456789abcdef01234567"_s, u"fix/login"_s, u"로그인 수정"_s,
                u"/home/mina/src/app"_s, u"a1b2"_s, u"2024-06-10T09:00:00Z"_s, u"team/app"_s,
                u"local"_s, u"https://github.com/team/app/commit/0123456"_s, u"app 작업"_s}));
    // The state is free text to the decoder: `gone` comes through just as `local` does above, with
    // no fixed set of words enforced here.
    EXPECT_EQ(o.commits[1].state, u"gone"_s);
    EXPECT_FALSE(o.commits[1].branch);
}

// Both lists are required even when empty. Integer fields follow the same rule as in the feed, so
// a `pid` of 1.5 is refused rather than rounded, and null is accepted for optional fields such as
// `id` and `dirty`.
TEST(OpsDecode, Cases) {
    const DecodeCase cases[] = {
        {"two empty lists", R"({"sessions":[],"commits":[]})"},
        {"no commits", R"({"sessions":[]})", "commits: missing required key"},
        {"session id null",
         R"({"sessions":[{"id":null,"pid":1,"name":"n","cwd":"/","status":"idle"}],"commits":[]})"},
        {"pid text",
         R"({"sessions":[{"pid":"1","name":"n","cwd":"/","status":"idle"}],"commits":[]})",
         "sessions[0].pid: expected integer, got string"},
        {"pid fraction",
         R"({"sessions":[{"pid":1.5,"name":"n","cwd":"/","status":"idle"}],"commits":[]})",
         "sessions[0].pid: expected integer, got fractional number"},
        {"dirty null",
         R"({"sessions":[{"pid":1,"name":"n","cwd":"/","status":"x","dirty":null}],"commits":[]})"},
        {"commit without time", R"({"sessions":[],"commits":[{"sha":"s","msg":"m","dir":"/"}]})",
         "commits[0].time: missing required key"},
        {"commit state number",
         R"({"sessions":[],"commits":[{"sha":"s","msg":"m","dir":"/","time":"t","state":1}]})",
         "commits[0].state: expected string, got number"},
        {"top-level array", "[]", "expected object, got array"},
    };
    for (const DecodeCase& c : cases)
        expectCase(c, decodeOps(c.json));
}

// Covers the agents file from its main list down to the side tables, each with a sparse row where
// its fields allow one.
TEST(AgentsDecode, FullFixture) {
    const auto d = decodeAgents(test::readFixture(u"records/agents_full.json"_s));
    ASSERT_TRUE(d) << qPrintable(d.error);
    const AgentsFile& a = *d.value;
    EXPECT_EQ(a.at, 1718000200.75);
    ASSERT_EQ(a.agents.size(), 2);
    // Positional again, so a field inserted in the middle of `AgentInfo` shifts everything after
    // it. The several neighbouring integers and lists share types, and a swap among them would
    // still compile; distinct list contents help to expose it.
    const AgentInfo first{u"sess-1"_s,
                          u"claude"_s,
                          u"app 작업"_s,
                          u"/home/mina/src/app"_s,
                          u"team/app"_s,
                          u"main"_s,
                          u"claude-opus-4"_s,
                          u"plan"_s,
                          u"high"_s,
                          u"1.2.3"_s,
                          u"cli"_s,
                          u"busy"_s,
                          4242,
                          1717990000.0,
                          1718000000.5,
                          120000.0,
                          900000.5,
                          QList<double>{1000, 2000, 3000, 4000},
                          QList<double>{1, 2, 3, 4, 5, 6, 7},
                          4,
                          2,
                          1,
                          0,
                          1,
                          QList<QString>{u"release"_s},
                          QList<QString>{u"db"_s},
                          QList<QString>{u"model=opus"_s}};
    EXPECT_EQ(a.agents[0], first);
    EXPECT_EQ(a.agents[1].tok, (QList<double>{5, 6}));
    EXPECT_EQ(a.agents[1].d7->size(), 6); // kept as written; readers judge the length
    EXPECT_FALSE(a.agents[1].pid);
    EXPECT_FALSE(a.agents[1].model);

    ASSERT_TRUE(a.totals);
    // Both lookups fall back to a default when a key is missing, which would give 0, so reading 11
    // proves that both the period and the harness were found.
    EXPECT_EQ(a.totals->value(u"week"_s).value(u"codex"_s), 11.0);
    EXPECT_EQ(a.days, (QMap<QString, double>{{u"2024-06-10"_s, 120000.0}}));
    EXPECT_EQ(a.day_keys, QList<QString>{u"2024-06-10"_s});
    // The second entry has neither a target nor an `ok` value. Absent is kept apart from false, so
    // readers can tell "not known" from "not ok".
    EXPECT_EQ(a.mcp, (QList<McpInfo>{{u"db"_s, u"postgres://local"_s, u"connected"_s, true},
                                     {u"search"_s, {}, u"failed"_s, {}}}));
    EXPECT_EQ(a.skills, (QList<SkillInfo>{{u"release"_s, u"릴리스 준비"_s, u"플러그인 tools"_s},
                                          {u"review"_s, {}, u"공용"_s}}));
    // The second plugin has a name and nothing else, showing that its other two fields are
    // optional.
    EXPECT_EQ(a.plugins,
              (QList<PluginInfo>{{u"tools"_s, u"0.3"_s, u"user"_s}, {u"bare"_s, {}, {}}}));
    EXPECT_EQ(a.harnesses, (QList<HarnessInfo>{{u"claude"_s, u"Claude Code"_s,
                                                u"/home/mina/.local/bin/claude"_s, u"1.2.3"_s},
                                               {u"aider"_s, u"Aider"_s, {}, {}}}));
    EXPECT_EQ(a.settings, (StrMap{{u"model"_s, u"opus"_s}, {u"theme"_s, u"dark"_s}}));
}

// `agents` is the only required key at the top level. The optional tables may be missing or null,
// but once one holds a row, that row must carry its own required keys, as the `mcp`, `skills` and
// `harnesses` rows show.
TEST(AgentsDecode, Cases) {
    const DecodeCase cases[] = {
        {"only agents", R"({"agents":[]})"},
        {"optionals null", R"({"agents":[],"mcp":null,"skills":null,"plugins":null,
            "harnesses":null,"settings":null,"totals":null,"days":null,"day_keys":null,"at":null})"},
        {"no agents", R"({"mcp":[]})", "agents: missing required key"},
        {"agent without status", R"({"agents":[{"id":"a","harness":"claude","name":"n"}]})",
         "agents[0].status: missing required key"},
        {"tok with text", R"({"agents":[{"id":"a","harness":"h","name":"n","status":"s",
            "tok":[1,"2"]}]})",
         "agents[0].tok[1]: expected number, got string"},
        {"mcp without status", R"({"agents":[],"mcp":[{"name":"db"}]})",
         "mcp[0].status: missing required key"},
        {"mcp ok text", R"({"agents":[],"mcp":[{"name":"db","status":"s","ok":"yes"}]})",
         "mcp[0].ok: expected boolean, got string"},
        {"totals value text", R"({"agents":[],"totals":{"today":{"claude":"5"}}})",
         "totals.today.claude: expected number, got string"},
        {"totals only week", R"({"agents":[],"totals":{"week":{"claude":5}}})"},
        {"days wrong type", R"({"agents":[],"days":[1]})", "days: expected object, got array"},
        {"day_keys wrong type", R"({"agents":[],"day_keys":"x"})",
         "day_keys: expected array, got string"},
        {"settings value number", R"({"agents":[],"settings":{"a":1}})",
         "settings.a: expected string, got number"},
        {"skill without source", R"({"agents":[],"skills":[{"name":"s"}]})",
         "skills[0].source: missing required key"},
        {"harness without name", R"({"agents":[],"harnesses":[{"id":"x"}]})",
         "harnesses[0].name: missing required key"},
    };
    for (const DecodeCase& c : cases)
        expectCase(c, decodeAgents(c.json));
}

TEST(HarnessDecode, Fixture) {
    const auto d = decodeHarnesses(test::readFixture(u"records/harnesses.json"_s));
    ASSERT_TRUE(d) << qPrintable(d.error);
    // Command text is stored as written: the leading `~` is not expanded, and `{prompt_file}` and
    // `{id}` are not filled in while decoding. The file is a bare array, so the value is the list
    // itself.
    EXPECT_EQ(*d.value, (QList<HarnessDef>{
                            {u"mytool"_s, u"My Tool"_s, u"~/bin/mytool"_s,
                             u"mytool --prompt {prompt_file}"_s, u"mytool --resume {id}"_s, true},
                            {u"plain"_s, u"Plain"_s, u"plain"_s, u"plain"_s, {}, {}}}));
}

// With an array at the top, paths begin with the index, as in `[1].new`. One bad row rejects the
// whole file, even after good ones.
TEST(HarnessDecode, Cases) {
    const DecodeCase cases[] = {
        {"empty list", "[]"},
        {"row without new",
         R"([{"id":"a","name":"A","bin":"a","new":"a"},{"id":"b","name":"B","bin":"b"}])",
         "[1].new: missing required key"},
        {"custom text", R"([{"id":"a","name":"A","bin":"a","new":"a","custom":"yes"}])",
         "[0].custom: expected boolean, got string"},
        {"resume null", R"([{"id":"a","name":"A","bin":"a","new":"a","resume":null}])"},
        {"object at top", R"({"id":"a"})", "expected array, got object"},
        {"empty file", "", "empty input"},
    };
    for (const DecodeCase& c : cases)
        expectCase(c, decodeHarnesses(c.json));
}

// Takes a bare array of the same item records a feed holds under `unread`, so an object at the top
// is refused even if it resembles an item.
TEST(ItemsDecode, Cases) {
    const DecodeCase cases[] = {
        {"empty list", "[]"},
        {"one item", R"([{"key":"k","kind":"x","repo":"r","url":"u"}])"},
        {"element not an object", R"([{"key":"k","kind":"x","repo":"r","url":"u"},3])",
         "[1]: expected object, got number"},
        {"object at top", R"({"key":"k"})", "expected array, got object"},
        {"truncated", R"([{"key":"k")", "unexpected end of input"},
    };
    for (const DecodeCase& c : cases)
        expectCase(c, decodeItems(c.json));
}

// Gives a value to all 17 fields, with quotes, a line break, an emoji and an empty status cell to
// exercise escaping. A new field in `Item` needs a value here and a higher key count in the encode
// test below.
Item fullItem() {
    return Item{u"k1"_s,
                u"리뷰 요청"_s,
                u"team/app"_s,
                u"jun"_s,
                u"제목 \"따옴표\""_s,
                u"본문\n둘째 줄 😀"_s,
                u"https://x/1"_s,
                u"77"_s,
                true,
                false,
                true,
                u"/src/app"_s,
                u"jun"_s,
                u"2024-06-10T09:30:00Z"_s,
                QList<QList<QString>>{{u"열림"_s, u"green"_s}, {u"라벨"_s}, {}},
                QList<QString>{u"open"_s},
                u"s-1"_s};
}

// Encodes and decodes four variants, first singly and then as a list. Whole-record equality
// catches a field that either side drops or renames.
TEST(ItemEncode, RoundTrip) {
    // The decoder refuses surrogates as raw bytes, so this text can only come back intact if it is
    // written out as an escape.
    Item lone = fullItem();
    lone.body = QString(QChar(0xD800)) + u"x"_s; // a lone surrogate survives too
    Item empties = fullItem();
    // Present but empty lists must be written as `[]`. Leaving them out would bring them back as
    // absent and break the equality.
    empties.status = QList<QList<QString>>{};
    empties.flags = QList<QString>{};
    const QList<Item> items = {
        fullItem(), lone, empties,
        Item{u"k"_s, u"x"_s, u"r"_s, {}, {}, {}, u"u"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}};
    for (const Item& item : items) {
        // `encodeItem` gives a single object while `decodeItems` wants an array, hence the
        // brackets added around the text.
        const QByteArray one = QJsonDocument(encodeItem(item)).toJson();
        const auto back = decodeItems("[" + one + "]");
        ASSERT_TRUE(back) << qPrintable(back.error);
        ASSERT_EQ(back.value->size(), 1);
        EXPECT_EQ(back.value->at(0), item) << one.constData();
    }
    // `encodeItems` produces the complete array text itself, and list equality also checks that
    // the order is kept.
    const auto all = decodeItems(encodeItems(items));
    ASSERT_TRUE(all) << qPrintable(all.error);
    EXPECT_EQ(*all.value, items);
}

// Absent fields must leave no key behind, not even a null one.
TEST(ItemEncode, OnlyPresentKeys) {
    Item item;
    item.key = u"k"_s;
    item.kind = u"멘션"_s;
    item.repo = u"o/r"_s;
    item.url = u"https://x"_s;
    const QJsonObject o = encodeItem(item);
    // `keys()` returns the names in sorted order, so this list is alphabetical and does not
    // reflect the order of the fields.
    EXPECT_EQ(o.keys(), (QStringList{u"key"_s, u"kind"_s, u"repo"_s, u"url"_s}));

    // An empty list and `false` are real values and must be written. Together with the four
    // required keys that makes 6.
    item.status = QList<QList<QString>>{};
    item.new_ = false;
    const QJsonObject o2 = encodeItem(item);
    EXPECT_EQ(o2.value(u"status"_s), QJsonValue(QJsonArray{}));
    EXPECT_EQ(o2.value(u"new"_s), QJsonValue(false));
    EXPECT_EQ(o2.size(), 6);

    const QJsonObject full = encodeItem(fullItem());
    EXPECT_EQ(full.size(), 17);
    // Presence is decided per field, so a completely filled item may not contain a null anywhere.
    for (auto it = full.begin(); it != full.end(); ++it)
        EXPECT_FALSE(it->isNull()) << qPrintable(it.key());
    EXPECT_EQ(full.value(u"new"_s), QJsonValue(true));
    // `new` is a C++ keyword, so the member carries an underscore; the JSON key must not.
    EXPECT_FALSE(full.contains(u"new_"_s));
}

TEST(HarnessEncode, OptionalKeysOnlyWhenPresent) {
    const HarnessDef bare{u"a"_s, u"A"_s, u"a"_s, u"a {prompt_file}"_s, {}, {}};
    // With `resume` and `custom` absent, just the four required keys remain, again in sorted
    // order.
    EXPECT_EQ(encodeHarness(bare).keys(), (QStringList{u"bin"_s, u"id"_s, u"name"_s, u"new"_s}));
    // `custom` is set to `false` rather than left absent, so it has to appear in the output.
    const HarnessDef full{u"a"_s, u"A"_s, u"~/a"_s, u"a"_s, u"a -r {id}"_s, false};
    const QJsonObject o = encodeHarness(full);
    EXPECT_EQ(o.value(u"resume"_s), QJsonValue(u"a -r {id}"_s));
    EXPECT_EQ(o.value(u"custom"_s), QJsonValue(false));

    // Puts both forms in one array, the shape `decodeHarnesses` expects, and checks that absent
    // and explicit `false` are still distinct after the round trip.
    const QByteArray file =
        QJsonDocument(QJsonArray{encodeHarness(bare), encodeHarness(full)}).toJson();
    const auto back = decodeHarnesses(file);
    ASSERT_TRUE(back) << qPrintable(back.error);
    EXPECT_EQ(*back.value, (QList<HarnessDef>{bare, full}));
}

} // namespace
} // namespace quill
