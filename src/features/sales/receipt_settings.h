#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The shop's receipt settings as the service sends them ("receipt" of "sales_products" and
// "sales_get") and as the sales settings page saves them ("sales_settings" {"receipt"}):
// "paper", "footer", "auto_print".
class ReceiptSettings
{
    Q_GADGET
    QML_VALUE_TYPE(receiptSettings)
    Q_PROPERTY(QString paper MEMBER paper FINAL)
    Q_PROPERTY(QString footer MEMBER footer FINAL)
    Q_PROPERTY(bool autoPrint MEMBER autoPrint FINAL)
public:
    static ReceiptSettings fromJson(const QVariantMap &m);
    // The settings to save: the paper as read, the footer trimmed, the flag as a boolean.
    static ReceiptSettings make(const QString &paper, const QString &footer, bool autoPrint);
    QVariantMap toJson() const;
    bool operator==(const ReceiptSettings &o) const = default;

    // "roll_58", "roll_80" or "a4"; any other value, or none, is "roll_80".
    QString paper = QStringLiteral("roll_80");
    // The closing line as saved (empty: the receipt prints its thanks line).
    QString footer;
    // Only the boolean false stops the print after a sale; a missing key or any other value prints.
    bool autoPrint = true;
};

Q_DECLARE_METATYPE(ReceiptSettings)
