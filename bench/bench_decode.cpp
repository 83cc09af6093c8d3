// Decoding unread.json against a bare parse of the same bytes.
// The decode should cost at most 1.3x the bare QJsonDocument parse.
#include "foundation/records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Generates one feed document of 5000 items and times two readers on it: quill::decodeFeed and a
// plain QJsonDocument parse. The document exists in two spellings, raw UTF-8 and ASCII with
// escapes, which feedBytes builds once and hands to both benchmarks. Since both read identical
// bytes, dividing their times gives the cost of decoding over parsing. The generator varies which
// keys are present, how long the texts are and how deep the values nest, so the decoder meets more
// than one record shape.
const QStringList kKinds = {u"새 댓글"_s,   u"리뷰 요청"_s, u"멘션"_s,      u"PR 병합"_s,
                            u"이슈 열림"_s, u"커밋"_s,      u"리뷰 승인"_s, u"CI 실패"_s,
                            u"PR"_s,        u"이슈"_s};
const QStringList kWords = {u"배포"_s,   u"스크립트"_s, u"수정"_s,         u"로그인"_s,   u"화면"_s,
                            u"오류"_s,   u"테스트"_s,   u"추가"_s,         u"정리"_s,     u"문서"_s,
                            u"설정"_s,   u"캐시"_s,     u"성능"_s,         u"개선"_s,     u"알림"_s,
                            u"위젯"_s,   u"API"_s,      u"v2"_s,           u"리팩터링"_s, u"빌드"_s,
                            u"실패"_s,   u"확인"_s,     u"부탁드립니다"_s, u"했습니다"_s, u"fix:"_s,
                            u"`main`"_s, u"이번에"_s,   u"변경"_s};
const QStringList kColors = {u"green"_s, u"red"_s, u"orange"_s, u"blue"_s, u"purple"_s, u"gray"_s};
const QStringList kStates = {u"열림"_s, u"병합됨"_s, u"닫힘"_s, u"검토 중"_s, u"실패"_s};
const QStringList kFlags = {u"open"_s, u"reply"_s, u"waiting"_s, u"attention"_s, u"draft"_s};

class Gen {
public:
    std::mt19937 rng{20240611};
    // n must be positive; the result is 0 to n - 1.
    int pick(int n) { return int(rng() % unsigned(n)); }
    bool coin() { return rng() & 1; }
    // Adds whole words until the text has at least minChars UTF-16 units, so it can overshoot. The
    // longest word has 6 units: a text of 19 with a minimum of 20 can grow by a separator and that
    // word to 26.
    QString words(int minChars) {
        QString s;
        while (s.size() < minChars) {
            // About one separator in twelve is a line break, which JSON must write as an escape,
            // so even the raw spelling has some escapes to undo.
            if (!s.isEmpty()) s += pick(12) == 0 ? u"\n"_s : u" "_s;
            s += kWords[pick(int(kWords.size()))];
        }
        return s;
    }
    QString login(int i) { return u"member%1"_s.arg(i); }
    QString repo() { return u"team/project-%1"_s.arg(pick(12)); }
    QString time() {
        // Days stop at 28, which keeps the date valid whatever is drawn. Width 2 with a zero fill
        // keeps the fields fixed: day 4 and hour 9 give 2024-06-04T09.
        return u"2024-06-%1T%2:%3:%4Z"_s.arg(1 + pick(28), 2, 10, QChar(u'0'))
            .arg(pick(24), 2, 10, QChar(u'0'))
            .arg(pick(60), 2, 10, QChar(u'0'))
            .arg(pick(60), 2, 10, QChar(u'0'));
    }

    QJsonObject item(int n) {
        QJsonObject o;
        const QString rp = repo();
        // The running number n already makes the key unique within a feed; the random tail only
        // adds length.
        o[u"key"_s] = u"%1#%2:%3"_s.arg(rp).arg(n).arg(rng());
        o[u"kind"_s] = kKinds[pick(int(kKinds.size()))];
        o[u"repo"_s] = rp;
        o[u"who"_s] = login(pick(20));
        o[u"title"_s] = words(20 + pick(30));
        // The minimum is 150 to 299 units, which makes the body by far the longest text of an
        // item.
        o[u"body"_s] = words(150 + pick(150));
        o[u"url"_s] = u"https://github.com/%1/pull/%2#issuecomment-%3"_s.arg(rp).arg(n).arg(rng());
        // Here and below, a failed draw leaves the key out instead of writing null, so the decoder
        // meets both present and absent keys.
        if (coin()) o[u"thread"_s] = QString::number(rng());
        o[u"new"_s] = coin();
        if (pick(4) == 0) o[u"quiet"_s] = true;
        o[u"team"_s] = coin();
        // section() drops the owner: team/project-3 becomes /home/me/src/project-3.
        if (coin()) o[u"dir"_s] = u"/home/me/src/"_s + rp.section(u'/', 1);
        o[u"avatar"_s] = login(pick(20));
        o[u"time"_s] = time();
        QJsonArray status;
        // The count is drawn once, in the loop's start value, and gives zero to three pairs of
        // text and colour. Drawing it in the condition would change the limit on each turn.
        for (int c = pick(4); c > 0; --c)
            status.append(
                QJsonArray{kStates[pick(int(kStates.size()))], kColors[pick(int(kColors.size()))]});
        o[u"status"_s] = status;
        QJsonArray flags;
        // Zero to two flags, drawn with replacement, so the same flag can appear twice in one
        // item.
        for (int f = pick(3); f > 0; --f)
            flags.append(kFlags[pick(int(kFlags.size()))]);
        o[u"flags"_s] = flags;
        if (pick(5) == 0) o[u"session"_s] = u"sess-%1"_s.arg(rng());
        if (pick(10) == 0) o[u"extra"_s] = QJsonObject{{u"ignored"_s, QJsonArray{1, 2.5, true}}};
        return o;
    }

    QByteArray feed(int items) {
        QJsonObject f;
        f[u"at"_s] = 1718000000.25;
        f[u"me"_s] = u"me"_s;
        QJsonArray unread, team, sent;
        for (int i = 0; i < items; ++i) {
            // Of every five items, remainders 0 and 1 go to unread, 2 and 3 to team, and 4 to
            // sent. 5000 items split into 2000, 2000 and 1000.
            if (i % 5 < 2)
                unread.append(item(i));
            else if (i % 5 < 4)
                team.append(item(i));
            else
                sent.append(item(i));
        }
        f[u"unread"_s] = unread;
        f[u"team"_s] = team;
        f[u"sent"_s] = sent;
        QJsonArray members, admin;
        QJsonObject memberRepos, people;
        for (int m = 0; m < 20; ++m) {
            members.append(login(m));
            QJsonObject repos;
            // Projects 0, 3 and 6 get admin and the other five get push.
            for (int r = 0; r < 8; ++r)
                repos[u"team/project-%1"_s.arg(r)] = (r % 3 == 0) ? u"admin"_s : u"push"_s;
            memberRepos[login(m)] = repos;
            QJsonArray work;
            int done = 0;
            for (int w = 0; w < 15; ++w) {
                const bool closed = coin();
                // A closed entry adds one, so the done figure written below agrees with the states
                // in the list.
                done += closed;
                QJsonObject wi{{u"repo"_s, repo()},
                               {u"n"_s, 100 + w},
                               {u"title"_s, words(25)},
                               {u"url"_s, u"https://github.com/team/project/issues/%1"_s.arg(w)},
                               {u"state"_s, closed ? u"closed"_s : u"open"_s},
                               {u"at"_s, time()},
                               {u"by"_s, u"me"_s}};
                if (closed) wi[u"closed"_s] = time();
                work.append(wi);
            }
            people[login(m)] = QJsonObject{{u"total"_s, 15}, {u"done"_s, done}, {u"items"_s, work}};
        }
        // The bound matches the twelve projects repo() draws from, so each project named in an
        // item is also in this list. Change both together.
        for (int r = 0; r < 12; ++r)
            admin.append(u"team/project-%1"_s.arg(r));
        QJsonArray invites;
        // Numbers 0, 7, 14, 21 and 28 are expired, five of the thirty.
        for (int i = 0; i < 30; ++i)
            invites.append(QJsonObject{{u"id"_s, 9000000 + i},
                                       {u"login"_s, u"guest%1"_s.arg(i)},
                                       {u"repo"_s, repo()},
                                       {u"perm"_s, u"push"_s},
                                       {u"at"_s, time()},
                                       {u"expired"_s, i % 7 == 0}});
        f[u"members"_s] = members;
        f[u"member_repos"_s] = memberRepos;
        f[u"invites"_s] = invites;
        f[u"admin_repos"_s] = admin;
        f[u"work"_s] = QJsonObject{{u"since"_s, u"2024-06-01T00:00:00Z"_s}, {u"people"_s, people}};
        return QJsonDocument(f).toJson(QJsonDocument::Compact);
    }
};

// Every non-ASCII character as a \u escape, as a collector with ASCII-only
// output writes it. Outside strings the document is ASCII, so this is safe.
QByteArray asciiEscaped(const QByteArray& utf8) {
    const QString s = QString::fromUtf8(utf8);
    QByteArray out;
    // A Hangul syllable takes three bytes in UTF-8 and six as an escape, so twice the size is
    // enough for this text without growing the buffer.
    out.reserve(utf8.size() * 2);
    for (QChar c : s) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return out;
}

// The first call builds both spellings, and esc must come second because it is made from raw.
// Callers fetch the bytes before their timed loop, so this cost is not measured.
const QByteArray& feedBytes(bool escaped) {
    static const QByteArray raw = Gen().feed(5000);
    static const QByteArray esc = asciiEscaped(raw);
    return escaped ? esc : raw;
}

void BM_DecodeFeed(benchmark::State& state) {
    const QByteArray& bytes = feedBytes(state.range(0) != 0);
    // Checked once before timing, so that a rejected document is reported as an error and not as a
    // very fast decode.
    if (!quill::decodeFeed(bytes)) state.SkipWithError("fixture does not decode");
    for (auto _ : state) {
        // The result is destroyed at the end of each pass, so the time includes freeing it. The
        // parse benchmark does the same, which keeps the two comparable.
        auto feed = quill::decodeFeed(bytes);
        benchmark::DoNotOptimize(feed);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

void BM_QJsonParse(benchmark::State& state) {
    const QByteArray& bytes = feedBytes(state.range(0) != 0);
    for (auto _ : state) {
        auto doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

// Arg 0: UTF-8 text as written; arg 1: the same document with \u escapes.
BENCHMARK(BM_DecodeFeed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Takes the same arguments as the decode benchmark, so that each decode row has a parse row on the
// same bytes to be divided by.
BENCHMARK(BM_QJsonParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// The stock main is enough, because the only shared data is built on first use.
BENCHMARK_MAIN();
