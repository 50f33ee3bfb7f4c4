#include "domain/repairs/repair_ticket.h"

#include "core/i18n/app_translations.h"
#include "core/utils/json_read.h"

#include <QJsonValue>
#include <QMetaType>

namespace {
const QString kClient = QStringLiteral("client");
const QString kTechnician = QStringLiteral("technician");
const QString kWarranty = QStringLiteral("warranty");
} // namespace

const QStringList &RepairTicket::statusKeys()
{
    static const QStringList k{QStringLiteral("pending"),      QStringLiteral("progress"),
                               QStringLiteral("awaiting"),     QStringLiteral("ready"),
                               QStringLiteral("rejected"),     QStringLiteral("unrepairable"),
                               QStringLiteral("delivered"),    QStringLiteral("cancelled")};
    return k;
}

QString RepairTicket::statusName(const QString &status)
{
    return AppTranslations::I().tr(QStringLiteral("status.") + status);
}

const QStringList &RepairTicket::listKeys()
{
    static const QStringList k{QStringLiteral("r_id"),         QStringLiteral("track"),
                               QStringLiteral("status"),       QStringLiteral("status_label"),
                               QStringLiteral("total"),        QStringLiteral("paid"),
                               QStringLiteral("remaining"),    QStringLiteral("due_at"),
                               QStringLiteral("is_overdue"),   QStringLiteral("device_title"),
                               QStringLiteral("problem"),      kClient,
                               kTechnician};
    return k;
}

qint64 RepairTicket::id(const QVariantMap &t) { return JsonRead::intv(t, QStringLiteral("r_id")); }
QString RepairTicket::track(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("track")); }
QString RepairTicket::trackingUrl(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("tracking_url")); }

QString RepairTicket::status(const QVariantMap &t)
{
    const QString s = JsonRead::str(t, QStringLiteral("status"));
    return s.isEmpty() ? QStringLiteral("pending") : s;
}

QString RepairTicket::statusLabel(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("status_label")); }
bool RepairTicket::isOverdue(const QVariantMap &t) { return JsonRead::boolv(t, QStringLiteral("is_overdue")); }

bool RepairTicket::canEdit(const QVariantMap &t)
{
    QVariant v = t.value(QStringLiteral("can_edit"));
    if (v.typeId() == QMetaType::QJsonValue)
        v = v.value<QJsonValue>().toVariant();
    return !(v.typeId() == QMetaType::Bool && !v.toBool());
}

QString RepairTicket::created(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("created")); }
QString RepairTicket::dueAt(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("due_at")); }

QVariantMap RepairTicket::client(const QVariantMap &t) { return JsonRead::mapv(t, kClient); }
qint64 RepairTicket::clientId(const QVariantMap &t) { return JsonRead::intv(client(t), QStringLiteral("id")); }
QString RepairTicket::clientName(const QVariantMap &t) { return JsonRead::str(client(t), QStringLiteral("name")); }
QString RepairTicket::clientPhone(const QVariantMap &t) { return JsonRead::str(client(t), QStringLiteral("phone")); }
QString RepairTicket::clientAddress(const QVariantMap &t) { return JsonRead::str(client(t), QStringLiteral("address")); }

QVariantMap RepairTicket::technician(const QVariantMap &t) { return JsonRead::mapv(t, kTechnician); }
qint64 RepairTicket::technicianId(const QVariantMap &t) { return JsonRead::intv(technician(t), QStringLiteral("id")); }
QString RepairTicket::technicianName(const QVariantMap &t) { return JsonRead::str(technician(t), QStringLiteral("name")); }
bool RepairTicket::hasTechnician(const QVariantMap &t) { return !technician(t).isEmpty(); }

QString RepairTicket::deviceTitle(const QVariantMap &t)
{
    const QString d = JsonRead::str(t, QStringLiteral("device_title"));
    return d.isEmpty() ? QStringLiteral("—") : d;
}

QString RepairTicket::device(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("device")); }
qint64 RepairTicket::deviceId(const QVariantMap &t) { return JsonRead::intv(t, QStringLiteral("device_id")); }
qint64 RepairTicket::brandId(const QVariantMap &t) { return JsonRead::intv(t, QStringLiteral("brand_id")); }
qint64 RepairTicket::modelId(const QVariantMap &t) { return JsonRead::intv(t, QStringLiteral("model_id")); }
QString RepairTicket::problem(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("problem")); }
QString RepairTicket::faultType(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("fault_type")); }

QStringList RepairTicket::extras(const QVariantMap &t)
{
    QStringList out;
    const QVariant v = t.value(QStringLiteral("extras_list"));
    if (v.typeId() != QMetaType::QVariantList && v.typeId() != QMetaType::QStringList)
        return out;
    for (const QVariant &e : v.toList()) {
        if (e.isNull() || e.typeId() == QMetaType::QVariantMap || e.typeId() == QMetaType::QVariantList)
            continue;
        const QString s = e.toString();
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

QString RepairTicket::pass(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("pass")); }
QString RepairTicket::pattern(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("pattern")); }
QString RepairTicket::serial(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("serial")); }
QString RepairTicket::plate(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("plate")); }
QString RepairTicket::vin(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("vin")); }

bool RepairTicket::hasMileage(const QVariantMap &t)
{
    const QVariant v = t.value(QStringLiteral("mileage"));
    return v.isValid() && !v.isNull() && !v.toString().isEmpty();
}

double RepairTicket::mileage(const QVariantMap &t) { return JsonRead::dbl(t, QStringLiteral("mileage")); }
QString RepairTicket::notes(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("notes")); }
QString RepairTicket::photoUrl(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("photo_url")); }

double RepairTicket::total(const QVariantMap &t) { return JsonRead::dbl(t, QStringLiteral("total")); }
double RepairTicket::paid(const QVariantMap &t) { return JsonRead::dbl(t, QStringLiteral("paid")); }
double RepairTicket::remaining(const QVariantMap &t) { return JsonRead::dbl(t, QStringLiteral("remaining")); }
bool RepairTicket::hasRemaining(const QVariantMap &t) { return remaining(t) > 0; }
double RepairTicket::cost(const QVariantMap &t) { return JsonRead::dbl(t, QStringLiteral("cost")); }
double RepairTicket::profit(const QVariantMap &t) { return JsonRead::dbl(t, QStringLiteral("profit")); }
QString RepairTicket::currency(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("currency")); }

QVariantMap RepairTicket::warranty(const QVariantMap &t) { return JsonRead::mapv(t, kWarranty); }
bool RepairTicket::hasWarranty(const QVariantMap &t) { return !warranty(t).isEmpty(); }
int RepairTicket::warrantyDaysOf(const QVariantMap &t) { return JsonRead::intv(warranty(t), QStringLiteral("days")); }
QString RepairTicket::warrantyEnd(const QVariantMap &t) { return JsonRead::str(warranty(t), QStringLiteral("end")); }
bool RepairTicket::warrantyFromDelivery(const QVariantMap &t) { return hasWarranty(t) && warrantyEnd(t).isEmpty(); }
bool RepairTicket::warrantyActive(const QVariantMap &t) { return JsonRead::boolv(warranty(t), QStringLiteral("active")); }
int RepairTicket::warrantyLeft(const QVariantMap &t) { return JsonRead::intv(warranty(t), QStringLiteral("left")); }
int RepairTicket::warrantyDays(const QVariantMap &t) { return JsonRead::intv(t, QStringLiteral("warranty_days")); }
int RepairTicket::warrantyOf(const QVariantMap &t) { return JsonRead::intv(t, QStringLiteral("warranty_of")); }
bool RepairTicket::isWarrantyRepair(const QVariantMap &t) { return warrantyOf(t) > 0; }

QString RepairTicket::approval(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("approval")); }
QString RepairTicket::approvalAt(const QVariantMap &t) { return JsonRead::str(t, QStringLiteral("approval_at")); }
