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
    // None when `prev` is missing or not a number.
    static std::optional<Delta> delta(const QVariantMap &kpi);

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

// The request and the reply of "reports_v2" and the file names of the exports.
class ReportRead
{
public:
    static const QStringList &presets();
    // {"p": preset}, or {"from", "to"} as YYYY-MM-DD for a custom range.
    static QVariantMap period(const QString &preset, const std::optional<QPair<QDate, QDate>> &range);
    static QVariantMap query(const QString &section, const QVariantMap &period);

    // The entries of `sections` that are maps: {key, title}.
    static QList<QVariantMap> sections(const QVariantMap &reply);
    static QVariantMap section(const QVariantMap &reply);
    static qint64 otherCurrencies(const QVariantMap &reply);
    // The period in the interface language, from the reply's "from" and "to" days; the
    // service's "period" text only when those days are missing.
    static QString periodText(const QVariantMap &reply);
    static QList<QVariantMap> kpis(const QVariantMap &section);
    static QList<QVariantMap> charts(const QVariantMap &section);
    static QList<QVariantMap> tables(const QVariantMap &section);
    static QStringList notes(const QVariantMap &section);
    // True when the map holds the key with a value that is not null.
    static bool has(const QVariantMap &map, const QString &key);

    // "morvelta-<which or reports>-<from>_<to>.<extension>".
    static QString fileName(const QString &which, const QString &extension, const QVariantMap &reply);
};
