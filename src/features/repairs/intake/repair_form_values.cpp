#include "features/repairs/intake/repair_form_values.h"

#include <QMetaProperty>

namespace {
int _index(const QString &key)
{
    return RepairFormTexts::staticMetaObject.indexOfProperty(key.toLatin1().constData());
}
} // namespace

bool RepairFormTexts::has(const QString &key)
{
    return !key.isEmpty() && _index(key) >= 0;
}

QString RepairFormTexts::value(const QString &key) const
{
    const int i = has(key) ? _index(key) : -1;
    return i < 0 ? QString() : staticMetaObject.property(i).readOnGadget(this).toString();
}

bool RepairFormTexts::set(const QString &key, const QString &text)
{
    const int i = has(key) ? _index(key) : -1;
    return i >= 0 && staticMetaObject.property(i).writeOnGadget(this, text);
}
