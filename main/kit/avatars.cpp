#include "avatars.h"

#include "foundation/process.h"
#include "foundation/workers.h"
#include "kit/style.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <cmath>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quill {

Opt<QImage> decodeAvatar(const QByteArray& bytes, int side) {
    if (bytes.isEmpty() || bytes.size() > avatarFileBytes) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Raster formats only, the ones avatars come in; the vector and text
    // formats have no real size to check.
    static const QList<QByteArray> formats{"png", "jpeg", "gif"};
    if (!formats.contains(reader.format())) return std::nullopt;
    // The size from the header, before a single pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > avatarPixelSide || size.height() > avatarPixelSide)
        return std::nullopt;
    if (size.width() > side || size.height() > side)
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio).expandedTo({1, 1}));
    // A header may say less than the decoder then makes (a GIF's frame
    // against its screen): no more memory than the largest picture taken,
    // and the result checked again.
    reader.setAllocationLimit(int((qint64(avatarPixelSide) * avatarPixelSide * 4) >> 20) + 1);
    QImage image = reader.read();
    if (image.isNull() || image.width() > avatarPixelSide || image.height() > avatarPixelSide)
        return std::nullopt;
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

int avatarDrawnSide() {
    // The largest avatar a view draws (the loosest density's card) at the
    // pixel ratio images are drawn at.
    return int(std::ceil(40 * imageScale()));
}

namespace {

// What a file was when it was looked at: a different one is read anew.
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    qint64 mtimeNs = 0, ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

Opt<FileStamp> stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size,
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// A file changed within the clock's grain of its last change may look the
// same after another change: only a file older than that is taken as
// unchanged while its stamp is.
bool settledAt(const FileStamp& stamp, qint64 nowNs) {
    return stamp.mtimeNs < nowNs - 2000000000LL && stamp.ctimeNs < nowNs - 2000000000LL;
}

qint64 nowNs() {
    return QDateTime::currentMSecsSinceEpoch() * 1000000;
}

struct CachedAvatar {
    FileStamp stamp;
    int side = 0;
    // None for a file that gives no picture, so it is not read again
    // until it changes.
    Opt<QImage> image;
    bool settled = false;
};

Opt<QImage> readAvatarFile(const QString& path, int side) {
    const Opt<QByteArray> bytes = readRegularFile(path, avatarFileBytes);
    return bytes ? decodeAvatar(*bytes, side) : std::nullopt;
}

struct Waiter {
    QPointer<const QObject> who;
    std::function<void(const QImage&)> ready;
};

struct Read {
    QString path;
    int side = 0;
    FileStamp stamp;
    // When the stamp was taken.
    qint64 atNs = 0;
    QList<Waiter> waiters;
};

// Reads on a thread of its own, one file at a time, so that no picture,
// however costly, holds up the window. A decoder cannot be interrupted: a
// read past the time limit is given up (its file refused, its waiters
// dropped) and its late result thrown away when it comes.
class AvatarLoader final : public QObject {
public:
    explicit AvatarLoader(QObject* parent) : QObject(parent) {
        pool_.setMaxThreadCount(1);
        watchdog_.setSingleShot(true);
        connect(&watchdog_, &QTimer::timeout, this, &AvatarLoader::giveUp);
        // No read may outlive the application's objects it uses: at quit
        // the read running is waited for, and nothing is read afterwards.
        workers::add(&pool_, [this] { cancel(); });
    }
    ~AvatarLoader() override {
        cancel();
        pool_.waitForDone();
    }

    Opt<QImage> image(const QString& path, const QObject* waiter,
                      std::function<void(const QImage&)> ready) {
        const Opt<FileStamp> stamp = stampOf(path);
        if (!stamp) return std::nullopt;
        const int side = avatarDrawnSide();
        Opt<QImage> known;
        if (const CachedAvatar* hit = cache_.object(path);
            hit && hit->stamp == *stamp && hit->side == side) {
            if (hit->settled) return hit->image;
            // What was read may be out of date already: shown meanwhile.
            known = hit->image;
        }
        queue(path, side, *stamp,
              waiter ? Opt<Waiter>(Waiter{waiter, std::move(ready)}) : std::nullopt);
        return known;
    }

    bool idle() const { return !running_ && queue_.isEmpty(); }

    bool refused(const QString& path) {
        const Opt<FileStamp> stamp = stampOf(path);
        const CachedAvatar* hit = cache_.object(path);
        return stamp && hit && hit->stamp == *stamp && !hit->image;
    }

    void setReader(AvatarReader reader, int limitMs) {
        reader_ = reader ? std::move(reader) : AvatarReader(readAvatarFile);
        limitMs_ = limitMs;
        cache_.clear();
        stopped_ = false;
        // What the old reader is still doing is not kept.
        if (running_) {
            late_ = true;
            running_->waiters.clear();
        }
    }

    // Forgets what is queued and the read running, whose end is dropped
    // when it comes; nothing is read afterwards.
    void cancel() {
        stopped_ = true;
        queue_.clear();
        watchdog_.stop();
        running_.reset();
    }

private:
    void queue(const QString& path, int side, const FileStamp& stamp, Opt<Waiter> waiter) {
        if (stopped_) return;
        auto same = [&](const Read& r) { return r.path == path && r.side == side; };
        Read* read = nullptr;
        if (running_ && !late_ && same(*running_) && running_->stamp == stamp) {
            read = &*running_;
        } else {
            for (Read& r : queue_)
                if (same(r)) read = &r;
            if (!read) {
                queue_.append(Read{path, side, stamp, nowNs(), {}});
                read = &queue_.last();
            } else if (read->stamp != stamp) {
                read->stamp = stamp;
                read->atNs = nowNs();
            }
        }
        if (waiter) read->waiters.append(std::move(*waiter));
        next();
    }

    void next() {
        if (running_ || stopped_ || queue_.isEmpty()) return;
        running_ = queue_.takeFirst();
        late_ = false;
        const quint64 id = ++runs_;
        pool_.start([this, id, reader = reader_, path = running_->path, side = running_->side] {
            QElapsedTimer clock;
            clock.start();
            Opt<QImage> image = reader(path, side);
            const qint64 ms = clock.elapsed();
            QMetaObject::invokeMethod(
                this, [this, id, image = std::move(image), ms] { finished(id, image, ms); },
                Qt::QueuedConnection);
        });
        watchdog_.start(limitMs_);
    }

    void remember(const Read& read, const Opt<QImage>& image, bool settled) {
        cache_.insert(read.path, new CachedAvatar{read.stamp, read.side, image, settled},
                      image ? qsizetype(image->sizeInBytes()) + 256 : 256);
    }

    // Past the time limit: refused now, whenever the decoder ends.
    void giveUp() {
        if (!running_ || late_) return;
        late_ = true;
        // Not tried again while the stamp stays, even for a file just
        // written: each try would cost the time limit again.
        remember(*running_, std::nullopt, true);
        running_->waiters.clear();
    }

    void finished(quint64 id, const Opt<QImage>& image, qint64 ms) {
        if (!running_ || id != runs_ || stopped_) return;
        watchdog_.stop();
        // The timer may not have had its turn when the window was busy.
        if (ms > limitMs_) giveUp();
        const bool late = late_;
        Read read = std::move(*running_);
        running_.reset();
        if (!late) remember(read, image, settledAt(read.stamp, read.atNs));
        next();
        if (late || !image) return;
        for (const Waiter& w : read.waiters)
            if (w.who) w.ready(*image);
    }

    QCache<QString, CachedAvatar> cache_{avatarCacheBytes};
    QList<Read> queue_;
    Opt<Read> running_;
    bool late_ = false;
    quint64 runs_ = 0;
    AvatarReader reader_ = readAvatarFile;
    int limitMs_ = avatarReadMs;
    QTimer watchdog_;
    QThreadPool pool_;
    bool stopped_ = false;
};

AvatarLoader& loader() {
    static QPointer<AvatarLoader> loader;
    if (!loader) loader = new AvatarLoader(QCoreApplication::instance());
    return *loader;
}

} // namespace

Opt<QImage> avatarImage(const Opt<QString>& path, const QObject* waiter,
                        std::function<void(const QImage&)> ready) {
    if (!path) return std::nullopt;
    return loader().image(*path, waiter, std::move(ready));
}

bool avatarsIdle() {
    return loader().idle();
}

bool avatarRefused(const QString& path) {
    return loader().refused(path);
}

void setAvatarReader(AvatarReader reader, int limitMs) {
    loader().setReader(std::move(reader), limitMs);
}

} // namespace quill
