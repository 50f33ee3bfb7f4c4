// Channel "morvelta/print": PDF files to the printer, the print preview and a saved copy.
// An unknown method fails with "not_implemented"; a missing path, a file that is not a
// readable PDF or a bad printer choice fails with "bad_arguments".
//
//   printPdf   {path, name}                -> true when the job was handed to the print
//                                             system (the file as it is, its first page's
//                                             size as the paper), false when the user
//                                             cancelled the print dialog; "unavailable"
//                                             when the print system refused the job
//              {path, name, printer: "file", output}
//                                          -> true: copies the PDF to the file `output`
//                                             without a dialog ("unavailable" when it cannot
//                                             write)
//   previewPdf {path, name}                -> the print preview; true when printed from it,
//                                             false when closed
//   sharePdf   {path, name}                -> saves a copy where the user chooses; true when
//                                             saved, false when cancelled
// The name is made one line without control or direction characters, at most 120 bytes.
#include "runner/print_service.h"

#include "core/platform/channels.h"
#include "core/utils/file_export.h"
#include "runner/service_support.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QThread>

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

// The job's name as every print path hands it on (dialog, print system, preview, saved copy):
// one clean line, whatever the caller passed.
QString _docName(const QVariantMap &args)
{
    const QString name = FileExport::safeJobName(args.value(QStringLiteral("name")).toString());
    if (!name.isEmpty())
        return name;
    return FileExport::safeJobName(QFileInfo(args.value(QStringLiteral("path")).toString()).completeBaseName());
}

PrintService::PrintChoice &_choice()
{
    static PrintService::PrintChoice choice;
    return choice;
}

QString _points(qreal points)
{
    QString text = QString::number(points, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString _sides(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexLongSide:
        return QStringLiteral("two-sided-long-edge");
    case QPrinter::DuplexShortSide:
        return QStringLiteral("two-sided-short-edge");
    case QPrinter::DuplexNone:
        return QStringLiteral("one-sided");
    case QPrinter::DuplexAuto:
        break;
    }
    return {};
}
} // namespace

PrintService::PrintService(QObject *parent) : PrintService(makeCupsPrintSystem(), parent) {}

PrintService::PrintService(std::shared_ptr<PrintSystem> system, QObject *parent)
    : QObject(parent), m_system(std::move(system))
{
}

void PrintService::setPrintChoice(PrintChoice choice) { _choice() = std::move(choice); }

QString PrintService::mediaFor(const QSizeF &points)
{
    const QPageSize standard(points, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    if (standard.isValid() && standard.id() != QPageSize::Custom)
        return standard.key();
    // In points (the unit of a custom size without one): exactly the page's size.
    return QStringLiteral("Custom.%1x%2").arg(_points(points.width()), _points(points.height()));
}

PrintJob PrintService::jobFor(const QPdfDocument &document, const QPrinter &printer, const QString &file,
                              const QString &title)
{
    PrintJob job;
    job.printer = printer.printerName();
    job.file = file;
    job.title = title;
    job.options.insert(QStringLiteral("media"), mediaFor(document.pagePointSize(0)));
    const int copies = std::max(1, printer.copyCount());
    job.options.insert(QStringLiteral("copies"), QString::number(copies));
    if (copies > 1)
        job.options.insert(QStringLiteral("multiple-document-handling"),
                           printer.collateCopies() ? QStringLiteral("separate-documents-collated-copies")
                                                   : QStringLiteral("separate-documents-uncollated-copies"));
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const int last = std::max(printer.fromPage(), printer.toPage());
        job.options.insert(QStringLiteral("page-ranges"), QStringLiteral("%1-%2").arg(printer.fromPage()).arg(last));
    }
    const QString sides = _sides(printer.duplex());
    if (!sides.isEmpty())
        job.options.insert(QStringLiteral("sides"), sides);
    return job;
}

bool PrintService::render(QPdfDocument &document, QPrinter &printer)
{
    const int count = document.pageCount();
    int first = 0;
    int last = count - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, count - 1);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, count - 1);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int dpi = std::min(printer.resolution(), MaxRenderDpi);
    for (int page = first; page <= last; ++page) {
        const QSizeF points = document.pagePointSize(page);
        if (page > first)
            printer.newPage();
        // The area to fill, in the painter's (device pixel) coordinates.
        const QRectF area(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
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
        copyFile(_channel, method, args.value(QStringLiteral("path")).toString(), output);
        co_return true;
    }
    if (!printerName.isEmpty())
        badArguments(_channel, method, QStringLiteral("unknown printer choice: %1").arg(printerName));

    QPointer<PrintService> self(this);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(_docName(args));
    bool accepted = false;
    QString destination;
    if (_choice()) {
        const std::optional<QString> chosen = _choice()(printer);
        accepted = chosen.has_value();
        destination = chosen.value_or(QString());
    } else {
        QPointer<QPrintDialog> dialog = new QPrintDialog(&printer);
        dialog->setMinMax(1, doc->pageCount());
        dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
        openOnMainWindow(dialog);
        const int result = co_await qCoro(dialog.data(), &QDialog::finished);
        if (dialog)
            dialog->deleteLater();
        accepted = result == QDialog::Accepted;
    }
    if (!self || !accepted)
        co_return false;
    const QString path = args.value(QStringLiteral("path")).toString();
    // "Print to file" in the dialog: the PDF itself is the printed file.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        copyFile(_channel, method, path, printer.outputFileName());
        co_return true;
    }
    PrintJob job = jobFor(*doc, printer, path, _docName(args));
    if (!destination.isEmpty())
        job.printer = destination;
    co_return co_await submit(job);
}

QCoro::Task<QVariant> PrintService::submit(PrintJob job)
{
    // The print server may take its time: the job is handed over on a thread of its own,
    // whose answer comes back to this thread.
    Pending answer;
    QPointer<Pending> target(&answer);
    std::shared_ptr<PrintSystem> system = m_system;
    QThread *worker = QThread::create([system, job, target] {
        const PrintSystem::Result result = system->submit(job);
        QMetaObject::invokeMethod(
            target.data(),
            [target, result] {
                if (!target)
                    return;
                if (result.job > 0)
                    target->resolve(true);
                else
                    target->reject(PlatformException(
                        ChannelCodes::Unavailable,
                        QStringLiteral("%1.printPdf: the print system refused the job: %2").arg(_channel, result.error)));
            },
            Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    co_return co_await wait(target);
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
            [document](QPrinter *p) { render(*document, *p); });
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
    const QString filter = saveFilter(suggested);
    const QString dest = co_await askSavePath(name, suggested, filter);
    if (dest.isEmpty())
        co_return false;
    copyFile(_channel, method, src, dest);
    co_return true;
}
