#include "foundation/defaults.h"
#include "foundation/jsonwriter.h"
#include "foundation/records.h"
#include "support.h"

#include <QJsonDocument>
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
