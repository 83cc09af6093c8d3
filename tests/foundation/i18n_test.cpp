#include "foundation/i18n.h"

#include "foundation/app.h"
#include "foundation/defaults.h"
#include "support.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Every test starts and ends in Korean mode with the bundled dictionary, so
// the rest of the executable sees the inert layer.
class I18nTest : public ::testing::Test {
protected:
    void SetUp() override { I18n::reset(false, std::nullopt); }
    void TearDown() override { I18n::reset(false, std::nullopt); }

    static void english(const char* json) { I18n::reset(true, QByteArray(json)); }
};

struct Case {
    QString in;
    QString want;
};

void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(T(c.in), c.want) << qPrintable(c.in);
}

TEST_F(I18nTest, KoreanModeIsInert) {
    I18n::reset(false, QByteArray(R"({"알림": "Inbox", "{}개": "{} items"})"));
    EXPECT_FALSE(I18n::en());
    for (const QString& s : {u"알림"_s, u"3개"_s, u" 알림 "_s, u"알림 · 알림"_s})
        EXPECT_EQ(T(s), s);
    EXPECT_EQ(I18n::cacheSize(), 0);

    I18n::reset(false, std::nullopt);
    EXPECT_EQ(T(u"알림"_s), u"알림"_s);
    EXPECT_EQ(T(tabNames()), tabNames());
}

TEST_F(I18nTest, TextsWithoutHangulSkipTheCache) {
    english(R"({"hello": "안녕", "42": "사십이"})");
    for (const QString& s : {u"hello"_s, u"42"_s, u"/tmp/a b.txt"_s, u""_s, u"😀 ·"_s})
        EXPECT_EQ(T(s), s);
    EXPECT_EQ(I18n::cacheSize(), 0);
    EXPECT_EQ(T(u"없는 말"_s), u"없는 말"_s);
    EXPECT_EQ(I18n::cacheSize(), 1); // misses are cached too
}

TEST_F(I18nTest, UnusableDictionaryTranslatesNothing) {
    for (const char* json : {R"({"알림": "Inbox", "팀": 3})", R"(["알림", "Inbox"])",
                             R"({"알림": "Inbox")", "", R"({"알림": null})"}) {
        english(json);
        EXPECT_EQ(T(u"알림"_s), u"알림"_s) << json;
        EXPECT_EQ(T(u"알림 3"_s), u"알림 3"_s) << json;
    }
}

TEST_F(I18nTest, BundledDictionaryCoversTheFixedChoices) {
    I18n::reset(true, std::nullopt);
    EXPECT_EQ(T(tabNames()), (QStringList{u"Inbox"_s, u"Sent"_s, u"Team"_s, u"Agents"_s,
                                          u"Commits"_s, u"Projects"_s}));
    QStringList perms, accents;
    for (const auto& p : permChoices())
        perms << T(p.label);
    for (const auto& a : accentChoices())
        accents << T(a.label);
    EXPECT_EQ(perms, (QStringList{u"Read"_s, u"Triage"_s, u"Write"_s, u"Maintain"_s, u"Admin"_s}));
    EXPECT_EQ(accents, (QStringList{u"System"_s, u"Blue"_s, u"Purple"_s, u"Green"_s, u"Orange"_s,
                                    u"Pink"_s, u"Graphite"_s}));

    QFile f(u":/en.json"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    ASSERT_TRUE(doc.isObject());
    const QJsonObject entries = doc.object();
    EXPECT_GT(entries.size(), 30);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        EXPECT_TRUE(it.value().isString()) << qPrintable(it.key());
        EXPECT_FALSE(I18n::hasHangul(it.value().toString())) << qPrintable(it.key());
    }
}

// What a wrong entry looks like without a display: a key given twice (the
// parser keeps only one), a key of another platform, a path of another
// platform, a count whose noun stays plural for 1.
TEST_F(I18nTest, BundledEntriesReadRightOnThisPlatform) {
    I18n::reset(true, std::nullopt);
    QFile f(u":/en.json"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QJsonObject entries = QJsonDocument::fromJson(bytes).object();

    QSet<QString> keys;
    static const QRegularExpression keyLine(u"^\\s*(\"(?:[^\"\\\\]|\\\\.)*\")\\s*:"_s,
                                            QRegularExpression::MultilineOption);
    for (auto it = keyLine.globalMatch(QString::fromUtf8(bytes)); it.hasNext();) {
        const QString key = it.next().captured(1);
        EXPECT_FALSE(keys.contains(key)) << "given twice: " << qPrintable(key);
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), entries.size());

    const QString otherKeys = u"⌘⌥⇧⌃↩⌫"_s;
    const QStringList otherPaths{u"/opt/homebrew"_s, u"/Applications"_s, u"~/Library"_s,
                                 u"/Users/"_s};
    // "1 " before a word in s that is no plural noun.
    const QSet<QString> notPlural{u"is"_s, u"has"_s, u"was"_s, u"this"_s};
    static const QRegularExpression one(u"(?<![\\d.,])1 ([A-Za-z]+s)\\b"_s);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QString en = it.value().toString();
        for (const QString& text : {it.key(), en}) {
            for (const QChar c : otherKeys)
                EXPECT_FALSE(text.contains(c)) << qPrintable(text);
            for (const QString& p : otherPaths)
                EXPECT_FALSE(text.contains(p)) << qPrintable(text);
        }
        const qsizetype n = it.key().count(u"{}"_s);
        if (n == 0) continue;
        const QString filled = I18n::fill(en, QStringList(n, u"1"_s));
        for (auto m = one.globalMatch(filled); m.hasNext();) {
            const QString word = m.next().captured(1);
            EXPECT_TRUE(notPlural.contains(word)) << "for 1: " << qPrintable(filled);
        }
    }

    // Texts without an entry are Korean in the code: no key of another
    // platform there either.
    QDirIterator files(QStringLiteral(QUILL_FIXTURES "/../../main"), {u"*.cpp"_s, u"*.h"_s},
                       QDir::Files, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile source(files.next());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << qPrintable(source.fileName());
        const QString text = QString::fromUtf8(source.readAll());
        ++read;
        for (const QChar c : otherKeys)
            EXPECT_FALSE(text.contains(c))
                << qPrintable(source.fileName()) << " has " << qPrintable(QString(c));
    }
    EXPECT_GT(read, 50);
}

TEST_F(I18nTest, LanguageFollowsThePreference) {
    test::TempHome home;
    const QStringList langs = QLocale::system().uiLanguages();
    const bool systemEn = !(langs.isEmpty() ? u"en"_s : langs.first()).startsWith(u"ko"_s);
    struct Row {
        std::optional<int> lang;
        bool en;
    } rows[] = {{1, false}, {2, true}, {std::nullopt, systemEn}, {0, systemEn}, {7, systemEn}};
    for (const Row& r : rows) {
        if (r.lang)
            defaults().set(u"lang"_s, *r.lang);
        else
            defaults().remove(u"lang"_s);
        I18n::reset(std::nullopt, std::nullopt);
        EXPECT_EQ(I18n::en(), r.en) << r.lang.value_or(-1);
    }
}

TEST_F(I18nTest, ExactTrimmedAndDerivedEntries) {
    english(R"({"알림": "Inbox", " · 댓글": " · comment", " · 답글": " · reply",
                "답글": "Reply", " · 반쪽": "half"})");
    expectAll({
        {u"알림"_s, u"Inbox"_s},
        {u"  알림\t"_s, u"  Inbox\t"_s},
        {u" · 댓글"_s, u" · comment"_s},
        {u"댓글"_s, u"comment"_s},
        {u"답글"_s, u"Reply"_s}, // an explicit entry beats the derived one
        {u"반쪽"_s, u"반쪽"_s},  // the value lacks the separator: nothing derived
        {u"알림\n"_s, u"Inbox\n"_s},
    });
}

TEST_F(I18nTest, TrimsEveryUnicodeBlankButLineBreaks) {
    english(R"({"댓글": "Comment"})");
    expectAll({
        {u"\u00A0댓글"_s, u"\u00A0Comment"_s},
        {u"댓글\u3000"_s, u"Comment\u3000"_s},
        {u"\u2003댓글\u202F\t"_s, u"\u2003Comment\u202F\t"_s},
        {u"\u2028댓글"_s, u"\u2028댓글"_s}, // a line separator is no blank
        {u"댓글\u2029"_s, u"댓글\u2029"_s},
        {u"\u200B댓글"_s, u"\u200B댓글"_s}, // zero width space is a format mark
    });
}

TEST_F(I18nTest, SplitsAtSeparatorsAndLines) {
    english(R"({"알림": "Inbox", "팀": "Team", "에이전트": "Agents"})");
    expectAll({
        {u"알림 · 팀"_s, u"Inbox · Team"_s},
        {u"알림  ·  팀 · 에이전트"_s, u"Inbox  ·  Team · Agents"_s}, // the wide one first
        {u"알림 — 팀"_s, u"Inbox — Team"_s},
        {u"알림\n팀\n\n에이전트"_s, u"Inbox\nTeam\n\nAgents"_s},
        {u"알림 · 모름"_s, u"Inbox · 모름"_s},
        {u"alice · 팀"_s, u"alice · Team"_s},
    });
}

TEST_F(I18nTest, Templates) {
    english(R"({
        "{}개 댓글": "{} comments",
        "{}개": "{} items",
        "{} 님의 댓글": "{}'s comment",
        "{}에 댓글": "comment on {}",
        "{} 님이 {}에 댓글": "{} commented on {}",
        "{} 님이 {}에 리뷰": "{2} reviewed by {1}",
        "댓글 {}개": "{1} comments",
        "이전 답글 {}개 더": "{} more earlier replies",
        "{} 댓글": "comments by {}",
        "{} · {}건": "{} · {} hits",
        "알림": "Inbox"
    })");
    expectAll({
        {u"3개 댓글"_s, u"3 comments"_s},
        {u"1개 댓글"_s, u"1 comment"_s},
        {u"11개 댓글"_s, u"11 comments"_s},
        {u"0.1개 댓글"_s, u"0.1 comments"_s},
        {u"3개"_s, u"3 items"_s},
        {u"알림개"_s, u"Inbox items"_s},
        // Two Korean characters are too little to carry an untranslated part.
        {u"사과개"_s, u"사과개"_s},
        // Three are enough.
        {u"영희 님의 댓글"_s, u"영희's comment"_s},
        // More Korean literal text goes first.
        {u"alice 님이 repo에 댓글"_s, u"alice commented on repo"_s},
        {u"alice 님이 repo에 리뷰"_s, u"repo reviewed by alice"_s},
        // Only plain placeholders repair plurals.
        {u"댓글 1개"_s, u"1 comments"_s},
        {u"이전 답글 1개 더"_s, u"1 more earlier reply"_s},
        {u"x\ny개 댓글"_s, u"x\ny comments"_s},
        // With a separator in the text only templates with one in the key apply.
        {u"alice · bob 댓글"_s, u"alice · comments by bob"_s},
        {u"알림 · 3건"_s, u"Inbox · 3 hits"_s},
        // The end anchor also takes one final line feed.
        {u"3개 댓글\n"_s, u"3 comments"_s},
    });
}

TEST_F(I18nTest, TemplatesOnlyForShortTexts) {
    english(R"({"{}개 댓글": "{} comments", "알림": "Inbox"})");
    const QString pad160 = QString(156, u'x');
    EXPECT_EQ(T(pad160 + u"개 댓글"_s), pad160 + u" comments"_s);
    const QString pad161 = QString(157, u'x');
    EXPECT_EQ(T(pad161 + u"개 댓글"_s), pad161 + u"개 댓글"_s);
    // Characters as seen, not code units: 100 emoji are 200 units.
    QString emoji;
    for (int i = 0; i < 100; ++i)
        emoji += u"😀"_s;
    EXPECT_EQ(T(emoji + u"개 댓글"_s), emoji + u" comments"_s);
    // Long texts still split.
    EXPECT_EQ(T(pad161 + u"\n알림"_s), pad161 + u"\nInbox"_s);
    EXPECT_EQ(T(pad161 + u" · 알림"_s), pad161 + u" · Inbox"_s);
}

TEST_F(I18nTest, PrefixesAndNumbers) {
    english(R"({"오류: ": "Error: ", "치명적 오류: ": "Fatal error: ", "토큰": "Tokens",
                "알림": "Inbox"})");
    expectAll({
        {u"오류: 알림"_s, u"Error: Inbox"_s},
        {u"오류: 알 수 없는 문제"_s, u"Error: 알 수 없는 문제"_s},
        {u"치명적 오류: 알림"_s, u"Fatal error: Inbox"_s},
        {u"토큰 1,234"_s, u"Tokens 1,234"_s},
        {u"토큰 3.5"_s, u"Tokens 3.5"_s},
        {u"토큰 1.2K"_s, u"토큰 1.2K"_s},
        {u"모름 12"_s, u"모름 12"_s},
        {u"3. 알림"_s, u"3. Inbox"_s},
        {u"3. 모름"_s, u"3. 모름"_s},
        {u"3.알림"_s, u"3.알림"_s},
    });
}

TEST_F(I18nTest, DepthLimitKeepsOnlyDirectLookups) {
    english(R"({"알림": "Inbox", "팀": "Team"})");
    EXPECT_EQ(I18n::look(u"알림 · 팀"_s, 4), u"Inbox · Team"_s);
    EXPECT_EQ(I18n::look(u"알림 · 팀"_s, 5), u"알림 · 팀"_s);
    EXPECT_EQ(I18n::look(u" 알림"_s, 5), u" Inbox"_s);
}

TEST_F(I18nTest, Fill) {
    struct Row {
        QString en;
        QStringList caps;
        QString want;
    } rows[] = {
        {u"{2} by {1}"_s, {u"a"_s, u"b"_s}, u"b by a"_s},
        {u"{1}/{1} 1 comments"_s, {u"x"_s}, u"x/x 1 comments"_s},
        {u"{1}{10}"_s,
         {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"ten"_s},
         u"1ten"_s},
        {u"{} of {}"_s, {u"a"_s, u"b"_s, u"c"_s}, u"a of b"_s},
        {u"{} of {}"_s, {u"a"_s}, u"a of {}"_s},
        {u"{} comments, {} days"_s, {u"1"_s, u"21"_s}, u"1 comment, 21 days"_s},
        // Placeholders without a capture, or not spelled as a position, stay.
        {u"{1} {3} {0} {01} {+2} {-1} { 2}"_s,
         {u"a"_s, u"b"_s},
         u"a {3} {0} {01} {+2} {-1} { 2}"_s},
        {u"{1}{99999999999999999999}{"_s, {u"a"_s}, u"a{99999999999999999999}{"_s},
        // What a capture brings in is never filled again, and neither is a
        // placeholder that only appears where a capture meets the template.
        {u"{1} and {2}"_s, {u"{2}"_s, u"{1}"_s}, u"{2} and {1}"_s},
        {u"{1}{1{2}}"_s, {u"a"_s, QString()}, u"a{1}"_s},
        {u"{} then {}"_s, {u"{}"_s, u"x"_s}, u"{} then x"_s},
        {u"{{}}"_s, {QString(), u"x"_s}, u"{}"_s},
        {u"{}{}"_s, {u"{"_s, u"}"_s}, u"{}"_s},
    };
    for (const Row& r : rows)
        EXPECT_EQ(I18n::fill(r.en, r.caps), r.want) << qPrintable(r.en);
}

// Filling the placeholders of a capture again made the text double with
// every position; filled once, it grows by what the captures hold.
TEST_F(I18nTest, FillDoesNotExpandCaptures) {
    QString en, want = u"x"_s;
    QStringList caps{u"x"_s};
    for (int i = 1; i <= 16; ++i)
        en += u'{' + QString::number(i) + u'}';
    for (int i = 2; i <= 16; ++i) {
        const QString prev = u'{' + QString::number(i - 1) + u'}';
        caps.append(prev + prev);
        want += prev + prev;
    }
    EXPECT_EQ(I18n::fill(en, caps), want);
}

TEST_F(I18nTest, TemplateCaptureHoldingPlaceholders) {
    english(R"({"새 {} 세션을 열어 넘김 · {}": "Opened a new {} session and handed it over · {}",
                "{} 님이 {}에 리뷰": "{2} reviewed by {1}"})");
    expectAll({
        {u"새 {} 세션을 열어 넘김 · X"_s, u"Opened a new {} session and handed it over · X"_s},
        {u"{2} 님이 {1}에 리뷰"_s, u"{1} reviewed by {2}"_s},
    });
}

// Text from outside set into an interface text stays whole and as it came,
// whatever it holds: a separator, a line break, a bracket, a placeholder,
// a word of the dictionary, a mark of its own.
TEST_F(I18nTest, OutsideTextStaysWhole) {
    english(R"({"「{}」 세션을 터미널에서 이어서 열었음": "Resumed session “{}” in a terminal",
                "{} 에게 맡김 · {} #{}": "Assigned to {} · {} #{}",
                "{} 님이 {}에 리뷰": "{2} reviewed by {1}",
                "폴더를 열지 못함 · {}": "Could not open the folder · {}",
                "스크립트가 없음: ": "script not found: ",
                "알림": "Inbox", "설정": "Settings"})");
    const auto V = I18n::verbatim;
    const auto resumed = [&](const QString& name) {
        return u"「"_s + V(name) + u"」 세션을 터미널에서 이어서 열었음"_s;
    };
    const auto inEnglish = [](const QString& name) {
        return u"Resumed session “"_s + name + u"” in a terminal"_s;
    };
    for (const QString& name :
         {u"quill-notes · 검색 버그"_s, u"a  ·  b"_s, u"설정 — 알림"_s, u"「알림」"_s, u"알림"_s,
          u"두 줄\n알림"_s, u"{} {1} {2}"_s, u"오류: 설정"_s, u"3개"_s, QString(), u"\uFDD0"_s})
        EXPECT_EQ(T(resumed(name)), inEnglish(name)) << qPrintable(name);
    // Marks inside the outside text are its own, not the program's.
    EXPECT_EQ(T(resumed(u"a\u2068 · \u2069b"_s)), inEnglish(u"a · b"_s));
    expectAll({
        {V(u"설정 · 알림"_s), u"설정 · 알림"_s},
        {u"알림 · "_s + V(u"설정 · 알림"_s) + u" · 설정"_s, u"Inbox · 설정 · 알림 · Settings"_s},
        {V(u"mina · 알림"_s) + u" 에게 맡김 · "_s + V(u"설정/앱"_s) + u" #12"_s,
         u"Assigned to mina · 알림 · 설정/앱 #12"_s},
        // Moved as a whole where the English puts it.
        {V(u"a · 설정"_s) + u" 님이 "_s + V(u"알림 — b"_s) + u"에 리뷰"_s,
         u"알림 — b reviewed by a · 설정"_s},
        {u"폴더를 열지 못함 · "_s + V(u"~/설정 · 알림"_s),
         u"Could not open the folder · ~/설정 · 알림"_s},
        {u"스크립트가 없음: "_s + V(u"~/알림"_s), u"script not found: ~/알림"_s},
        // A mark without its partner is dropped.
        {u"알림\u2068"_s, u"Inbox"_s},
        {u"\u2069설정"_s, u"Settings"_s},
    });
    // A code the translation stands parts in with, in the program's own text.
    EXPECT_EQ(T(u"\uFDD0 · "_s + V(u"a"_s) + u" · 알림"_s), u"\uFDD0 · a · Inbox"_s);
    // Far more parts than a message holds stay whole; past that many the
    // text is read as a whole, without its marks.
    QString many, want;
    for (int i = 0; i < 32; ++i) {
        many += V(u"알림 · "_s + QString::number(i)) + u" · "_s;
        want += u"알림 · "_s + QString::number(i) + u" · "_s;
    }
    EXPECT_EQ(T(many + u"설정"_s), want + u"Settings"_s);
    EXPECT_EQ(T(many + V(u"알림"_s)), want.replace(u"알림"_s, u"Inbox"_s) + u"Inbox"_s);
    // One cache entry for the message, whatever names it carries.
    I18n::reset(true, QByteArray(R"({"「{}」 세션을 터미널에서 이어서 열었음": "Resumed “{}”"})"));
    T(resumed(u"a"_s));
    T(resumed(u"b · 알림"_s));
    EXPECT_EQ(I18n::cacheSize(), 1);

    // Korean shows the text without the marks.
    I18n::reset(false, std::nullopt);
    EXPECT_EQ(T(resumed(u"a · b"_s)), u"「a · b」 세션을 터미널에서 이어서 열었음"_s);
    EXPECT_EQ(T(V(QString())), QString());
    EXPECT_EQ(I18n::cacheSize(), 0);
}

TEST_F(I18nTest, Plural) {
    const Case rows[] = {
        {u"1 comments"_s, u"1 comment"_s},
        {u"11 comments"_s, u"11 comments"_s},
        {u"0.1 comments"_s, u"0.1 comments"_s},
        {u"1,1 comments"_s, u"1,1 comments"_s},
        {u"١1 comments"_s, u"١1 comments"_s}, // any script's digit
        {u"1 itemsets"_s, u"1 itemsets"_s},
        {u"1 items한"_s, u"1 items한"_s},
        {u"1 people, 1 PRs and 1 activities"_s, u"1 person, 1 PR and 1 activity"_s},
        {u"1 more earlier replies"_s, u"1 more earlier reply"_s},
        {u"x1 files"_s, u"x1 file"_s},
        {u"2 files"_s, u"2 files"_s},
    };
    for (const Case& c : rows)
        EXPECT_EQ(I18n::plural(c.in), c.want) << qPrintable(c.in);
}

TEST_F(I18nTest, HangulScalars) {
    struct Row {
        char32_t c;
        bool want;
    } rows[] = {{0xAC00, true}, {0xD7A3, true},   {0xABFF, false}, {0xD7A4, false},
                {0x3131, true}, {0x318E, true},   {0x3130, false}, {0x318F, false},
                {U'a', false},  {0x1F600, false}, {0x1AC00, false}};
    for (const Row& r : rows)
        EXPECT_EQ(I18n::hangul(r.c), r.want) << std::hex << unsigned(r.c);

    EXPECT_TRUE(I18n::hasHangul(u"abc ㄱ"_s));
    EXPECT_TRUE(I18n::hasHangul(QString(QChar(0xD800)) + u"가"_s)); // after a lone surrogate
    EXPECT_FALSE(I18n::hasHangul(u"😀 abc"_s));
    EXPECT_FALSE(I18n::hasHangul(QString()));
}

TEST_F(I18nTest, CacheEmptiesAfter8001Texts) {
    english("{}");
    for (int i = 0; i < 8001; ++i)
        T(u"항목"_s + QString::number(i) + u"가"_s);
    EXPECT_EQ(I18n::cacheSize(), 8001);
    EXPECT_EQ(T(u"항목1가"_s), u"항목1가"_s); // a hit stores nothing
    EXPECT_EQ(I18n::cacheSize(), 8001);
    T(u"새 항목"_s);
    EXPECT_EQ(I18n::cacheSize(), 1);
}

TEST_F(I18nTest, CacheKeepsAtMostFourMiB) {
    english("{}");
    constexpr qsizetype limit = 4 << 20;
    // Each text is cached with itself as its translation: 200 KB an entry.
    for (int i = 0; i < 30; ++i) {
        const QString s = QString::number(i) + QString(50000 - 2, u'가');
        ASSERT_EQ(T(s), s);
        EXPECT_LE(I18n::cacheBytes(), limit) << i;
        EXPECT_GT(I18n::cacheSize(), 0) << i;
    }
    EXPECT_LT(I18n::cacheSize(), 30);
    // One text larger than the whole cache is translated but not kept.
    english(R"({"알림": "Inbox"})");
    T(u"알림"_s);
    const QString huge = QString(limit / 2, u'가');
    EXPECT_EQ(T(huge), huge);
    EXPECT_EQ(I18n::cacheSize(), 1);
    EXPECT_LE(I18n::cacheBytes(), limit);
}

TEST_F(I18nTest, ResetDropsTheCache) {
    english(R"({"알림": "Inbox"})");
    EXPECT_EQ(T(u"알림"_s), u"Inbox"_s);
    english(R"({"알림": "Notifications"})");
    EXPECT_EQ(I18n::cacheSize(), 0);
    EXPECT_EQ(T(u"알림"_s), u"Notifications"_s);
}

TEST_F(I18nTest, ConcurrentCallersAgree) {
    english(R"({"{}개 댓글": "{} comments", "알림": "Inbox"})");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int n = 0; n < 4; ++n)
        threads.emplace_back([&wrong] {
            for (int i = 2; i < 3000; ++i) {
                const QString s = QString::number(i) + u"개 댓글 · 알림"_s;
                if (T(s) != QString::number(i) + u" comments · Inbox"_s) ++wrong;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(I18nTest, InstallWritesTheLanguage) {
    test::TempHome home;
    const QString file = home.state() + u"/lang"_s;
    I18n::reset(true, QByteArray("{}"));
    I18n::install();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "en");
    f.close();

    I18n::reset(false, std::nullopt);
    I18n::install();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "ko");
    f.close();

    // A state folder that cannot be written to is ignored.
    stateDir = home.path() + u"/missing/deeper"_s;
    I18n::install();
    EXPECT_FALSE(QFile::exists(stateDir + u"/lang"_s));
}

} // namespace
} // namespace quill
