#include "foundation/workers.h"
#include "kit/avatars.h"
#include "support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMutex>
#include <QSemaphore>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The picture once the reads it queued have ended.
Opt<QImage> readAvatar(const QString& path) {
    avatarImage(path);
    EXPECT_TRUE(test::waitFor(avatarsIdle));
    return avatarImage(path);
}

QImage filled(QSize size, QColor color) {
    QImage img(size, QImage::Format_ARGB32);
    img.fill(color);
    return img;
}

// A reader the test holds: a read of a file named "slow..." waits until the
// test lets it go; the others give a small red picture at once.
struct HeldReader {
    QSemaphore go;
    std::atomic<bool> hold{true};
    std::atomic<int> started{0}, running{0}, most{0};
    QMutex lock;
    QStringList order;

    AvatarReader reader() {
        return [this](const QString& path, int) -> Opt<QImage> {
            ++started;
            const int now = ++running;
            most = std::max(most.load(), now);
            {
                QMutexLocker l(&lock);
                order << QFileInfo(path).fileName();
            }
            if (hold && QFileInfo(path).fileName().startsWith(u"slow"_s)) go.acquire();
            --running;
            return filled({4, 4}, Qt::red);
        };
    }
};

class Avatars : public ::testing::Test {
protected:
    void SetUp() override {
        dir = home.path() + u"/avatars/"_s;
        QDir().mkpath(dir);
    }
    void TearDown() override {
        // No read of the held reader may outlive it.
        held.go.release(100);
        EXPECT_TRUE(test::waitFor(avatarsIdle));
        setAvatarReader();
    }
    QString png(const QString& name, QSize size = {8, 8}, QColor color = Qt::green) {
        EXPECT_TRUE(filled(size, color).save(dir + name, "PNG"));
        return dir + name;
    }

    test::TempHome home;
    QString dir;
    HeldReader held;
};

TEST_F(Avatars, OnlyFromSensiblePictures) {
    png(u"small.png"_s, {16, 16});
    png(u"large.png"_s, {1000, 500});
    ASSERT_TRUE(QImage(5000, 8, QImage::Format_Mono).save(dir + u"wide.png"_s, "PNG"));
    ASSERT_TRUE(QFile::link(dir + u"small.png"_s, dir + u"link.png"_s));
    QDir().mkpath(dir + u"folder.png"_s);
    // Opening a FIFO for reading would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + u"fifo.png"_s).constData(), 0600), 0);
    test::writeFile(dir + u"text.png"_s, "not an image");
    test::writeFile(dir + u"vector.png"_s,
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
    // A PNG header followed by a hole: larger than any avatar, read by nobody.
    {
        QFile small(dir + u"small.png"_s), heavy(dir + u"heavy.png"_s);
        ASSERT_TRUE(small.open(QIODevice::ReadOnly) && heavy.open(QIODevice::WriteOnly));
        heavy.write(small.readAll());
        ASSERT_TRUE(heavy.resize(avatarFileBytes + 1));
    }

    const int side = avatarDrawnSide();
    const struct {
        QString name;
        Opt<QSize> size;
    } cases[] = {
        {u"small.png"_s, QSize(16, 16)}, {u"large.png"_s, QSize(side, side / 2)},
        {u"link.png"_s, QSize(16, 16)},  {u"wide.png"_s, std::nullopt},
        {u"folder.png"_s, std::nullopt}, {u"fifo.png"_s, std::nullopt},
        {u"text.png"_s, std::nullopt},   {u"vector.png"_s, std::nullopt},
        {u"heavy.png"_s, std::nullopt},  {u"missing.png"_s, std::nullopt},
    };
    for (const auto& c : cases) {
        const Opt<QImage> img = readAvatar(dir + c.name);
        EXPECT_EQ(img ? Opt<QSize>(img->size()) : std::nullopt, c.size) << c.name.toStdString();
    }
    EXPECT_FALSE(readAvatar(u"/dev/zero"_s));
    EXPECT_FALSE(avatarImage(std::nullopt));
}

// A source far larger than any avatar drawn costs the decoder far more than
// the picture (a progressive JPEG of 4096 px: seconds and ~100 MiB): refused
// from its header.
TEST_F(Avatars, NoSourceFarLargerThanDrawn) {
    auto encoded = [](QSize size, const char* format, bool progressive = false) {
        QImage img(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                img.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 128));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setProgressiveScanWrite(progressive);
        EXPECT_TRUE(writer.write(img)) << qPrintable(writer.errorString());
        return buffer.data();
    };
    const QByteArray progressive = encoded({2048, 2048}, "jpeg", true);
    // Start of frame, progressive.
    ASSERT_TRUE(progressive.contains("\xff\xc2"));
    // A GIF whose screen, which the decoder makes, is 2000 px a side.
    QByteArray gif("GIF89a\xd0\x07\xd0\x07\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                   ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                   35);

    const int side = avatarDrawnSide();
    const struct {
        const char* name;
        QByteArray bytes;
        Opt<QSize> size;
    } cases[] = {
        {"progressive jpeg 2048", progressive, std::nullopt},
        {"progressive jpeg 1024", encoded({1024, 1024}, "jpeg", true), QSize(side, side)},
        {"png 1025 wide", encoded({1025, 4}, "png"), std::nullopt},
        {"png 1024 wide", encoded({1024, 4}, "png"), QSize(side, 1)},
        {"gif with a 2000 px screen", gif, std::nullopt},
    };
    for (const auto& c : cases) {
        const Opt<QImage> img = decodeAvatar(c.bytes, side);
        EXPECT_EQ(img ? Opt<QSize>(img->size()) : std::nullopt, c.size) << c.name;
    }
}

// Found by fuzzing the avatar reader: a GIF whose frame looks small while
// its screen, which the decoder makes, is 69 x 18203 px.
TEST_F(Avatars, NoLargerThanAskedWhateverTheHeaderSays) {
    const QByteArray gif("GIF89aE\x00\x1bG\r\n,,\xff\x01\x04\x00\x00\x00\x00\x00\x00\x00\x1a\n",
                         26);
    for (const int side : {1, 80}) {
        const Opt<QImage> img = decodeAvatar(gif, side);
        EXPECT_TRUE(!img || (img->width() <= side && img->height() <= side)) << side;
    }
}

TEST_F(Avatars, FollowTheirFile) {
    const QString path = home.path() + u"/a.png"_s;
    EXPECT_FALSE(readAvatar(path).has_value());
    ASSERT_TRUE(filled({4, 4}, Qt::red).save(path));
    ASSERT_TRUE(readAvatar(path).has_value()) << "a miss is tried again";
    // Rewritten in place at once: the same size, perhaps the same time stamp.
    ASSERT_TRUE(filled({4, 4}, Qt::blue).save(path));
    const Opt<QImage> again = readAvatar(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixelColor(1, 1), QColor(Qt::blue));
}

// Read off the window's thread, one file at a time; a read past the time
// limit gives no picture, even when it ends later, and its file is refused
// until it changes.
TEST_F(Avatars, ReadOneAtATimeWithinATimeLimit) {
    setAvatarReader(held.reader(), 300);
    const QString slow = png(u"slow.png"_s), next = png(u"next.png"_s);
    QObject waiter;
    QList<QString> ready;
    auto note = [&](const QString& name) { return [&, name](const QImage&) { ready << name; }; };
    bool turned = false;
    QTimer::singleShot(0, &waiter, [&] { turned = true; });
    EXPECT_FALSE(avatarImage(slow, &waiter, note(u"slow"_s)));
    EXPECT_FALSE(avatarImage(next, &waiter, note(u"next"_s)));
    EXPECT_FALSE(avatarsIdle());

    // The window's loop turns while the read is stuck, and the read is
    // given up at its limit.
    ASSERT_TRUE(test::waitFor([&] { return turned && avatarRefused(slow); }));
    EXPECT_FALSE(avatarImage(slow));
    // The next file waits for the decoder, which cannot be interrupted.
    EXPECT_EQ(held.started, 1);
    EXPECT_FALSE(avatarsIdle());

    held.go.release();
    ASSERT_TRUE(test::waitFor(avatarsIdle));
    EXPECT_EQ(ready, QList<QString>{u"next"_s}) << "the late picture is dropped";
    EXPECT_EQ(held.most, 1);
    EXPECT_EQ(held.order, (QStringList{u"slow.png"_s, u"next.png"_s}));

    // Refused, and not read again, while the file stays the same.
    EXPECT_FALSE(avatarImage(slow, &waiter, note(u"slow"_s)));
    EXPECT_TRUE(avatarsIdle());
    EXPECT_TRUE(avatarRefused(slow));
    // Read again once it changes.
    held.hold = false;
    png(u"slow.png"_s, {9, 9});
    EXPECT_FALSE(avatarImage(slow, &waiter, note(u"slow"_s)));
    EXPECT_FALSE(avatarRefused(slow));
    ASSERT_TRUE(test::waitFor([&] { return ready.size() == 2; }));
    EXPECT_EQ(ready.last(), u"slow"_s);
}

// A waiter gone before its picture is read is not called.
TEST_F(Avatars, WaitersGoneAreNotCalled) {
    setAvatarReader(held.reader());
    const QString slow = png(u"slow.png"_s);
    int called = 0;
    auto waiter = std::make_unique<QObject>();
    EXPECT_FALSE(avatarImage(slow, waiter.get(), [&](const QImage&) { ++called; }));
    ASSERT_TRUE(test::waitFor([&] { return held.started == 1; }));
    waiter.reset();
    held.go.release();
    ASSERT_TRUE(test::waitFor(avatarsIdle));
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(avatarImage(slow));
}

// At quit the read running is waited for, however long it takes, and
// nothing else is read.
TEST_F(Avatars, QuitWaitsForTheReadRunning) {
    setAvatarReader(held.reader());
    const QString slow = png(u"slow.png"_s), next = png(u"next.png"_s);
    avatarImage(slow);
    avatarImage(next);
    ASSERT_TRUE(test::waitFor([&] { return held.started == 1; }));
    std::thread release([&] { held.go.release(); });
    workers::stopAll();
    EXPECT_EQ(held.running, 0);
    release.join();
    test::drainEvents();
    EXPECT_EQ(held.started, 1);
    EXPECT_FALSE(avatarImage(next));
    EXPECT_TRUE(avatarsIdle());
}

} // namespace
} // namespace quill
