#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <optional>

#include <QCoro/QCoroTask>

#include "runner/service_support.h"

class EventChannel;
#include <QCamera>
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

// Barcode scanning: camera frames (Qt Multimedia) decoded with zxing-cpp, codes sent on the
// scanner's event channel; still images decoded on request.
class ScannerService : public QObject
{
    Q_OBJECT
public:
    explicit ScannerService(EventChannel *codes, QObject *parent = nullptr);
    ~ScannerService() override;

    QCoro::Task<QVariant> handle(QString method, QVariant args);

    // Decodes one camera frame and sends the codes not sent within the repeat interval.
    // Frames closer than the frame interval to the last decoded one are skipped.
    void handleFrame(const QVideoFrame &frame);

    // Every code found in the image: a list of {code, format}.
    static QVariantList decode(const QImage &image);

    void setFrameIntervalMs(int ms) { m_frameIntervalMs = ms; }
    bool running() const { return m_camera != nullptr; }

private:
    QCoro::Task<QVariant> start(QString method);
    void stopCamera();
    void sendCodes(const QVariantList &codes);

    EventChannel *m_codes;
    QPointer<QCamera> m_camera;
    QMediaCaptureSession *m_session = nullptr;
    QVideoSink *m_sink = nullptr;
    QPointer<ServiceSupport::Pending> m_starting;
    int m_cameraIndex = -1; // -1: the system's default camera
    QElapsedTimer m_lastFrame;
    // The code sent just before (none since the start).
    std::optional<QString> m_lastCode;
    int m_frameIntervalMs = 150;
};
