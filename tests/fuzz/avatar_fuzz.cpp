// The avatar reader on any bytes: a picture comes out no larger than the
// side asked for, or none; nothing crashes and no header's size is decoded
// beyond the limit.
#include "fuzz.h"
#include "kit/avatars.h"

#include <QGuiApplication>

using namespace quill;
using namespace quill::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_avatar";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    const QByteArray in = bytes(data, size);
    for (const int side : {1, 80}) {
        const Opt<QImage> img = decodeAvatar(in, side);
        if (!img) continue;
        check(!img->isNull() && img->width() >= 1 && img->height() >= 1, "an empty picture");
        check(img->width() <= side && img->height() <= side, "a picture larger than asked",
              QString::number(img->width()) + u'x' + QString::number(img->height()));
    }
    return 0;
}
