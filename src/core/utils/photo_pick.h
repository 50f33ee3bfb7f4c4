#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

// One image from the system's file chooser, made fit to send (PhotoShrink::jpegFromFile at
// `maxSide` and `quality`). Nothing when cancelled; a failing chooser or a file that is not
// an image shows a toast and gives nothing. Never throws.
QCoro::Task<std::optional<QByteArray>> pickShrunkPhoto(QString title, int maxSide, int quality);
