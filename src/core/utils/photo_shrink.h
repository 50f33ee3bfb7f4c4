#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <QCoro/QCoroTask>

// A picked photo made fit to send: turned upright, fitted in maxSide × maxSide when larger,
// and re-encoded as JPEG at `quality`, so its metadata (location, camera) is dropped.
// A picture is read at the size it is fitted to (a JPEG decodes at a fraction of its pixels);
// one whose whole decode would pass the allocation limit is refused before any pixel is read
// (a decompression bomb fails instead of eating memory). Empty bytes when the data is not an
// image this system can read.
namespace PhotoShrink {
constexpr int kAllocationLimitMb = 256;

// These run on the calling thread (any thread).
QByteArray jpeg(const QByteArray &data, int maxSide, int quality);
QByteArray jpegFromFile(const QString &path, int maxSide, int quality);
// jpegFromFile on a worker thread, the result back on the awaiting thread: the window keeps
// drawing while a large photo decodes.
QCoro::Task<QByteArray> jpegFromFileTask(QString path, int maxSide, int quality);
// The pixel size of encoded image bytes (an invalid size when unreadable).
QSize sizeOf(const QByteArray &data);
} // namespace PhotoShrink
