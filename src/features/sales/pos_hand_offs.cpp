#include "features/sales/pos_hand_offs.h"

#include "core/nav/app_nav.h"
#include "core/utils/detached.h"

QCoro::Task<QString> scanForCode()
{
    const QString path = QStringLiteral("/scan");
    const QVariantMap args{{QStringLiteral("pick"), true}};
    const QVariant picked = co_await AppNav::full(path, args);
    co_return picked.typeId() == QMetaType::QString ? picked.toString() : QString();
}

QCoro::Task<QVariantMap> openPartFormFor(QString barcode)
{
    // The stock screen takes the code; it hands no part back.
    runDetached(AppNav::to(QStringLiteral("/parts"), QVariantMap{{QStringLiteral("barcode"), barcode}}), QStringLiteral("pos"));
    co_return QVariantMap();
}
