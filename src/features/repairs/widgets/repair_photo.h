#pragma once

#include <QByteArray>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

#include "core/utils/photo_pick.h"
#include "domain/repairs/repair_ticket.h"

// Uploads a ticket's photo to "repairs_photo" (file field "photo", field "repair_id"): the
// reply's "photo_url" ("" when it has none). A failure shows a toast and gives nothing; it
// never throws.
QCoro::Task<std::optional<QString>> uploadRepairPhoto(qint64 repairId, QByteArray jpeg);

// The image bytes as a data address for an Image (the form's thumbnail).
QString photoDataUrl(const QByteArray &jpeg);

// The photo card of the repair detail: change (pick, upload) and remove (ask, post), with
// `busy` while one runs; the detail shows the new state after its reload.
class RepairPhotoCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RepairTicket repair READ repair WRITE setRepair NOTIFY repairChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY repairChanged)
    Q_PROPERTY(QString photoUrl READ photoUrl NOTIFY repairChanged)
public:
    explicit RepairPhotoCardState(QObject *parent = nullptr) : QObject(parent) {}

    RepairTicket repair() const { return m_repair; }
    void setRepair(const RepairTicket &r);
    bool busy() const { return m_busy; }
    bool canEdit() const { return canEditTicket(m_repair); }
    QString photoUrl() const;

    // The ticket may change its photo: `can_edit` is not false, the store shows the photo
    // field and the user may edit repairs.
    static bool canEditTicket(const RepairTicket &repair);
    // Whether the detail shows the card: a photo, or the right to add one.
    Q_INVOKABLE static bool visibleFor(const RepairTicket &repair, int rev = 0);

    QCoro::Task<void> change();
    QCoro::Task<void> remove();
    Q_INVOKABLE void changePhoto();
    Q_INVOKABLE void removePhoto();

signals:
    void repairChanged();
    void busyChanged();

private:
    void setBusy(bool on);
    RepairTicket m_repair;
    bool m_busy = false;
};
