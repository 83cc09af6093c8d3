// Snapshot files through the one reader: whatever lies at the path (a
// file, a link to one, a FIFO, a folder, a file over the limit) is read
// whole or refused at once, and what is read goes through the decoders.
#include "foundation/process.h"
#include "fuzz.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace quill;
using namespace quill::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    if (size < 2) return 0;
    // The first byte picks what lies at the path, the second the limit.
    const int kind = data[0] % 5;
    const qsizetype limit = data[1] == 255 ? -1 : qsizetype(data[1]) * 64;
    const QByteArray content = bytes(data + 2, size - 2);
    const QString path = dir.path() + u"/unread.json"_s, real = dir.path() + u"/real.json"_s;
    QFile::remove(path);
    QDir(path).removeRecursively();
    QFile::remove(real);
    const QByteArray p = QFile::encodeName(path);
    bool readable = false;
    switch (kind) {
    case 0:
    case 1: {
        QFile f(kind == 0 ? path : real);
        check(f.open(QIODevice::WriteOnly) && f.write(content) == content.size(),
              "the fixture was not written");
        f.close();
        if (kind == 1) check(QFile::link(real, path), "the link was not made");
        readable = true;
        break;
    }
    case 2:
        check(::mkfifo(p.constData(), 0600) == 0, "the FIFO was not made");
        break;
    case 3:
        check(QDir().mkpath(path), "the folder was not made");
        break;
    case 4: {
        // Said to be far larger than any limit, without a byte written.
        QFile f(path);
        check(f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 40), "the hole was not made");
        break;
    }
    }
    const Opt<QByteArray> read = readRegularFile(path, limit);
    // A negative limit reads nothing.
    if (!readable || limit < 0 || content.size() > limit)
        check(!read, "read what must be refused", QString::number(kind));
    else
        check(read == content, "read other bytes than the file holds", QString::number(kind));
    if (!read) return 0;
    explained(decodeFeed(*read));
    explained(decodeOps(*read));
    explained(decodeAgents(*read));
    QJsonDocument::fromJson(*read);
    return 0;
}
