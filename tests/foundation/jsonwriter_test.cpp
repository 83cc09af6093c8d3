#include "foundation/defaults.h"
#include "foundation/jsonwriter.h"
#include "foundation/records.h"
#include "support.h"

#include <QJsonDocument>
#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

const QString bom(QChar(0xFEFF));

TEST(JsonWriter, KeepsEveryByteOrderMark) {
    const QJsonObject o{{bom + u"key"_s, bom + u"x"_s},
                        {u"mid"_s, u"a"_s + bom + u"b"_s},
                        {u"list"_s, QJsonArray{bom, bom + bom, u"한"_s + bom}}};
    const QByteArray text = jsonText(o);
    EXPECT_FALSE(text.contains("\xEF\xBB\xBF")) << text.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(text).object(), o) << "Qt's parser";
    EXPECT_EQ(jsonText(QJsonArray{o}), '[' + text + ']');
    EXPECT_EQ(QJsonDocument::fromJson(text)
                  .toJson(QJsonDocument::Compact)
                  .replace("\xEF\xBB\xBF", "\\ufeff"),
              text)
        << "otherwise Qt's own compact form";
}

// Found by fuzzing the round trip: keys beyond the basic plane next to
// ones above the surrogates. Every member comes back, though Qt orders the
// keys it parsed by code point and those it was given by UTF-16 unit, so
// its own == and look-ups miss them; the members are compared as a map.
TEST(JsonWriter, KeysBeyondTheBasicPlane) {
    const QString far = QString::fromUtf8("\xf2\xad\x9e\x9b"), high(QChar(0xFFFD));
    const QString farther =
        QString::fromUtf8("\xf0\xbb\xbf\xbb\x01\xf0\xbb\xbf\xbb\x01") + QChar(0);
    const QJsonObject o{{far, high}, {high, far}, {farther, high + QChar(0)}};
    auto members = [](const QJsonObject& x) {
        QMap<QString, QJsonValue> out;
        for (auto it = x.begin(); it != x.end(); ++it)
            out.insert(it.key(), it.value());
        return out;
    };
    EXPECT_EQ(members(QJsonDocument::fromJson(jsonText(o)).object()), members(o));
}

// Each file the program writes as JSON, written and read back.
TEST(JsonWriter, FilesKeepALeadingByteOrderMark) {
    Item item;
    item.key = bom + u"k"_s;
    item.kind = u"PR"_s;
    item.repo = u"o/r"_s;
    item.url = u"https://github.com/o/r/pull/1"_s;
    item.title = bom + u"title"_s;
    const Decoded<QList<Item>> items = decodeItems(encodeItems({item}));
    ASSERT_TRUE(items.value) << items.error.toStdString();
    EXPECT_EQ(*items.value, QList<Item>{item});

    test::TempHome home;
    const QString file = home.path() + u"/prefs.json"_s;
    defaults().open(file);
    defaults().set(bom + u"k"_s, bom + u"v"_s);
    defaults().open(file);
    EXPECT_EQ(defaults().string(bom + u"k"_s), bom + u"v"_s);
}

} // namespace
} // namespace quill
