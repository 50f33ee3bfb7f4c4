/*
 * Keeps a working copy of the label options and a label count per item id, and turns both into a
 * document that is printed or shared. New items reset the counts and new settings reset the
 * options; the chips and steppers then change only these copies. Rows and total are computed from
 * them on each read, so a change needs only its signal. Printing and sharing go through one task,
 * which copies items and options before its first wait, so later changes in the sheet don't reach
 * a document being made.
 */
#include "features/parts/label_sheet_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/sheet_names.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/file_export.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/parts/product_label_pdf.h"

#include <QPointer>

#include <algorithm>

namespace {
QString _area() { return QStringLiteral("labels"); }

// Saves the options; what fails is dropped.
QCoro::Task<void> _remember(LabelSettings options)
{
    // Runs detached, so the catch takes every exception: a failed post must not disturb the
    // printing that started it.
    try {
        const QString endpoint = QStringLiteral("parts_label_settings");
        co_await ApiClient::I().post(endpoint, options.toJson());
    } catch (...) {
    }
}
} // namespace

QCoro::Task<void> showLabelSheet(QList<Part> parts, LabelSettings labelSettings)
{
    const QString sheet = Sheets::LabelSheet;
    QVariantList list;
    for (const Part &p : parts)
        list.append(QVariant::fromValue(p));
    const QVariantMap args{{QStringLiteral("parts"), list}, {QStringLiteral("labelSettings"), QVariant::fromValue(labelSettings)}};
    co_await SheetHost::I().showSheet(sheet, args);
}

LabelSheetController::LabelSheetController(QObject *parent) : QObject(parent)
{
    m_options = ProductLabelPdf::options(LabelSettings());
    // papers() translates its labels on each read and notifies through optionsChanged, so this
    // signal is enough to bring the chips into the new language.
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &LabelSheetController::optionsChanged);
}

void LabelSheetController::setParts(const QList<Part> &parts)
{
    m_parts = parts;
    // total() sums the hash itself, so counts left from earlier items would still be added.
    m_counts.clear();
    for (const Part &p : parts)
        m_counts.insert(p.id, 1);
    // The rows property notifies on countsChanged, not on partsChanged, so a new list needs both
    // signals.
    emit partsChanged();
    emit countsChanged();
}

QVariantList LabelSheetController::partsList() const
{
    QVariantList out;
    for (const Part &p : m_parts)
        out.append(QVariant::fromValue(p));
    return out;
}

void LabelSheetController::setPartsList(const QVariantList &parts)
{
    QList<Part> typed;
    for (const QVariant &v : parts)
        typed.append(v.value<Part>());
    setParts(typed);
}

void LabelSheetController::setSettings(const LabelSettings &settings)
{
    m_settings = settings;
    m_options = ProductLabelPdf::options(settings);
    emit optionsChanged();
}

QVariantList LabelSheetController::papers() const
{
    QVariantList out;
    for (const ProductLabelPdf::Paper &p : ProductLabelPdf::papers()) {
        QString label;
        if (p.a4)
            label = AppTranslations::I().tr(QStringLiteral("labels.paper_a4"));
        else if (p.key.startsWith(QLatin1String("roll_")))
            label = AppTranslations::I().tr(QStringLiteral("labels.paper_") + p.key);
        else
            label = AppTranslations::I().trParams(QStringLiteral("labels.paper_label"),
                                                  {{QStringLiteral("w"), QString::number(p.widthMm)},
                                                   {QStringLiteral("h"), QString::number(p.heightMm)}});
        out.append(QVariant::fromValue(LabelPaperChip{p.key, label}));
    }
    return out;
}

QVariantList LabelSheetController::rows() const
{
    QVariantList out;
    for (const Part &part : m_parts)
        out.append(QVariant::fromValue(LabelLine{part.id, part.name, part.barcode, count(part.id)}));
    return out;
}

qint64 LabelSheetController::total() const
{
    qint64 sum = 0;
    for (qint64 c : m_counts)
        sum += c;
    return sum;
}

void LabelSheetController::setPaper(const QString &key)
{
    m_options.paper = ProductLabelPdf::paper(key).key;
    emit optionsChanged();
}

void LabelSheetController::setShown(const QString &key, bool on)
{
    if (!m_options.setShown(key, on))
        return;
    emit optionsChanged();
}

void LabelSheetController::step(qint64 partId, int by)
{
    // Without this check an unknown id would get an entry and add to total() with no row showing
    // it.
    if (!m_counts.contains(partId))
        return;
    // With a count of 1, a step of -3 gives -2 and is held at 0; 498 plus 5 is held at 500. An
    // item at 0 keeps its row.
    m_counts.insert(partId, std::clamp<qint64>(m_counts.value(partId) + by, 0, kMaxCount));
    emit countsChanged();
}

void LabelSheetController::matchStock()
{
    // The lower bound is 1 here, unlike in step(): a stock of 0 or less still gives one label, and
    // a stock of 1200 gives 500.
    for (const Part &part : m_parts)
        m_counts.insert(part.id, std::clamp<qint64>(part.quantity, 1, kMaxCount));
    emit countsChanged();
}

void LabelSheetController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<bool> LabelSheetController::runTask(bool share)
{
    if (m_busy || total() == 0)
        co_return false;
    // The controller may be destroyed during the waits below, so they are followed only by locals
    // and this guard.
    QPointer<LabelSheetController> self(this);
    setBusy(true);
    QList<ProductLabelPdf::Item> items;
    for (const Part &part : std::as_const(m_parts))
        items.append({part, count(part.id)});
    const LabelSettings options = m_options;
    bool done = false;
    try {
        const QByteArray bytes = co_await ProductLabelPdf::build(items, options);
        // Posted once the document is made and before it is handed over, so the options are sent
        // even if printing then fails.
        if (SessionService::I().role() == QLatin1String("admin"))
            runDetached(_remember(options), _area());
        const QString name = QStringLiteral("morvelta_labels");
        if (share)
            co_await FileExport::share(bytes, name + QStringLiteral(".pdf"), QStringLiteral("application/pdf"));
        else
            co_await FileExport::print(bytes, name + QStringLiteral(".pdf"), name);
        done = true;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    // Reached after success and failure alike, so busy is lifted either way.
    if (self)
        self->setBusy(false);
    co_return done;
}

void LabelSheetController::print() { runDetached(runTask(false), _area()); }

void LabelSheetController::share() { runDetached(runTask(true), _area()); }
