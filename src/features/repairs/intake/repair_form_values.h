#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The small values the repair form hands its screen.

// The form's text fields by name, as typed (see RepairFormController::textKeys()).
class RepairFormTexts
{
    Q_GADGET
    QML_VALUE_TYPE(repairFormTexts)
    Q_PROPERTY(QString clientQuery MEMBER clientQuery FINAL)
    Q_PROPERTY(QString clientName MEMBER clientName FINAL)
    Q_PROPERTY(QString clientPhone MEMBER clientPhone FINAL)
    Q_PROPERTY(QString clientAddress MEMBER clientAddress FINAL)
    Q_PROPERTY(QString problem MEMBER problem FINAL)
    Q_PROPERTY(QString pass MEMBER pass FINAL)
    Q_PROPERTY(QString serial MEMBER serial FINAL)
    Q_PROPERTY(QString plate MEMBER plate FINAL)
    Q_PROPERTY(QString vin MEMBER vin FINAL)
    Q_PROPERTY(QString mileage MEMBER mileage FINAL)
    Q_PROPERTY(QString total MEMBER total FINAL)
    Q_PROPERTY(QString paid MEMBER paid FINAL)
    Q_PROPERTY(QString cost MEMBER cost FINAL)
    Q_PROPERTY(QString notes MEMBER notes FINAL)
public:
    static bool has(const QString &key);
    // The field of that name (empty for an unknown one).
    QString value(const QString &key) const;
    // False for an unknown name.
    bool set(const QString &key, const QString &text);
    void clear() { *this = RepairFormTexts(); }
    bool operator==(const RepairFormTexts &) const = default;

    QString clientQuery, clientName, clientPhone, clientAddress, problem, pass, serial, plate, vin, mileage,
        total, paid, cost, notes;
};

// A chip of a choice list: its name and whether it is chosen.
class RepairChoiceChip
{
    Q_GADGET
    QML_VALUE_TYPE(repairChoiceChip)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)
public:
    QString name;
    bool selected = false;
};

// A row of the money step's summary: the step it opens and its text.
class RepairSummaryRow
{
    Q_GADGET
    QML_VALUE_TYPE(repairSummaryRow)
    Q_PROPERTY(int step MEMBER step FINAL)
    Q_PROPERTY(QString text MEMBER text FINAL)
public:
    int step = 0;
    QString text;
};

// A due-date preset chip: the translation key, its label, the time it sets, whether it is
// the due date now.
class RepairDueChip
{
    Q_GADGET
    QML_VALUE_TYPE(repairDueChip)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QDateTime at MEMBER at FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)
public:
    QString key;
    QString label;
    QDateTime at;
    bool selected = false;
};

// The due box's texts: the date and time, and how far off it is.
class RepairDueTexts
{
    Q_GADGET
    QML_VALUE_TYPE(repairDueTexts)
    Q_PROPERTY(QString when MEMBER when FINAL)
    Q_PROPERTY(QString relative MEMBER relative FINAL)
public:
    QString when;
    QString relative;
};

// The form's messages by field ("" when none); QML reads `errors.client_name` and so on.
class RepairFormErrors
{
    Q_GADGET
    QML_VALUE_TYPE(repairFormErrors)
    Q_PROPERTY(QString client MEMBER client FINAL)
    Q_PROPERTY(QString client_name MEMBER client_name FINAL)
    Q_PROPERTY(QString client_phone MEMBER client_phone FINAL)
    Q_PROPERTY(QString device MEMBER device FINAL)
    Q_PROPERTY(QString brand MEMBER brand FINAL)
    Q_PROPERTY(QString due_at MEMBER due_at FINAL)
    Q_PROPERTY(QString paid MEMBER paid FINAL)
    Q_PROPERTY(QString total MEMBER total FINAL)
    Q_PROPERTY(QString cost MEMBER cost FINAL)
public:
    // The fields with a message, in name order.
    QStringList keys() const;
    bool isEmpty() const { return keys().isEmpty(); }
    QString value(const QString &key) const;
    void set(const QString &key, const QString &message);
    // True when the field had a message.
    bool remove(const QString &key);
    bool operator==(const RepairFormErrors &) const = default;

    QString client, client_name, client_phone, device, brand, due_at, paid, total, cost;
};

// What the problem and money steps show.
class RepairFormSections
{
    Q_GADGET
    QML_VALUE_TYPE(repairFormSections)
    Q_PROPERTY(bool presets MEMBER presets FINAL)
    Q_PROPERTY(bool photo MEMBER photo FINAL)
    Q_PROPERTY(bool fault_type MEMBER fault_type FINAL)
    Q_PROPERTY(bool extras MEMBER extras FINAL)
    Q_PROPERTY(bool quick_add MEMBER quick_add FINAL)
    Q_PROPERTY(bool pass MEMBER pass FINAL)
    Q_PROPERTY(bool pattern MEMBER pattern FINAL)
    Q_PROPERTY(bool serial MEMBER serial FINAL)
    Q_PROPERTY(bool plate MEMBER plate FINAL)
    Q_PROPERTY(bool vin MEMBER vin FINAL)
    Q_PROPERTY(bool mileage MEMBER mileage FINAL)
    Q_PROPERTY(bool details MEMBER details FINAL)
    Q_PROPERTY(bool cost MEMBER cost FINAL)
    Q_PROPERTY(bool technician MEMBER technician FINAL)
    Q_PROPERTY(bool warranty MEMBER warranty FINAL)
    Q_PROPERTY(bool notes MEMBER notes FINAL)
    Q_PROPERTY(bool parts_note MEMBER parts_note FINAL)
public:
    // The sections that do not show, in name order.
    QStringList hidden() const;

    bool presets = false, photo = false, fault_type = false, extras = false, quick_add = false, pass = false,
         pattern = false, serial = false, plate = false, vin = false, mileage = false, details = false, cost = false,
         technician = false, warranty = false, notes = false, parts_note = false;
};

Q_DECLARE_METATYPE(RepairFormTexts)
Q_DECLARE_METATYPE(RepairFormErrors)
Q_DECLARE_METATYPE(RepairFormSections)
Q_DECLARE_METATYPE(RepairChoiceChip)
Q_DECLARE_METATYPE(RepairSummaryRow)
Q_DECLARE_METATYPE(RepairDueChip)
Q_DECLARE_METATYPE(RepairDueTexts)
