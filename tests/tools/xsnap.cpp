// Saves a PNG of the X screen, or of the area a window covers, once the
// picture holds still:
//   xsnap OUT.png [X Y W H]
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {

QImage grab(QScreen* screen, int argc, char** argv) {
    const QPixmap shot = argc == 6 ? screen->grabWindow(0, atoi(argv[2]), atoi(argv[3]),
                                                        atoi(argv[4]), atoi(argv[5]))
                                   : screen->grabWindow(0);
    return shot.toImage();
}

// A window that is mapped but not yet painted shows one colour.
bool painted(const QImage& img) {
    if (img.isNull()) return false;
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != first) return true;
    return false;
}

// Two grabs count as the same picture when no more pixels differ than a
// text caret covers: a focused field's caret blinks every 500 ms.
bool same(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if (p[col] != q[col] && ++differing > 64) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: xsnap OUT.png [X Y W H]\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    // Another program's painting ends with no sign we could watch: the
    // picture counts as done once it shows more than one colour and two
    // grabs 100 ms apart agree. One that never settles (a spinner) is saved
    // as it is after 5 s.
    const QDeadlineTimer deadline(5000);
    QImage shot = grab(screen, argc, argv);
    bool still = false;
    while (!still && !deadline.hasExpired()) {
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec();
        const QImage next = grab(screen, argc, argv);
        still = painted(next) && same(next, shot);
        shot = next;
    }
    if (!still) std::fprintf(stderr, "xsnap: the picture did not settle in 5 s\n");
    return shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
