// Pinned items: the stored list decodes as Qt reads it and survives being
// written again.
#include "fuzz.h"

using namespace quill;
using namespace quill::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json = bytes(data, size);
    const Decoded<QList<Item>> d = decodeItems(json);
    explained(d);
    if (!d) return 0;
    const QtParse qt = qtMustAccept(json);
    if (qt.ok()) sameItems(*d.value, itemsFromQt(qt.doc.array()), "items differ from Qt's");
    const Decoded<QList<Item>> again = decodeItems(encodeItems(*d.value));
    check(again.value.has_value(), "written items do not decode", again.error);
    sameItems(*again.value, *d.value, "items change when written and read again", true);
    return 0;
}
