/*
 * Submits a job to CUPS in one blocking call: it settles the destination, turns the option map
 * into a CUPS option array, and returns either the job id or CUPS's own error text.
 */
#include "runner/print_system.h"

#include <QFile>

#include <cups/cups.h>

namespace {

class CupsPrintSystem : public PrintSystem
{
public:
    Result submit(const PrintJob &job) override
    {
        QByteArray printer = job.printer.toUtf8();
        if (printer.isEmpty()) {
            cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
            if (!dest)
                return {0, QStringLiteral("no default printer")};
            // Deep copy: the name belongs to dest, which is freed on the next line.
            printer = QByteArray(dest->name);
            cupsFreeDests(1, dest);
        }
        int count = 0;
        cups_option_t *options = nullptr;
        // cupsAddOption may move the array, so the returned count and the pointer both carry into
        // the next call.
        for (auto it = job.options.cbegin(); it != job.options.cend(); ++it)
            count = cupsAddOption(it.key().toUtf8().constData(), it.value().toUtf8().constData(), count, &options);
        const QByteArray file = QFile::encodeName(job.file);
        const QByteArray title = job.title.toUtf8();
        const int id = cupsPrintFile(printer.constData(), file.constData(), title.constData(), count, options);
        cupsFreeOptions(count, options);
        if (id <= 0)
            return {0, QString::fromUtf8(cupsLastErrorString())};
        return {id, {}};
    }
};

} // namespace

std::shared_ptr<PrintSystem> makeCupsPrintSystem() { return std::make_shared<CupsPrintSystem>(); }
