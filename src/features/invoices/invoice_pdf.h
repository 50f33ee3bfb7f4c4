#pragma once

#include "features/invoices/invoice_record.h"

#include <QByteArray>
#include <QImage>

#include <QCoro/QCoroTask>

// The invoice as a one-page A4 PDF document: the store with its logo and the invoice number,
// the customer billed, the one line, the totals and the thanks at the foot. The page runs
// right to left in an Arabic interface; each text runs in its own direction, numbers, phones
// and amounts always left to right. A voided invoice prints like a valid one.
class InvoicePdf
{
public:
    InvoicePdf() = delete;

    // Loads the fonts and the logo (any failure of the logo only leaves it out) and returns
    // the document's bytes. Failures of the fonts or of the writer are thrown.
    static QCoro::Task<QByteArray> build(Invoice invoice);
    // The same with the logo already at hand (null: none) and the page direction given.
    static QCoro::Task<QByteArray> build(Invoice invoice, QImage logo, bool rightToLeft);
};
