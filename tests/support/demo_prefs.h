#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <utility>

class TestService;

// The demo store's repair-form and selling settings: the field switches
// ("settings_fields"), the message templates ("templates"), the fixed-price faults
// ("fault_presets", also the repair form's preset search "lookup_fault_presets") and the
// sales settings ("sales_settings"). What is saved is what the other answers show: the
// switches are the profile's and the lookups' field visibility, the templates fill the
// repair detail's prepared messages, the selling switch grants the "sales" permission.
namespace DemoPrefs {
void install(TestService &service);
// The first settings again (tests).
void reset();

// Key -> shown, as saved.
QVariantMap fieldShow();
// Selling switched on.
bool salesEnabled();
// The saved templates filled with a ticket's values ({"track", "MV-1"}, ...), in `lang`:
// [{title, text}].
QVariantList preparedMessages(const QString &lang, const QList<std::pair<QString, QString>> &values);
}
