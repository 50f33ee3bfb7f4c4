#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <optional>

#include <QCoro/QCoroTask>

#include "core/platform/channels.h"
#include "runner/service_support.h"

#include <QCamera>
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

// Barcode scanning: camera frames (Qt Multimedia) decoded with zxing-cpp, codes sent on the
// scanner's codes channel and downscaled pictures on its preview channel; still images
// decoded on request.
class ScannerService : public QObject
{
    Q_OBJECT
public:
    // The long side of a preview picture, at most.
    static constexpr int kPreviewSide = 960;

    // `preview` may be null: no pictures are sent.
    explicit ScannerService(EventChannel *codes, EventChannel *preview = nullptr, QObject *parent = nullptr);
    ~ScannerService() override;

    QCoro::Task<QVariant> handle(QString method, QVariant args);

    // Sends the frame's picture on the preview channel when the preview interval has passed
    // since the last one, then decodes it and sends the codes that differ from the one sent
    // just before. Frames closer than the frame interval to the last decoded one are not
    // decoded; frames that are neither shown nor decoded are dropped.
    void handleFrame(const QVideoFrame &frame);

    // Every code found in the image: a list of {code, format}.
    static QVariantList decode(const QImage &image);
    // The picture as the preview sends it: opaque RGB32, its long side at most kPreviewSide.
    static QImage previewOf(const QImage &picture);

    void setFrameIntervalMs(int ms) { m_frameIntervalMs = ms; }
    void setPreviewIntervalMs(int ms) { m_previewIntervalMs = ms; }
    bool running() const { return m_camera != nullptr; }

private:
    QCoro::Task<QVariant> start(QString method);
    void stopCamera();
    void sendCodes(const QVariantList &codes);

    EventChannel *m_codes;
    QPointer<EventChannel> m_preview;
    QPointer<QCamera> m_camera;
    QMediaCaptureSession *m_session = nullptr;
    QVideoSink *m_sink = nullptr;
    QPointer<ServiceSupport::Pending> m_starting;
    int m_cameraIndex = -1; // -1: the system's default camera
    QElapsedTimer m_lastFrame;
    QElapsedTimer m_lastPreview;
    bool m_previewShown = false; // a picture was sent since the last stop
    // The code sent just before (none since the start).
    std::optional<QString> m_lastCode;
    int m_frameIntervalMs = 150;
    int m_previewIntervalMs = 60; // every second frame of a camera at 30 a second
};
