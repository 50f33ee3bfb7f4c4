#pragma once

#include "core/utils/completion.h"
#include "domain/printing/print_ticket_data.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// The ticket print screen: loads the ticket's print data ("repairs_print"), keeps the chosen
// print profile (remembered on this computer), builds the document of each profile once
// while the screen is open, and prints, shares or messages it.
class RepairPrintController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The route argument (the ticket id); read once by start().
    Q_PROPERTY(QVariant routeArgs READ routeArgs WRITE setRouteArgs NOTIFY routeArgsChanged)
    Q_PROPERTY(qint64 ticketId READ ticketId NOTIFY routeArgsChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY dataChanged)
    // "#" and the tracking number once the data is there.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY dataChanged)
    // The failure of the last load (a failure value), or null.
    Q_PROPERTY(QVariant error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString profile READ profile NOTIFY profileChanged)
    // The profile cards: {"key", "title", "desc", "icon"} (title and desc are translation keys).
    Q_PROPERTY(QVariantList profiles READ profiles CONSTANT)
    Q_PROPERTY(QString paperLabel READ paperLabel NOTIFY paperChanged)
    // A print or share is running.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The current profile's document once built; empty while it is built or when it failed.
    Q_PROPERTY(QByteArray previewBytes READ previewBytes NOTIFY previewChanged)
    Q_PROPERTY(bool previewBuilding READ previewBuilding NOTIFY previewChanged)
    Q_PROPERTY(QString previewError READ previewError NOTIFY previewChanged)
public:
    explicit RepairPrintController(QObject *parent = nullptr);

    static const QStringList &profileKeys();
    // A stored profile that is not one of the three reads as "regular".
    static QString normalProfile(const QString &profile);

    QVariant routeArgs() const { return m_routeArgs; }
    void setRouteArgs(const QVariant &args);
    qint64 ticketId() const { return m_id; }
    bool hasData() const { return !m_data.isEmpty(); }
    const PrintTicketData &data() const { return m_data; }
    QString subtitle() const;
    QVariant error() const { return m_error; }
    bool loading() const { return m_loading; }
    QString profile() const { return m_profile; }
    QVariantList profiles() const;
    QString paperLabel() const { return m_data.paperLabel(m_profile); }
    bool busy() const { return m_busy; }
    QByteArray previewBytes() const { return m_preview; }
    bool previewBuilding() const { return m_previewBuilding; }
    QString previewError() const { return m_previewError; }

    // "morvelta_" + tracking number (the id without one) + "_" + profile + ".pdf", safe.
    QString fileName() const;
    // How many documents of a profile were built since the screen opened.
    int buildCount(const QString &profile) const { return m_builds.value(profile); }

    // Set-up: reads the id and the stored profile, then loads.
    Q_INVOKABLE void start();
    Q_INVOKABLE void load();
    // Makes a profile current and remembers it on this computer.
    Q_INVOKABLE void chooseProfile(const QString &profile);
    Q_INVOKABLE void print();
    Q_INVOKABLE void share();
    Q_INVOKABLE void whatsapp();

    QCoro::Task<void> loadTask();
    // The current profile's document: built once per profile while the screen is open.
    QCoro::Task<QByteArray> pdf();
    QCoro::Task<QByteArray> pdfFor(QString profile);
    // The print dialog / the share sheet for the current document; true when the platform
    // reports it printed or saved. Failures show an error toast.
    QCoro::Task<bool> printTask();
    QCoro::Task<bool> shareTask();
    // False (and an error toast) when the answer has no customer phone.
    bool openWhatsApp();

signals:
    void routeArgsChanged();
    void dataChanged();
    void errorChanged();
    void loadingChanged();
    void profileChanged();
    void paperChanged();
    void busyChanged();
    void previewChanged();
    // A build of `profile` ended (also when it failed).
    void built(const QString &profile);

private:
    QCoro::Task<bool> deliver(QString method);
    QCoro::Task<void> buildPreview(QString profile);
    void refreshPreview();
    void setBusy(bool on);

    QVariant m_routeArgs;
    qint64 m_id = 0;
    bool m_started = false;
    PrintTicketData m_data;
    QVariant m_error;
    bool m_loading = false;
    QString m_profile = QStringLiteral("regular");
    bool m_busy = false;
    int m_generation = 0;
    QHash<QString, QByteArray> m_bytes;
    QHash<QString, Completion<bool>> m_building; // a build per profile; a second caller awaits it
    QHash<QString, int> m_builds;
    QByteArray m_preview;
    bool m_previewBuilding = false;
    QString m_previewError;
};
