#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// Display text of the service's report values. Types "money", "int", "qty", "pct" and "days"
// are numeric; every other type shows the value's own text. Rounding is half away from zero
// on the decimal value (Money), never banker's.
class RpFmt
{
public:
    // The change of a key figure against the previous period; `good` is none when neutral.
    struct Delta
    {
        QString text;
        std::optional<bool> good;
        bool operator==(const Delta &o) const { return text == o.text && good == o.good; }
    };

    // "" for a missing value or an empty text; money through Fmt (with the currency when one
    // is given), "int" whole with separators, "qty" up to 2 decimals, "pct" 1 decimal and "%",
    // "days" 1 decimal and the word.
    static QString value(const QVariant &raw, const QString &type, const QString &currency = {});
    static bool isNumeric(const QString &type);

    // A number as itself; a text whose trimmed form is not empty parsed as a real number;
    // anything else (or what does not parse) none.
    static std::optional<double> _num(const QVariant &raw);
    // x with exactly `decimals` decimals, then a trailing run of zeros (and the point before
    // it) dropped: 2.50 → "2.5", 3.00 → "3".
    static QString _trim(int decimals, double x);
};

// One report table as the screen and the PDF read it: rows, the totals row and the after
// rows that are lists (other elements skipped), and the blank columns.
struct ReportTableData
{
    QString key;
    QString title;
    QString note;
    QStringList labels;
    QStringList types;
    QSet<int> blank;
    QList<QVariantList> rows;
    std::optional<QVariantList> total;
    QList<QVariantList> after;

    static ReportTableData read(const QVariantMap &table);
    int columns() const { return int(types.size()); }
    bool numeric(int column) const;
    // The text of a body cell: empty for a blank column, else the value formatted without
    // a currency.
    QString bodyText(const QVariantList &row, int column) const;
    // The text of a totals or after row: the first cell as it stands, the others formatted;
    // blank columns keep their value.
    QString footText(const QVariantList &row, int column) const;
    // A numeric column's cell that is a number below 0.
    bool negative(const QVariantList &row, int column) const;
};

// One key figure of a section ("label", "value", "prev", "type", "better", "hint", "tone").
struct ReportKpi
{
    QString label;
    QString type;
    QString better;
    QString hint;
    QString tone;
    QVariant value; // as sent
    QVariant prev;  // as sent; null or missing when there is none

    static ReportKpi fromJson(const QVariantMap &m);
    bool hasPrev() const { return prev.isValid() && !prev.isNull(); }
    // The change against the previous period; none when `prev` is missing or not a number.
    std::optional<RpFmt::Delta> delta() const;
};

// One chart of a section as sent ("key", "title", "type", "labels", "series": numbers for a
// donut, else series objects with "name" and "data").
struct ReportChart
{
    struct Series
    {
        QString name;
        QList<double> data; // each entry read as a number, 0 when it is none
    };
    QString key;
    QString title;
    QString type;
    QStringList labels;
    QList<double> values; // each entry of "series" read as a number, 0 when it is none
    QList<Series> series; // the entries of "series" that are objects

    static ReportChart fromJson(const QVariantMap &m);
};

// One section of the report ("section": "key", "title", "kpis", "charts", "tables", "notes").
// Entries of the lists that are not objects are skipped.
struct ReportSection
{
    QString key;
    QString title;
    QList<ReportKpi> kpis;
    QList<ReportChart> charts;
    QList<ReportTableData> tables;
    QStringList notes;

    static ReportSection fromJson(const QVariantMap &m);
};

// An entry of the reply's "sections" list.
struct ReportSectionRef
{
    QString key;
    QString title;
};

// The reply of "reports_v2": the period, the currency, the sections there are and the one
// asked for.
struct ReportAnswer
{
    QString currency;
    QVariant from; // as sent
    QVariant to;
    QVariant prevFrom;
    QVariant prevTo;
    QString period; // the service's own text
    qint64 otherCurrencies = 0;
    QList<ReportSectionRef> sections; // the entries that are objects
    ReportSection section;

    static ReportAnswer fromJson(const QVariantMap &m);
    // The period in the interface language, from the "from" and "to" days; the service's
    // "period" text only when those days are missing.
    QString periodText() const;
    // "morvelta-<which or reports>-<from>_<to>.<extension>".
    QString fileName(const QString &which, const QString &extension) const;
};

// The period of a "reports_v2" request: a preset, or a custom range while the preset is custom.
struct ReportPeriod
{
    static ReportPeriod of(const QString &preset, const std::optional<QPair<QDate, QDate>> &range);
    // {"p": preset}, or {"from", "to"} as YYYY-MM-DD for a custom range.
    QVariantMap query() const;
    // The same with "section".
    QVariantMap query(const QString &section) const;
    QString preset; // empty for a custom range
    QString from;
    QString to;
};

// The presets of "reports_v2".
class ReportRead
{
public:
    static const QStringList &presets();
};
