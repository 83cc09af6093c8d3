// The JSON writer round trip: texts (U+FEFF among them) written as keys,
// values and items come back exactly, through Qt's parser and through our
// own reader; no raw byte-order mark is ever written.
#include "foundation/jsonwriter.h"
#include "fuzz.h"

#include <QMap>

using namespace quill;
using namespace quill::fuzz;

namespace {

// Member by member, gathered by iterating: Qt orders the keys it parsed
// by code point and those it was given by UTF-16 unit, so neither its ==
// nor its look-ups can be trusted across the two.
QMap<QString, QJsonValue> members(const QJsonObject& o) {
    QMap<QString, QJsonValue> out;
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

bool sameMembers(const QJsonObject& a, const QJsonObject& b) {
    return a.size() == b.size() && members(a) == members(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QStringList texts;
    for (const QByteArray& part : parts(data, size))
        texts.append(QString::fromUtf8(part));
    QJsonObject object;
    QJsonArray array;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        object.insert(texts[i], texts[(i + 1) % texts.size()]);
        array.append(texts[i]);
    }
    object.insert(u"all"_s, array);
    const QByteArray text = jsonText(object);
    check(!text.contains("\xEF\xBB\xBF"), "a raw byte-order mark", QString::fromUtf8(text));
    const QtParse qt = qtParse(text);
    check(qt.ok() && sameMembers(qt.doc.object(), object), "Qt reads other values back",
          QString::fromUtf8(text));
    check(qtParse(jsonText(array)).doc.array() == array, "Qt reads another array back");

    Item item;
    item.key = texts.value(0);
    item.kind = texts.value(1);
    item.repo = texts.value(2);
    item.url = texts.value(3);
    if (texts.size() > 4) item.title = texts[4];
    if (texts.size() > 5) item.body = texts[5];
    if (texts.size() > 6) item.flags = texts.mid(6);
    const Decoded<QList<Item>> back = decodeItems(encodeItems({item}));
    check(back.value.has_value(), "our reader refuses what we wrote", back.error);
    sameItems(*back.value, {item}, "items change when written and read", true);
    return 0;
}
