// The autostart entry for any program path: written, then read back by the
// desktop-entry rules, it has its three keys and Exec gives back exactly the
// path; a path an entry cannot hold gives no entry.
#include "desktopentry.h"
#include "fuzz.h"
#include "settings/loginitem.h"

using namespace quill;
using namespace quill::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString program = fuzz::text(data, size);
    const Opt<QByteArray> entry = desktopEntry(program);
    if (!entry) {
        bool unfit = program.isEmpty();
        for (const QChar c : program)
            unfit = unfit || (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') ||
                    c.unicode() == 0x7f;
        check(unfit, "a path refused for nothing", program);
        return 0;
    }
    const Opt<QMap<QString, QString>> keys = test::desktopEntryKeys(*entry);
    check(keys.has_value(), "the entry breaks the format", QString::fromUtf8(*entry));
    check(keys->keys() == QStringList{u"Exec"_s, u"Name"_s, u"Type"_s}, "the keys changed",
          QString::fromUtf8(*entry));
    check(test::desktopExecArgs(keys->value(u"Exec"_s)) == QStringList{program},
          "Exec does not give the path back", QString::fromUtf8(*entry));
    return 0;
}
