// harnesses.json: custom harness definitions.
#include "fuzz.h"

using namespace quill;
using namespace quill::fuzz;

// Input that decodeHarnesses refuses ends the run once explained has seen the result. Accepted
// input is compared entry by entry with Qt's parse, by position, with byte-order marks left out of
// the texts on both sides.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json = bytes(data, size);
    const Decoded<QList<HarnessDef>> d = decodeHarnesses(json);
    explained(d);
    if (!d) return 0;
    const QtParse qt = qtMustAccept(json);
    if (qt.ok()) {
        const QJsonArray a = qt.doc.array();
        check(a.size() == d.value->size(), "harness count differs from Qt's");
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QJsonObject o = a[i].toObject();
            const HarnessDef& h = d.value->at(i);
            // The raw JSON keys are looked up in Qt's object, so the member new_ is checked
            // against "new".
            check(bomless(h.id) == bomless(o.value(u"id"_s).toString()) &&
                      bomless(h.bin) == bomless(o.value(u"bin"_s).toString()) &&
                      bomless(h.new_) == bomless(o.value(u"new"_s).toString()) &&
                      bomless(h.resume) == bomless(optText(o, u"resume"_s)) &&
                      h.custom == optFlag(o, u"custom"_s),
                  "harness differs from Qt's", h.id);
        }
    }
    QJsonArray list;
    for (const HarnessDef& h : *d.value)
        list.append(encodeHarness(h));
    // The round trip runs even when Qt's parse was not ok. It compares whole lists, so a field
    // that encodeHarness dropped or altered would show here.
    const Decoded<QList<HarnessDef>> again =
        decodeHarnesses(QJsonDocument(list).toJson(QJsonDocument::Compact));
    check(again.value == d.value, "definitions change when written and read again", again.error);
    return 0;
}
