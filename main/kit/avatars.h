#pragma once

#include "foundation/records.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

// Profile pictures, read off the window's thread one at a time.
namespace quill {

// Every profile picture is read through these. Only a regular file of at
// most 8 MiB is read, a PNG, JPEG or GIF of at most 1024 px a side (from its
// header, before decoding), scaled down to the size drawn. A card draws at
// most 80 px; a larger source costs the decoder far more than the picture
// (a 4096 px progressive JPEG took seconds and ~100 MiB outside any cap).
inline constexpr qsizetype avatarFileBytes = 8 << 20;
inline constexpr int avatarPixelSide = 1024;
// The cache keeps the scaled pictures up to this many bytes in all.
inline constexpr qsizetype avatarCacheBytes = 8 << 20;
// A read that takes longer gives no picture; the file is refused until it
// changes.
inline constexpr int avatarReadMs = 2000;

// The picture in `bytes`, at most `side` pixels a side; none for anything
// that is not a sensible picture.
Opt<QImage> decodeAvatar(const QByteArray& bytes, int side);
// The pixel side avatars are scaled to.
int avatarDrawnSide();

// The picture of an avatar file as far as it is known now, cached while the
// file stays the same. A file not read yet (or changed, new or replaced) is
// queued for reading and gives none: the caller shows its placeholder. With
// a `waiter`, `ready` runs once on the window's thread with the picture the
// queued read gives, unless the waiter is gone by then; a refused file
// leaves the placeholder. The window's thread only.
Opt<QImage> avatarImage(const Opt<QString>& path, const QObject* waiter = nullptr,
                        std::function<void(const QImage&)> ready = {});
// No read is queued or running.
bool avatarsIdle();
// True when the file as it is now was read and gave no picture (refused,
// unreadable or too slow).
bool avatarRefused(const QString& path);

// What turns a file into a picture at a side, on the reading thread, and
// the time it may take; the default reads the file and decodes it. Tests
// put a slow one in; none puts the default back. Forgets what was read,
// and reads again after the stop at quit (workers::stopAll).
using AvatarReader = std::function<Opt<QImage>(const QString& path, int side)>;
void setAvatarReader(AvatarReader reader = {}, int limitMs = avatarReadMs);

} // namespace quill
