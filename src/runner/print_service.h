#pragma once

#include <QObject>
#include <QVariant>

#include "runner/print_system.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QPdfDocument;
class QPrinter;

// Printing, previewing and sharing PDF files. Printing hands the document's own PDF to the
// print system (at its own page size, as vectors); the print dialog chooses the printer,
// copies and pages. The preview paints rendered pages.
class PrintService : public QObject
{
    Q_OBJECT
public:
    explicit PrintService(QObject *parent = nullptr); // the CUPS print system
    explicit PrintService(std::shared_ptr<PrintSystem> system, QObject *parent = nullptr);

    QCoro::Task<QVariant> handle(QString method, QVariant args);

    // Instead of the print dialog (tests): sets up the printer (copies, pages) as a user
    // would and returns the chosen destination's name ("": the printer's own), or nothing
    // to cancel. An empty function restores the dialog.
    using PrintChoice = std::function<std::optional<QString>(QPrinter &printer)>;
    static void setPrintChoice(PrintChoice choice);

    // The job for `file` as the dialog set up `printer`: its printer, copies, page range
    // and sides, and the document's first page size as the media.
    static PrintJob jobFor(const QPdfDocument &document, const QPrinter &printer, const QString &file,
                           const QString &title);
    // The media of a page of this size (points): a standard size's name ("A4"), otherwise
    // "Custom.<width>x<height>" in points.
    static QString mediaFor(const QSizeF &points);

    // Paints the document's pages (the printer's page range when one is chosen) into the
    // printer, each fitted into the printer's printable area (the preview).
    // Returns false when the printer cannot be painted on.
    static bool render(QPdfDocument &document, QPrinter &printer);

    // Pages are rendered at most at this resolution (dots per inch) before scaling.
    static constexpr int MaxRenderDpi = 300;

private:
    QCoro::Task<QVariant> submit(PrintJob job);
    QCoro::Task<QVariant> printPdf(QVariantMap args);
    QCoro::Task<QVariant> previewPdf(QVariantMap args);
    QCoro::Task<QVariant> sharePdf(QVariantMap args);

    std::shared_ptr<PrintSystem> m_system;
};
