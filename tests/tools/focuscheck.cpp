// Brings forward the window of the process given by its id, as a session's
// terminal is brought forward: exit 0 when a window on the process's walk
// was activated, 1 when none was found, 2 on a wrong argument.
#include "handoff/focus.h"

#include <QString>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const quill::Opt<qint64> pid = quill::parsePid(QString::fromLocal8Bit(argv[1]));
    if (!pid) return 2;
    return quill::focusProcess(*pid, quill::systemFocusBackend()) ? 0 : 1;
}
