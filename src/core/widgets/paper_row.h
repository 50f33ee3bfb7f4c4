#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A line of a document as a sheet shows it: the label, the value as written, bold or not, and
// its tone (a colour name the sheet chooses from, "" for the plain one).
class PaperRow
{
    Q_GADGET
    QML_VALUE_TYPE(paperRow)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(bool bold MEMBER bold FINAL)
    Q_PROPERTY(QString tone MEMBER tone FINAL)
public:
    QString label;
    QString value;
    bool bold = false;
    QString tone;
};
Q_DECLARE_METATYPE(PaperRow)
