/*
 * Gives access by string key to the form's value gadgets through Qt's meta-object, so a property's
 * name is its key and no separate table has to be kept. Lookups turn a name into a property index;
 * an index of -1 makes reads give an empty string and writes do nothing. The key lists walk the
 * same properties and filter them by value.
 */
#include "features/repairs/intake/repair_form_values.h"

#include <QMetaProperty>

namespace {
int _index(const QString &key)
{
    // Names are matched exactly, case included: "clientName" is found, "clientname" gives -1.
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

namespace {
// The names of the gadget's properties whose value passes `keep`, sorted.
template <typename Gadget, typename Keep>
QStringList _names(const Gadget &g, Keep keep)
{
    QStringList out;
    const QMetaObject &meta = Gadget::staticMetaObject;
    // propertyOffset() is where the gadget's own properties begin, so inherited ones would be left
    // out.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        if (keep(meta.property(i).readOnGadget(&g)))
            out.append(QString::fromLatin1(meta.property(i).name()));
    }
    // Properties come in declaration order, client before brand, so name order needs this sort.
    out.sort();
    return out;
}

int _errorIndex(const QString &key)
{
    return key.isEmpty() ? -1 : RepairFormErrors::staticMetaObject.indexOfProperty(key.toLatin1().constData());
}
} // namespace

QStringList RepairFormErrors::keys() const
{
    return _names(*this, [](const QVariant &v) { return !v.toString().isEmpty(); });
}

QString RepairFormErrors::value(const QString &key) const
{
    const int i = _errorIndex(key);
    return i < 0 ? QString() : staticMetaObject.property(i).readOnGadget(this).toString();
}

void RepairFormErrors::set(const QString &key, const QString &message)
{
    const int i = _errorIndex(key);
    if (i >= 0)
        staticMetaObject.property(i).writeOnGadget(this, message);
}

bool RepairFormErrors::remove(const QString &key)
{
    // An unknown key reads as empty too, so it also gives false.
    if (value(key).isEmpty())
        return false;
    set(key, QString());
    return true;
}

QStringList RepairFormSections::hidden() const
{
    return _names(*this, [](const QVariant &v) { return !v.toBool(); });
}
