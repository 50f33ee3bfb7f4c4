#pragma once

#include "features/reports/report_format.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

// Report sections as an A4 landscape PDF: a header and a footer ("n / N") on every page, each
// section's key figures as a table, its tables (heading rows repeated on continued pages)
// and its notes; no charts. Right to left when the interface is Arabic, numbers left to
// right. Sections after the first start on a new page.
class ReportPdf
{
public:
    // `title` none: the one section's title, or "Reports" for several.
    static QCoro::Task<QByteArray> build(QString currency, QString period, QList<ReportSection> sections,
                                         std::optional<QString> title = std::nullopt);

    struct Options
    {
        bool rightToLeft = false;
        QString storeName;
        QDateTime stamp;
    };
    static QCoro::Task<QByteArray> build(QString currency, QString period, QList<ReportSection> sections,
                                         std::optional<QString> title, Options options);
};
