// Channel "morvelta/print": PDF files to the printer, the print preview and a saved copy.
// An unknown method fails with "not_implemented"; a missing path, a file that is not a
// readable PDF or a bad printer choice fails with "bad_arguments".
//
//   printPdf   {path, name}                -> true when printed, false when the user
//                                             cancelled the print dialog
//              {path, name, printer: "file", output}
//                                          -> true: prints to the PDF file `output` through
//                                             the printer, without a dialog; each page keeps
//                                             its size ("unavailable" when it cannot write)
//   previewPdf {path, name}                -> the print preview; true when printed from it,
//                                             false when closed
//   sharePdf   {path, name}                -> saves a copy where the user chooses; true when
//                                             saved, false when cancelled
#include "runner/print_service.h"

#include "core/platform/channels.h"
#include "runner/service_support.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <QCoro/QCoroSignal>

#include <memory>

using namespace ServiceSupport;

namespace {
const QString _channel = QString::fromLatin1(Channels::Print);

std::unique_ptr<QPdfDocument> _load(const QString &method, const QVariantMap &args)
{
    const QString path = existingFile(_channel, method, args);
    auto doc = std::make_unique<QPdfDocument>();
    if (doc->load(path) != QPdfDocument::Error::None || doc->pageCount() <= 0)
        badArguments(_channel, method, QStringLiteral("not a readable PDF: %1").arg(path));
    return doc;
}

QString _docName(const QVariantMap &args)
{
    const QString name = args.value(QStringLiteral("name")).toString().trimmed();
    if (!name.isEmpty())
        return name;
    return QFileInfo(args.value(QStringLiteral("path")).toString()).completeBaseName();
}

QPageLayout _layoutFor(const QSizeF &points)
{
    const bool landscape = points.width() > points.height();
    const QSizeF portrait = landscape ? points.transposed() : points;
    return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}
} // namespace

PrintService::PrintService(QObject *parent) : QObject(parent) {}

bool PrintService::render(QPdfDocument &document, QPrinter &printer, bool matchPageSize)
{
    const int count = document.pageCount();
    int first = 0;
    int last = count - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, count - 1);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, count - 1);
    }
    if (matchPageSize) {
        printer.setFullPage(true);
        printer.setPageLayout(_layoutFor(document.pagePointSize(first)));
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int dpi = std::min(printer.resolution(), MaxRenderDpi);
    for (int page = first; page <= last; ++page) {
        const QSizeF points = document.pagePointSize(page);
        if (page > first) {
            if (matchPageSize)
                printer.setPageLayout(_layoutFor(points));
            printer.newPage();
        }
        // The area to fill, in the painter's (device pixel) coordinates.
        const QRectF area = matchPageSize ? printer.paperRect(QPrinter::DevicePixel)
                                          : QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
        QSizeF target = points;
        target.scale(area.size(), Qt::KeepAspectRatio);
        const QRectF where(area.topLeft() + QPointF((area.width() - target.width()) / 2, (area.height() - target.height()) / 2),
                           target);
        const QSize pixels = (points * dpi / 72.0).toSize().expandedTo(QSize(1, 1));
        QImage image = document.render(page, pixels);
        if (image.isNull())
            continue;
        painter.drawImage(where, image);
    }
    return painter.end();
}

QCoro::Task<QVariant> PrintService::handle(QString method, QVariant args)
{
    if (method == QLatin1String("printPdf"))
        co_return co_await printPdf(args.toMap());
    if (method == QLatin1String("previewPdf"))
        co_return co_await previewPdf(args.toMap());
    if (method == QLatin1String("sharePdf"))
        co_return co_await sharePdf(args.toMap());
    notImplemented(_channel, method);
}

QCoro::Task<QVariant> PrintService::printPdf(QVariantMap args)
{
    const QString method = QStringLiteral("printPdf");
    const std::unique_ptr<QPdfDocument> doc = _load(method, args);
    const QString printerName = args.value(QStringLiteral("printer")).toString();

    if (printerName == QLatin1String("file")) {
        const QString output = args.value(QStringLiteral("output")).toString();
        if (output.isEmpty() || !QFileInfo(output).isAbsolute())
            badArguments(_channel, method, QStringLiteral("printing to a file needs an absolute output path"));
        if (!QFileInfo(QFileInfo(output).absolutePath()).isDir())
            badArguments(_channel, method, QStringLiteral("no folder for %1").arg(output));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        printer.setDocName(_docName(args));
        if (!render(*doc, printer, true))
            unavailable(_channel, method, QStringLiteral("cannot write %1").arg(output));
        co_return true;
    }
    if (!printerName.isEmpty())
        badArguments(_channel, method, QStringLiteral("unknown printer choice: %1").arg(printerName));

    QPointer<PrintService> self(this);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(_docName(args));
    QPointer<QPrintDialog> dialog = new QPrintDialog(&printer);
    dialog->setMinMax(1, doc->pageCount());
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    openOnMainWindow(dialog);
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return false;
    if (!render(*doc, printer, false))
        unavailable(_channel, method, QStringLiteral("the printer refused the job"));
    co_return true;
}

QCoro::Task<QVariant> PrintService::previewPdf(QVariantMap args)
{
    const QString method = QStringLiteral("previewPdf");
    const std::unique_ptr<QPdfDocument> doc = _load(method, args);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(_docName(args));
    QPointer<QPrintPreviewDialog> dialog = new QPrintPreviewDialog(&printer);
    dialog->setWindowTitle(_docName(args));
    QPdfDocument *document = doc.get();
    connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
            [document](QPrinter *p) { render(*document, *p, false); });
    openOnMainWindow(dialog);
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

QCoro::Task<QVariant> PrintService::sharePdf(QVariantMap args)
{
    const QString method = QStringLiteral("sharePdf");
    const std::unique_ptr<QPdfDocument> doc = _load(method, args); // a PDF only
    const QString src = args.value(QStringLiteral("path")).toString();
    QString name = QFileInfo(_docName(args)).fileName(); // never a path
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    const QString suggested = inDocuments(name);
    const QString filter = QStringLiteral("PDF (*.pdf)");
    const QString dest = co_await askSavePath(name, suggested, filter);
    if (dest.isEmpty())
        co_return false;
    copyFile(_channel, method, src, dest);
    co_return true;
}
