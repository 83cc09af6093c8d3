/*
 * Checks the helpers that read typed values out of JSON: text comes from strings alone, whole
 * numbers from numbers that a qint64 holds exactly. Each test walks a table of values and prints
 * the key or the JSON of a case that fails.
 */
#include "foundation/jsonfields.h"
#include "printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(JsonFields, TextOnlyFromStrings) {
    // The empty string counts as text, so "e" gives "" and not the fallback "-", while the number
    // and the null read like the key that is not there.
    const QJsonObject o{{u"s"_s, u"x"_s}, {u"e"_s, u""_s}, {u"n"_s, 3}, {u"z"_s, QJsonValue::Null}};
    const struct {
        const char* key;
        Opt<QString> text;
    } cases[] = {
        {"s", u"x"_s},       {"e", u""_s},           {"n", std::nullopt},
        {"z", std::nullopt}, {"gone", std::nullopt},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(optText(o, key), c.text) << c.key;
        EXPECT_EQ(textOr(o, key, u"-"_s), c.text.value_or(u"-"_s)) << c.key;
    }
    EXPECT_EQ(textOr(o, u"n"_s), u""_s);
}

TEST(JsonFields, WholeNumbers) {
    struct Case {
        QJsonValue v;
        Opt<qint64> n;
    };
    // The range is lopsided: -2^63 is itself a qint64 and passes, 2^63 is one too many.
    const Case cases[] = {
        {4000, 4000},
        {4000.0, 4000},
        {4000.5, std::nullopt},
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {9223372036854775807.0, std::nullopt}, // 2^63 once a double
        {-9223372036854775808.0, std::numeric_limits<qint64>::min()},
        {-3, -3},
        {u"4000"_s, std::nullopt},
        {true, std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholeNumber(c.v), c.n) << QJsonDocument(QJsonArray{c.v}).toJson().toStdString();
    // Read from text, too.
    const QJsonArray parsed = QJsonDocument::fromJson("[4000.0, 4000.5, 1e300, 12]").array();
    EXPECT_EQ(wholeNumber(parsed[0]), 4000);
    EXPECT_EQ(wholeNumber(parsed[1]), std::nullopt);
    EXPECT_EQ(wholeNumber(parsed[2]), std::nullopt);
    EXPECT_EQ(wholeNumber(parsed[3]), 12);
}

} // namespace
} // namespace quill
