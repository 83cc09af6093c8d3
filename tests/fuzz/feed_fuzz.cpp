// unread.json: the decoder against Qt's tree for the item lists.
#include "fuzz.h"

using namespace quill;
using namespace quill::fuzz;

// Checks decodeFeed for a stable result, then rebuilds each item list from Qt's tree and compares
// it item by item, in order. Both sides lose leading byte-order marks first, since the two parsers
// treat those differently.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json = bytes(data, size);
    const Decoded<Feed> d = decodeFeed(json);
    explained(d);
    if (!d) return 0;
    check(decodeFeed(json).value == d.value, "decoding twice differs");
    const QtParse qt = qtMustAccept(json);
    if (!qt.ok()) return 0;
    const QJsonObject o = qt.doc.object();
    sameItems(d.value->unread, itemsFromQt(o.value(u"unread"_s)), "unread differs from Qt's");
    sameItems(d.value->team, itemsFromQt(o.value(u"team"_s)), "team differs from Qt's");
    // Compared only when decoded; a missing list is not held against Qt's tree.
    if (d.value->sent)
        sameItems(*d.value->sent, itemsFromQt(o.value(u"sent"_s)), "sent differs from Qt's");
    return 0;
}
