// ops.json: sessions and commits.
#include "fuzz.h"

using namespace quill;
using namespace quill::fuzz;

// Bytes that decodeOps accepts must decode to an equal value a second time and agree with Qt on
// the sessions and commits. Of each session only the name and pid are compared, of each commit
// only the sha.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json = bytes(data, size);
    const Decoded<Ops> d = decodeOps(json);
    explained(d);
    if (!d) return 0;
    check(decodeOps(json).value == d.value, "decoding twice differs");
    const QtParse qt = qtMustAccept(json);
    // Without a document from Qt there is nothing to compare, so the run ends here, after the
    // check that decoding is repeatable.
    if (!qt.ok()) return 0;
    const QJsonObject o = qt.doc.object();
    const QJsonArray sessions = o.value(u"sessions"_s).toArray();
    check(d.value->sessions.size() == sessions.size(), "session count differs from Qt's");
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        const QJsonObject s = sessions[i].toObject();
        check(bomless(d.value->sessions[i].name) == bomless(s.value(u"name"_s).toString()),
              "session name differs");
        // Qt keeps 3.0 and 3e0 as doubles, exact only up to 2^53.
        const qint64 pid = d.value->sessions[i].pid;
        if (pid > -(qint64(1) << 53) && pid < (qint64(1) << 53))
            check(pid == s.value(u"pid"_s).toInteger(), "session pid differs",
                  QString::number(pid));
    }
    const QJsonArray commits = o.value(u"commits"_s).toArray();
    // The sizes are checked first because the loop uses Qt's count to index our list.
    check(d.value->commits.size() == commits.size(), "commit count differs from Qt's");
    for (qsizetype i = 0; i < commits.size(); ++i)
        check(bomless(d.value->commits[i].sha) ==
                  bomless(commits[i].toObject().value(u"sha"_s).toString()),
              "commit sha differs");
    return 0;
}
