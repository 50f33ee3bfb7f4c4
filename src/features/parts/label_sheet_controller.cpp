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
#include "domain/catalog/part_record.h"
#include "features/parts/product_label_pdf.h"

#include <QPointer>

#include <algorithm>

namespace {
QString _area() { return QStringLiteral("labels"); }

// Saves the options; what fails is dropped.
QCoro::Task<void> _remember(QVariantMap options)
{
    try {
        const QString endpoint = QStringLiteral("parts_label_settings");
        co_await ApiClient::I().post(endpoint, options);
    } catch (...) {
    }
}
} // namespace

QCoro::Task<void> showLabelSheet(QVariantList parts, QVariantMap labelSettings)
{
    const QString sheet = Sheets::LabelSheet;
    const QVariantMap args{{QStringLiteral("parts"), parts}, {QStringLiteral("labelSettings"), labelSettings}};
    co_await SheetHost::I().showSheet(sheet, args);
}

LabelSheetController::LabelSheetController(QObject *parent) : QObject(parent)
{
    m_options = ProductLabelPdf::options({});
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &LabelSheetController::optionsChanged);
}

void LabelSheetController::setParts(const QVariantList &parts)
{
    m_parts = parts;
    m_counts.clear();
    for (const QVariant &p : parts)
        m_counts.insert(PartRecord::id(p.toMap()), 1);
    emit partsChanged();
    emit countsChanged();
}

void LabelSheetController::setSettings(const QVariantMap &settings)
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
        out.append(QVariantMap{{QStringLiteral("key"), p.key}, {QStringLiteral("label"), label}});
    }
    return out;
}

QVariantList LabelSheetController::rows() const
{
    QVariantList out;
    for (const QVariant &v : m_parts) {
        const QVariantMap part = v.toMap();
        const qint64 id = PartRecord::id(part);
        out.append(QVariantMap{{QStringLiteral("id"), id},
                               {QStringLiteral("name"), PartRecord::name(part)},
                               {QStringLiteral("code"), PartRecord::barcode(part)},
                               {QStringLiteral("count"), count(id)}});
    }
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
    m_options.insert(QStringLiteral("paper"), ProductLabelPdf::paper(key).key);
    emit optionsChanged();
}

void LabelSheetController::setShown(const QString &key, bool on)
{
    if (key != QLatin1String("show_store") && key != QLatin1String("show_price") && key != QLatin1String("show_sku"))
        return;
    m_options.insert(key, on);
    emit optionsChanged();
}

void LabelSheetController::step(qint64 partId, int by)
{
    if (!m_counts.contains(partId))
        return;
    m_counts.insert(partId, std::clamp<qint64>(m_counts.value(partId) + by, 0, kMaxCount));
    emit countsChanged();
}

void LabelSheetController::matchStock()
{
    for (const QVariant &v : m_parts) {
        const QVariantMap part = v.toMap();
        m_counts.insert(PartRecord::id(part), std::clamp<qint64>(PartRecord::quantity(part), 1, kMaxCount));
    }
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
    QPointer<LabelSheetController> self(this);
    setBusy(true);
    QList<ProductLabelPdf::Item> items;
    for (const QVariant &v : std::as_const(m_parts)) {
        const QVariantMap part = v.toMap();
        items.append({part, count(PartRecord::id(part))});
    }
    const QVariantMap options = m_options;
    bool done = false;
    try {
        const QByteArray bytes = co_await ProductLabelPdf::build(items, options);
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
    if (self)
        self->setBusy(false);
    co_return done;
}

void LabelSheetController::print() { runDetached(runTask(false), _area()); }

void LabelSheetController::share() { runDetached(runTask(true), _area()); }
