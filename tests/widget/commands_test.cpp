/*
 * Checks how command text becomes words and typed values. parseCommands splits text into lines and
 * each line into a first word and its arguments; intArg and realArg then read one argument
 * strictly, giving nullopt for what is not wholly a number; typedValue picks a type for a word
 * that may be anything. The tables hold the border cases between these readings.
 */
#include "widget/commands.h"

#include <QJsonValue>
#include <QVariant>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {

// GoogleTest finds this overload by argument-dependent lookup, so it stands in quill and not in
// the unnamed namespace below. The bars show where arguments part: "size 420 640" prints as size
// [420|640].
void PrintTo(const Command& c, std::ostream* os) {
    *os << c.word.toStdString() << " [" << c.args.join(u'|').toStdString() << "]";
}

namespace {

// ---- Parsing

TEST(CommandParse, LinesAndWords) {
    // Runs of spaces count as one, and lines without words give no command. Only one carriage
    // return goes with a line end: "a\r\r\nb" keeps the first in its word, while the one at the
    // very end of "tab 3\r" is dropped.
    struct Case {
        const char* text;
        QList<Command> want;
    } cases[] = {
        {"tab 3", {{u"tab"_s, {u"3"_s}}}},
        {"  size   420  640  ", {{u"size"_s, {u"420"_s, u"640"_s}}}},
        {"\n\n   \nshow\n", {{u"show"_s, {}}}},
        // A tab is part of a word.
        {"search foo\tbar", {{u"search"_s, {u"foo\tbar"_s}}}},
        {"a\tb c", {{u"a\tb"_s, {u"c"_s}}}},
        // A carriage return before a line feed ends the line with it; any
        // other stays in its word.
        {"hide\r\nshow", {{u"hide"_s, {}}, {u"show"_s, {}}}},
        {"tab 3\r\n\r\nsize 1 2\r\n", {{u"tab"_s, {u"3"_s}}, {u"size"_s, {u"1"_s, u"2"_s}}}},
        {"tab 3\r", {{u"tab"_s, {u"3"_s}}}},
        {"a\r\r\nb", {{u"a\r"_s, {}}, {u"b"_s, {}}}},
        {"a\rb c", {{u"a\rb"_s, {u"c"_s}}}},
        {"\r\n \r\n", {}},
        {"show\ntab 1\npress 30 200",
         {{u"show"_s, {}}, {u"tab"_s, {u"1"_s}}, {u"press"_s, {u"30"_s, u"200"_s}}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseCommands(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST(CommandParse, Integers) {
    // The largest qint64 is read, and one more gives nullopt instead of wrapping. A sign needs at
    // least one digit after it.
    struct Case {
        const char* word;
        std::optional<qint64> want;
    } cases[] = {
        {"3", 3},
        {"+3", 3},
        {"-0", 0},
        {"-12", -12},
        {"007", 7},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", std::nullopt},
        {"1e3", std::nullopt},
        {"1.0", std::nullopt},
        {"3x", std::nullopt},
        {"0x10", std::nullopt},
        {"3\t", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-3", std::nullopt},
        {"", std::nullopt},
        {"\u0663", std::nullopt}, // a digit, but not an ASCII one
    };
    for (const Case& c : cases)
        EXPECT_EQ(intArg(QString::fromUtf8(c.word)), c.want) << c.word;
}

TEST(CommandParse, Reals) {
    // Too large and too small differ: 1e999 is refused, but 1e-400 becomes 0. Hexadecimal floats
    // are read, so 0x1p3 is 1 * 2^3 = 8. Infinities and nan are refused even when spelled out.
    struct Case {
        const char* word;
        std::optional<double> want;
    } cases[] = {
        {"1e3", 1000},
        {"0.6", 0.6},
        {"-2.5", -2.5},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"0x1p3", 8},
        {"-0", 0},
        {"1e-400", 0},
        {"3x", std::nullopt},
        {"1,5", std::nullopt}, // the C locale, whatever the user's
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"1e999", std::nullopt},
        // No blank anywhere, although the C library skips leading ones.
        {"\t1.5", std::nullopt},
        {"1.5\t", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1 5", std::nullopt},
        {"\n1", std::nullopt},
        {"\r1", std::nullopt},
        {"1\r", std::nullopt},
        {"\v1", std::nullopt},
        {"\f1", std::nullopt},
        {"\u00a01", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(realArg(QString::fromUtf8(c.word)), c.want) << c.word;
}

TEST(CommandParse, SetValueTyping) {
    // An integer is preferred to a real, so 2 is not stored as 2.0. Only lower-case true and false
    // are booleans, and a word that fits nothing stays a string, blanks included.
    struct Case {
        const char* word;
        QMetaType::Type type;
        QVariant value;
    } cases[] = {
        {"2", QMetaType::LongLong, qint64(2)},   {"-7", QMetaType::LongLong, qint64(-7)},
        {"0.6", QMetaType::Double, 0.6},         {"2.5", QMetaType::Double, 2.5},
        {"false", QMetaType::Bool, false},       {"true", QMetaType::Bool, true},
        {"True", QMetaType::QString, u"True"_s}, {"nan", QMetaType::QString, u"nan"_s},
        {"dark", QMetaType::QString, u"dark"_s}, {"\t2", QMetaType::QString, u"\t2"_s},
    };
    for (const Case& c : cases) {
        const QVariant v = typedValue(QString::fromUtf8(c.word)).toVariant();
        // The type needs its own check, because QVariant compares numbers across types: 2 and 2.0
        // would pass as equal.
        EXPECT_EQ(v.typeId(), c.type) << c.word;
        EXPECT_EQ(v, c.value) << c.word;
    }
}

} // namespace
} // namespace quill
