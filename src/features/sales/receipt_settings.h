#pragma once

#include <QString>
#include <QVariantMap>

// The shop's receipt settings as the service sends them ("receipt" of "sales_products" and
// "sales_get") and as the sales settings page saves them ("sales_settings" {"receipt"}):
// "paper", "footer", "auto_print".
namespace ReceiptSettings {
// "roll_58", "roll_80" or "a4"; any other value, or none, is "roll_80".
QString paper(const QVariantMap &settings);
// The closing line as saved (empty: the receipt prints its thanks line).
QString footer(const QVariantMap &settings);
// Only the boolean false stops the print after a sale; a missing key or any other value prints.
bool autoPrint(const QVariantMap &settings);
// The map to save: the paper as read above, the footer trimmed, the flag as a boolean.
QVariantMap make(const QString &paper, const QString &footer, bool autoPrint);
}
