/*
 * Filters the paper through _known on both ways in, so a record fresh from fromJson or make holds
 * a paper the receipt knows.
 */
#include "features/sales/receipt_settings.h"

#include "core/utils/json_read.h"

namespace {
QString _known(const QString &paper)
{
    if (paper == QLatin1String("roll_58") || paper == QLatin1String("a4"))
        return paper;
    return QStringLiteral("roll_80");
}
} // namespace

ReceiptSettings ReceiptSettings::fromJson(const QVariantMap &m)
{
    // A missing key gives an invalid QVariant, which is not a Bool, so it prints, as does the text
    // "false".
    const QVariant print = m.value(QStringLiteral("auto_print"));
    return {_known(JsonRead::str(m, QStringLiteral("paper"))), JsonRead::str(m, QStringLiteral("footer")),
            !(print.typeId() == QMetaType::Bool && !print.toBool())};
}

ReceiptSettings ReceiptSettings::make(const QString &paper, const QString &footer, bool autoPrint)
{
    // Values follow the field order of the header.
    return {_known(paper), footer.trimmed(), autoPrint};
}

QVariantMap ReceiptSettings::toJson() const
{
    return {{QStringLiteral("paper"), paper}, {QStringLiteral("footer"), footer}, {QStringLiteral("auto_print"), autoPrint}};
}
