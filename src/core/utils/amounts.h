#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <initializer_list>
#include <utility>

// Amounts in several currencies (currency code to amount, such as {"USD": 12.5, "IQD": 1000})
// in the order the service sent them. The answer decoder gives one for every object of two or
// more distinct codes of three capitals, each with a number; other readers hand plain maps to
// fromVariant, which takes their codes in key order.
class Amounts
{
    Q_GADGET
    QML_VALUE_TYPE(amounts)
    Q_PROPERTY(QStringList codes READ codes FINAL)
    Q_PROPERTY(bool empty READ isEmpty FINAL)

public:
    Amounts() = default;
    // The entries in the order given.
    Amounts(std::initializer_list<std::pair<QString, QVariant>> entries);

    // An Amounts held in the value as it stands; a map (also a script object or a JSON object)
    // in key order; anything else is empty.
    static Amounts fromVariant(const QVariant &v);

    // Adds a code at the end; the value as decoded (an integer or a double). A code already
    // present keeps its place and takes the new value.
    void append(const QString &code, const QVariant &value);

    // The entries in order, each amount read as JsonRead::dblOf does.
    QList<std::pair<QString, double>> entries() const;
    QStringList codes() const { return m_codes; }
    // The amount of a code (0 when absent).
    double value(const QString &code) const;
    bool contains(const QString &code) const { return m_codes.contains(code); }
    bool isEmpty() const { return m_codes.isEmpty(); }
    qsizetype size() const { return m_codes.size(); }
    // The amounts as a map, each value as decoded (what generic record readers see).
    QVariantMap toMap() const;

    // Same codes in the same order with the same amounts.
    friend bool operator==(const Amounts &a, const Amounts &b);
    friend bool operator!=(const Amounts &a, const Amounts &b) { return !(a == b); }

private:
    QStringList m_codes;
    QVariantList m_values;
};

Q_DECLARE_METATYPE(Amounts)
