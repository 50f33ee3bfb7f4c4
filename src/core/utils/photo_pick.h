#pragma once

#include <QByteArray>

#include <optional>

#include <QCoro/QCoroTask>

// One picture from the system's file chooser, made fit to send by PhotoShrink (at most
// maxSide × maxSide, JPEG at `quality`, metadata dropped). Nothing when the user cancels; a
// failing chooser or a file that is not an image shows a toast and gives nothing.
namespace PhotoPick {
QCoro::Task<std::optional<QByteArray>> pick(int maxSide, int quality);
} // namespace PhotoPick

// A device or staff photo: PhotoPick::pick at 1280 px and JPEG quality 75.
QCoro::Task<std::optional<QByteArray>> pickRepairPhoto();
