#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One layout slider of the print settings page as it shows.
class PrintSliderRow
{
    Q_GADGET
    QML_VALUE_TYPE(printSliderRow)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString unit MEMBER unit FINAL)
    Q_PROPERTY(double from MEMBER from FINAL)
    Q_PROPERTY(double to MEMBER to FINAL)
    Q_PROPERTY(double step MEMBER step FINAL)
    Q_PROPERTY(double value MEMBER value FINAL)
    Q_PROPERTY(QString text MEMBER text FINAL)
public:
    QString key;
    QString label; // translation key
    QString unit;
    double from = 0;
    double to = 0;
    double step = 0;
    double value = 0;
    QString text; // the value and its unit
};
Q_DECLARE_METATYPE(PrintSliderRow)

// What the editor of one print profile shows.
class PrintProfileView
{
    Q_GADGET
    QML_VALUE_TYPE(printProfileView)
    Q_PROPERTY(QString paper MEMBER paper FINAL)
    Q_PROPERTY(bool custom MEMBER custom FINAL)
    Q_PROPERTY(double width MEMBER width FINAL)
    Q_PROPERTY(double height MEMBER height FINAL)
    Q_PROPERTY(QString orientation MEMBER orientation FINAL)
    Q_PROPERTY(qint64 copies MEMBER copies FINAL)
    Q_PROPERTY(bool canLess MEMBER canLess FINAL)
    Q_PROPERTY(bool canMore MEMBER canMore FINAL)
    Q_PROPERTY(QVariantList sliders MEMBER sliders FINAL)
    Q_PROPERTY(QVariantMap fields MEMBER fields FINAL)
public:
    QString paper;
    bool custom = false;
    double width = 0;
    double height = 0;
    QString orientation; // "portrait" when the profile has none
    qint64 copies = 1;   // held to 1..10
    bool canLess = false;
    bool canMore = false;
    QVariantList sliders; // PrintSliderRows in slider order
    QVariantMap fields;   // key -> on (only a stored true is on)
};
Q_DECLARE_METATYPE(PrintProfileView)

// What the scan tab shows.
class PrintScanView
{
    Q_GADGET
    QML_VALUE_TYPE(printScanView)
    Q_PROPERTY(QString action MEMBER action FINAL)
    Q_PROPERTY(bool phone MEMBER phone FINAL)
    Q_PROPERTY(bool usb MEMBER usb FINAL)
public:
    QString action; // "edit" when absent
    bool phone = false;
    bool usb = false;

    friend bool operator==(const PrintScanView &a, const PrintScanView &b)
    {
        return a.action == b.action && a.phone == b.phone && a.usb == b.usb;
    }
};
Q_DECLARE_METATYPE(PrintScanView)

// A paper or a printable field the page offers as a chip.
class PrintChoice
{
    Q_GADGET
    QML_VALUE_TYPE(printChoice)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
public:
    QString key;
    QString label;
};
Q_DECLARE_METATYPE(PrintChoice)

// A group of chips under its heading.
class PrintChoiceGroup
{
    Q_GADGET
    QML_VALUE_TYPE(printChoiceGroup)
    Q_PROPERTY(QString group MEMBER group FINAL)
    Q_PROPERTY(QString heading MEMBER heading FINAL)
    Q_PROPERTY(QVariantList choices MEMBER choices FINAL)
public:
    QString group;
    QString heading; // translation key
    QVariantList choices; // PrintChoices
};
Q_DECLARE_METATYPE(PrintChoiceGroup)
