#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the reports screen shows, worked out in C++ and read by QML as values.

// One key-figure tile. deltaGood: 1 good, 0 bad, -1 neutral.
class RpKpiView
{
    Q_GADGET
    QML_VALUE_TYPE(rpKpi)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(QString tone MEMBER tone FINAL)
    Q_PROPERTY(QString delta MEMBER delta FINAL)
    Q_PROPERTY(int deltaGood MEMBER deltaGood FINAL)
    Q_PROPERTY(QString bottom MEMBER bottom FINAL)
    Q_PROPERTY(QString hint MEMBER hint FINAL)
public:
    QString label;
    QString value;
    QString tone; // "good", "bad", "warn" or ""
    QString delta; // "" for none
    int deltaGood = -1;
    QString bottom;
    QString hint;
};
Q_DECLARE_METATYPE(RpKpiView)

// One chart mapped onto the kit's charts: kind "donut" (slices {label, value, color}),
// "trend" (points {label, value, value2}, labelA, labelB), "bars" (rows {label, value}) or
// "empty". The card's currency and its place in the section's entrance go with it.
class RpChartView
{
    Q_GADGET
    QML_VALUE_TYPE(rpChart)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString kind MEMBER kind FINAL)
    Q_PROPERTY(QVariantList slices MEMBER slices FINAL)
    Q_PROPERTY(QVariantList points MEMBER points FINAL)
    Q_PROPERTY(QString labelA MEMBER labelA FINAL)
    Q_PROPERTY(QString labelB MEMBER labelB FINAL)
    Q_PROPERTY(QVariantList rows MEMBER rows FINAL)
    Q_PROPERTY(QString currency MEMBER currency FINAL)
    Q_PROPERTY(int enterAt MEMBER enterAt FINAL)
public:
    QString key;
    QString title;
    QString kind = QStringLiteral("empty");
    QVariantList slices;
    QVariantList points;
    QString labelA;
    QString labelB;
    QVariantList rows;
    QString currency;
    int enterAt = 0;
};
Q_DECLARE_METATYPE(RpChartView)

// A preset or section chip. `title` is the chip's text.
class RpChip
{
    Q_GADGET
    QML_VALUE_TYPE(rpChip)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)
public:
    QString key;
    QString title;
    QString icon;
    bool selected = false;
};
Q_DECLARE_METATYPE(RpChip)

// A row of the export sheet: action "excel", "pdf" or "print" of `which` (a section key,
// "stocktake" or "all").
class RpExportRow
{
    Q_GADGET
    QML_VALUE_TYPE(rpExportRow)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString sub MEMBER sub FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(bool divider MEMBER divider FINAL)
    Q_PROPERTY(QString action MEMBER action FINAL)
    Q_PROPERTY(QString which MEMBER which FINAL)
public:
    QString key;
    QString title;
    QString sub;
    QString icon;
    bool divider = false;
    QString action;
    QString which;

    friend bool operator==(const RpExportRow &a, const RpExportRow &b)
    {
        return a.key == b.key && a.title == b.title && a.sub == b.sub && a.icon == b.icon && a.divider == b.divider
               && a.action == b.action && a.which == b.which;
    }
};
Q_DECLARE_METATYPE(RpExportRow)
