// Channel "morvelta/scanner": barcodes and QR codes from the camera or from an image file.
// An unknown method fails with "not_implemented".
//
//   start        {}           -> {camera, torch}: the camera's name and whether it has a
//                                torch; frames are decoded until "stop". No camera:
//                                "unavailable"; a camera that fails to start: "unavailable".
//   stop         {}           -> true (also when not running)
//   torch        {on}         -> true when switched, false when the camera has no torch;
//                                "unavailable" while the camera is not running
//   switchCamera {}           -> {camera}: the next camera (restarted when running);
//                                "unavailable" without a camera
//   decodeImage  {path}       -> [{code, format}] for every code in the image file (empty
//                                when none); "bad_arguments" when the file is not an image
//
// Events on "morvelta/scanner/codes": {code, format} for each code seen by the camera (QR Code,
// Code 128, Code 39, EAN-13, EAN-8, UPC-A and UPC-E only), when it differs from the code sent
// just before; a new start sends the first code again.
//
// Events on "morvelta/scanner/preview": the camera's picture while it runs, a QImage (RGB32,
// long side at most 960, as the camera sees it), at most one per 60 ms; frames that come
// sooner are dropped, not queued. A stop sends one null QImage: no picture.
#include "runner/scanner_service.h"

#include "core/platform/channels.h"
#include "runner/service_support.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <ZXing/ReadBarcode.h>

using namespace ServiceSupport;

namespace {
const QString _channel = QString::fromLatin1(Channels::Scanner);

// The symbologies read from camera frames.
const ZXing::BarcodeFormats kCameraFormats = ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Code128
                                             | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::EAN13
                                             | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA
                                             | ZXing::BarcodeFormat::UPCE;

// Every code of the picture in `formats` (none given: any).
QVariantList _decode(const uchar *data, int width, int height, ZXing::ImageFormat format, int rowStride,
                     int pixStride = 0, ZXing::BarcodeFormats formats = {})
{
    if (!data || width <= 0 || height <= 0)
        return {};
    const ZXing::ImageView view(data, width, height, format, rowStride, pixStride);
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    QVariantList out;
    for (const ZXing::Result &r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid())
            continue;
        out.append(QVariantMap{{QStringLiteral("code"), QString::fromStdString(r.text())},
                               {QStringLiteral("format"), QString::fromLatin1(ZXing::ToString(r.format()))}});
    }
    return out;
}
} // namespace

ScannerService::ScannerService(EventChannel *codes, EventChannel *preview, QObject *parent)
    : QObject(parent), m_codes(codes), m_preview(preview)
{}

ScannerService::~ScannerService()
{
    m_previewShown = false; // nobody to tell
    stopCamera();
}

namespace {
QVariantList _decodeImage(const QImage &image, ZXing::BarcodeFormats formats)
{
    if (image.isNull())
        return {};
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    return _decode(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()), 0,
                   formats);
}
} // namespace

QVariantList ScannerService::decode(const QImage &image) { return _decodeImage(image, {}); }

QImage ScannerService::previewOf(const QImage &picture)
{
    if (picture.isNull())
        return {};
    QImage out = picture;
    if (std::max(out.width(), out.height()) > kPreviewSide)
        out = out.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return out.convertToFormat(QImage::Format_RGB32);
}

void ScannerService::handleFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    const bool show = m_preview && (!m_lastPreview.isValid() || m_lastPreview.elapsed() >= m_previewIntervalMs);
    const bool read = !m_lastFrame.isValid() || m_lastFrame.elapsed() >= m_frameIntervalMs;
    // The frame as an image: made once, for the preview and for formats read only that way.
    QImage picture;
    if (show) {
        m_lastPreview.start();
        picture = frame.toImage();
        const QImage shown = previewOf(picture);
        if (!shown.isNull()) {
            m_previewShown = true;
            m_preview->send(QVariant::fromValue(shown));
        }
    }
    if (!read)
        return;
    m_lastFrame.start();

    QVideoFrame f(frame);
    if (!f.map(QVideoFrame::ReadOnly))
        return;
    const int w = f.width();
    const int h = f.height();
    const uchar *bits = f.bits(0);
    const int stride = f.bytesPerLine(0);
    QVariantList codes;
    bool decoded = true;
    switch (f.pixelFormat()) {
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YUV422P:
    case QVideoFrameFormat::Format_YV12:
    case QVideoFrameFormat::Format_IMC1:
    case QVideoFrameFormat::Format_IMC2:
    case QVideoFrameFormat::Format_IMC3:
    case QVideoFrameFormat::Format_IMC4:
    case QVideoFrameFormat::Format_Y8:
        // The first plane is the luminance.
        codes = _decode(bits, w, h, ZXing::ImageFormat::Lum, stride, 0, kCameraFormats);
        break;
    case QVideoFrameFormat::Format_YUYV:
        codes = _decode(bits, w, h, ZXing::ImageFormat::Lum, stride, 2, kCameraFormats);
        break;
    case QVideoFrameFormat::Format_UYVY:
        codes = _decode(bits + 1, w, h, ZXing::ImageFormat::Lum, stride, 2, kCameraFormats);
        break;
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
        codes = _decode(bits, w, h, ZXing::ImageFormat::XRGB, stride, 0, kCameraFormats);
        break;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
        codes = _decode(bits, w, h, ZXing::ImageFormat::BGRX, stride, 0, kCameraFormats);
        break;
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
        codes = _decode(bits, w, h, ZXing::ImageFormat::XBGR, stride, 0, kCameraFormats);
        break;
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
        codes = _decode(bits, w, h, ZXing::ImageFormat::RGBX, stride, 0, kCameraFormats);
        break;
    default:
        decoded = false;
    }
    f.unmap();
    if (!decoded)
        codes = _decodeImage(picture.isNull() ? frame.toImage() : picture, kCameraFormats);
    sendCodes(codes);
}

void ScannerService::sendCodes(const QVariantList &codes)
{
    for (const QVariant &c : codes) {
        const QString code = c.toMap().value(QStringLiteral("code")).toString();
        if (m_lastCode && *m_lastCode == code)
            continue;
        m_lastCode = code;
        m_codes->send(c);
    }
}

QCoro::Task<QVariant> ScannerService::handle(QString method, QVariant args)
{
    if (method == QLatin1String("decodeImage")) {
        const QString path = existingFile(_channel, method, args);
        const QImage image(path);
        if (image.isNull())
            badArguments(_channel, method, QStringLiteral("not an image: %1").arg(path));
        co_return decode(image);
    }
    if (method == QLatin1String("stop")) {
        stopCamera();
        co_return true;
    }
    if (method == QLatin1String("start"))
        co_return co_await start(method);
    if (method == QLatin1String("torch")) {
        if (!m_camera)
            unavailable(_channel, method, QStringLiteral("the camera is not running"));
        const bool on = args.toMap().value(QStringLiteral("on")).toBool();
        const auto mode = on ? QCamera::TorchOn : QCamera::TorchOff;
        if (!m_camera->isTorchModeSupported(mode))
            co_return false;
        m_camera->setTorchMode(mode);
        co_return true;
    }
    if (method == QLatin1String("switchCamera")) {
        const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
        if (cameras.isEmpty())
            unavailable(_channel, method, QStringLiteral("no camera"));
        int current = m_cameraIndex;
        if (current < 0 || current >= cameras.size())
            current = std::max<int>(0, int(cameras.indexOf(QMediaDevices::defaultVideoInput())));
        m_cameraIndex = (current + 1) % int(cameras.size());
        const QString name = cameras.at(m_cameraIndex).description();
        if (m_camera) {
            stopCamera();
            const QString startMethod = QStringLiteral("start");
            co_await start(startMethod);
        }
        co_return QVariantMap{{QStringLiteral("camera"), name}};
    }
    notImplemented(_channel, method);
}

QCoro::Task<QVariant> ScannerService::start(QString method)
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty())
        unavailable(_channel, method, QStringLiteral("no camera"));
    if (!m_camera) {
        const QCameraDevice device = m_cameraIndex >= 0 && m_cameraIndex < cameras.size()
                                         ? cameras.at(m_cameraIndex)
                                         : QMediaDevices::defaultVideoInput();
        m_camera = new QCamera(device, this);
        m_session = new QMediaCaptureSession(this);
        m_sink = new QVideoSink(this);
        m_session->setCamera(m_camera);
        m_session->setVideoSink(m_sink);
        // Frames may come from the camera's thread; one queued before a stop is dropped.
        connect(m_sink, &QVideoSink::videoFrameChanged, this,
                [this, sink = QPointer<QVideoSink>(m_sink)](const QVideoFrame &frame) {
                    if (sink && sink == m_sink)
                        handleFrame(frame);
                });
    }
    QPointer<ScannerService> self(this);
    QPointer<QCamera> camera = m_camera;
    if (!camera->isActive()) {
        auto *pending = new Pending(this);
        connect(camera, &QCamera::activeChanged, pending, [pending](bool active) {
            if (active)
                pending->resolve(true);
        });
        connect(camera, &QCamera::errorOccurred, pending, [pending](QCamera::Error, const QString &text) {
            pending->reject(PlatformException(ChannelCodes::Unavailable, QStringLiteral("camera: ") + text));
        });
        auto *guard = new QTimer(pending);
        guard->setSingleShot(true);
        connect(guard, &QTimer::timeout, pending, [pending] {
            pending->reject(PlatformException(ChannelCodes::Unavailable, QStringLiteral("camera did not start")));
        });
        guard->start(10000);
        m_starting = pending;
        camera->start();
        QPointer<Pending> p(pending);
        try {
            co_await wait(p);
        } catch (...) {
            if (p)
                p->deleteLater();
            if (self && self->m_camera == camera)
                self->stopCamera();
            throw;
        }
        if (p)
            p->deleteLater();
    }
    if (!self || !camera)
        unavailable(_channel, method, QStringLiteral("camera stopped"));
    co_return QVariantMap{{QStringLiteral("camera"), camera->cameraDevice().description()},
                          {QStringLiteral("torch"), camera->isTorchModeSupported(QCamera::TorchOn)}};
}

void ScannerService::stopCamera()
{
    // Detach first: a start still waiting for the camera resumes (and fails) from here.
    QCamera *camera = m_camera;
    QMediaCaptureSession *session = m_session;
    QVideoSink *sink = m_sink;
    m_camera = nullptr;
    m_session = nullptr;
    m_sink = nullptr;
    m_lastCode.reset();
    m_lastPreview.invalidate();
    if (m_previewShown && m_preview) {
        m_previewShown = false;
        m_preview->send(QVariant::fromValue(QImage()));
    }
    if (m_starting)
        m_starting->reject(PlatformException(ChannelCodes::Unavailable, QStringLiteral("camera stopped")));
    if (camera)
        camera->stop();
    delete session;
    delete sink;
    delete camera;
}
