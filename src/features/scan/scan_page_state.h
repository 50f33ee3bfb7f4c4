#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

// scanCode() is declared with the other shared sheets.
#include "features/common/shared_sheets.h"

// Where a ticket code leads, from the answer of "repairs_lookup_track": the ticket itself
// (`rId` above 0 with the action "edit", the default), else the repair list searched for
// `search` (the scanned code when the answer has none).
struct ScanTarget
{
    qint64 rId = 0;
    QString search;
    static ScanTarget of(const QVariantMap &answer, const QString &code);
    bool operator==(const ScanTarget &) const = default;
};

// The scan page's state. The mode comes once from the route argument (pick: a map whose
// "pick" is true). Every code, from the camera events, the type-the-code dialog or the
// keyboard reader view, goes through handle(): pick mode closes the page with the first
// code; lookup mode asks the service which ticket it is, closes the page and opens the
// ticket or the searched repair list. A code the service refused is ignored for 3 s.
// With the scanner channel the page shows the camera view (started at once, stopped when
// the page goes); without it, or when the channel answers that no camera is there
// (unavailable, not configured), the keyboard reader view. Any other start failure shows the
// camera's error view.
class ScanPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariant args READ args WRITE setArgs NOTIFY argsChanged)
    // The page item, closed by identity.
    Q_PROPERTY(QObject *page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool pick READ pick NOTIFY argsChanged)
    Q_PROPERTY(bool camera READ camera NOTIFY cameraChanged)
    Q_PROPERTY(bool cameraError READ cameraError NOTIFY cameraChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool torch READ torch NOTIFY torchChanged)
    Q_PROPERTY(QString ignored READ ignored NOTIFY ignoredChanged)
public:
    // How long a refused code is ignored.
    static int ignoreMs;
    // From closing the page to opening where a ticket code leads.
    static constexpr int kNavigateDelayMs = 250;

    explicit ScanPageState(QObject *parent = nullptr);
    ~ScanPageState() override;

    static bool pickOf(const QVariant &args);

    QVariant args() const { return m_args; }
    void setArgs(const QVariant &args);
    QObject *page() const { return m_page; }
    void setPage(QObject *page);
    bool pick() const { return m_pick; }
    bool camera() const { return m_camera; }
    bool cameraError() const { return m_cameraError; }
    bool busy() const { return m_busy; }
    bool torch() const { return m_torch; }
    QString ignored() const { return m_ignored; }
    bool done() const { return m_done; }

    void classBegin() override {}
    void componentComplete() override;

    // The one entry for every code.
    Q_INVOKABLE void handle(const QString &code);
    QCoro::Task<void> handleTask(QString code);
    // A camera detection: a {code} map or a list of them; only the first one counts.
    Q_INVOKABLE void detect(const QVariant &detection);
    // Opens the type-the-code dialog; its text goes to handle().
    Q_INVOKABLE void typeCode();
    QCoro::Task<void> typeCodeTask();
    Q_INVOKABLE void toggleTorch();
    Q_INVOKABLE void switchCamera();
    // The close button: the page goes without a code.
    Q_INVOKABLE void close();

signals:
    void argsChanged();
    void pageChanged();
    void cameraChanged();
    void busyChanged();
    void torchChanged();
    void ignoredChanged();

private:
    QCoro::Task<void> startCamera();
    // Whether a start failure with `code` means that there is no camera to use.
    static bool noCamera(const QString &code);
    void setBusy(bool on);
    void setIgnored(const QString &code);

    QVariant m_args;
    QPointer<QObject> m_page;
    bool m_pick = false;
    bool m_complete = false;
    bool m_channel = false; // the scanner channel is registered
    bool m_camera = false;  // ... and has not said that there is no camera
    bool m_cameraError = false;
    bool m_done = false;
    bool m_closed = false; // the close button was pressed
    bool m_busy = false;
    bool m_torch = false;
    QString m_ignored;
};
