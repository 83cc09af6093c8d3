// agents.json: agents, token totals and the catalogue lists.
#include "fuzz.h"

#include <cmath>

using namespace quill;
using namespace quill::fuzz;

// Decodes the raw bytes with decodeAgents and, when that accepts them, holds the result against
// Qt's tree of the same bytes, pairing agents by position. A refused input ends the run once
// explained() has seen its error text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json = bytes(data, size);
    const Decoded<AgentsFile> d = decodeAgents(json);
    explained(d);
    if (!d) return 0;
    check(decodeAgents(json).value == d.value, "decoding twice differs");
    const QtParse qt = qtMustAccept(json);
    // Only a number beyond double range gets here, as qtMustAccept aborts on other refusals; there
    // is no tree to compare then.
    if (!qt.ok()) return 0;
    const QJsonObject o = qt.doc.object();
    const QJsonArray agents = o.value(u"agents"_s).toArray();
    check(d.value->agents.size() == agents.size(), "agent count differs from Qt's");
    for (qsizetype i = 0; i < agents.size(); ++i) {
        const AgentInfo& a = d.value->agents[i];
        const QJsonObject q = agents[i].toObject();
        check(bomless(a.id) == bomless(q.value(u"id"_s).toString()) &&
                  bomless(a.status) == bomless(q.value(u"status"_s).toString()),
              "agent differs from Qt's", a.id);
        // Compared exactly, so both readers must round to the same double; 17 digits tell any two
        // doubles apart in the report.
        if (a.today && std::isfinite(*a.today))
            check(*a.today == q.value(u"today"_s).toDouble(), "today differs from Qt's",
                  QString::number(*a.today, 'g', 17));
    }
    if (d.value->days) {
        const QJsonObject days = o.value(u"days"_s).toObject();
        check(d.value->days->size() <= days.size(), "more days than Qt's");
    }
    return 0;
}
