#include "features/sales/receipt_settings.h"

#include "core/utils/json_read.h"

namespace ReceiptSettings {

namespace {
QString _known(const QString &paper)
{
    if (paper == QLatin1String("roll_58") || paper == QLatin1String("a4"))
        return paper;
    return QStringLiteral("roll_80");
}
} // namespace

QString paper(const QVariantMap &settings) { return _known(JsonRead::str(settings, QStringLiteral("paper"))); }

QString footer(const QVariantMap &settings) { return JsonRead::str(settings, QStringLiteral("footer")); }

bool autoPrint(const QVariantMap &settings)
{
    const QVariant v = settings.value(QStringLiteral("auto_print"));
    return !(v.typeId() == QMetaType::Bool && !v.toBool());
}

QVariantMap make(const QString &paper, const QString &footer, bool autoPrint)
{
    return {{QStringLiteral("paper"), _known(paper)},
            {QStringLiteral("footer"), footer.trimmed()},
            {QStringLiteral("auto_print"), autoPrint}};
}

} // namespace ReceiptSettings
