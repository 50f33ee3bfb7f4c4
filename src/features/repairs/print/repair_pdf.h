#pragma once

#include "domain/printing/print_profile_settings.h"
#include "domain/printing/print_ticket_data.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <QCoro/QCoroTask>

// The repair ticket as a PDF document, laid out from a decoded "repairs_print" answer in one print
// profile ("regular", "thermal" or "label"): the fields the profile switches on, in the
// answer's field order, on a receipt roll as long as its content, a fixed page (content that
// does not fit goes on to further pages) or a short label scaled down to fit.
class RepairPdf
{
public:
    RepairPdf() = delete;

    // Waits for the PDF fonts and returns the document's bytes. `logo` holds the store logo's
    // image file as the caller loaded it; empty or unreadable bytes leave the logo out.
    // Failures of the fonts or of the PDF writer are thrown (std::runtime_error).
    static QCoro::Task<QByteArray> build(PrintTicketData data, QString profile, QByteArray logo = {});
    // The same with the logo already decoded (null leaves it out).
    static QCoro::Task<QByteArray> build(PrintTicketData data, QString profile, QImage logo);

    // The page of a profile: its size after the orientation (height 0: a roll as long as
    // its content), the margin, whether it is a short label (content scaled down to fit)
    // and the row text size in points, of which every other text size is a multiple.
    struct Geometry
    {
        QSizeF pageMm;
        double marginMm = 0;
        bool shortLabel = false;
        double textSize = 8.5;
        bool roll() const { return pageMm.height() <= 0; }
    };
    static Geometry geometry(const PrintProfileSettings &settings);

    // "morvelta_" + tracking number + "_" + profile + ".pdf"; the ticket's tracking number, or
    // `id` when it has none, reduced to a safe file name.
    static QString fileName(const PrintTicketData &data, const QString &profile, qint64 id = 0);
};
