#pragma once

#include <QObject>
#include <QVariant>

#include <QCoro/QCoroTask>

class QPdfDocument;
class QPrinter;

// Printing, previewing and sharing PDF files: each page is rendered with QPdfDocument and
// painted into a QPrinter.
class PrintService : public QObject
{
    Q_OBJECT
public:
    explicit PrintService(QObject *parent = nullptr);

    QCoro::Task<QVariant> handle(QString method, QVariant args);

    // Paints the document's pages (the printer's page range when one is chosen) into the
    // printer. With matchPageSize every printed page takes the size of its PDF page and
    // no margins; otherwise each page is fitted into the printer's printable area.
    // Returns false when the printer cannot be painted on.
    static bool render(QPdfDocument &document, QPrinter &printer, bool matchPageSize);

    // Pages are rendered at most at this resolution (dots per inch) before scaling.
    static constexpr int MaxRenderDpi = 300;

private:
    QCoro::Task<QVariant> printPdf(QVariantMap args);
    QCoro::Task<QVariant> previewPdf(QVariantMap args);
    QCoro::Task<QVariant> sharePdf(QVariantMap args);
};
