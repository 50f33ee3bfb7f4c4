#include "features/settings/catalog/catalog_sheets.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"

#include <QPointer>

namespace {
const QString kEndpoint = QStringLiteral("catalog_shared");
const QString kArea = QStringLiteral("catalog");

QVariantList plain(const QList<QVariantMap> &rows)
{
    QVariantList out;
    out.reserve(rows.size());
    for (const QVariantMap &m : rows)
        out.append(m);
    return out;
}
} // namespace

CatalogIconsController::CatalogIconsController(QObject *parent) : QObject(parent) {}

QString CatalogIconsController::pathOf(const QVariantMap &icon) { return JsonRead::str(icon, QStringLiteral("path")); }

void CatalogIconsController::load() { runDetached(loadTask(), kArea); }

QCoro::Task<void> CatalogIconsController::loadTask()
{
    QPointer<CatalogIconsController> self(this);
    QVariantList icons;
    try {
        const QVariantMap reply = co_await ApiClient::I().get(kEndpoint);
        icons = plain(JsonRead::listv(reply, QStringLiteral("icons")));
    } catch (const ApiException &) {
        // No icons: the no-icon cell stays.
    }
    if (!self)
        co_return;
    self->m_icons = icons;
    self->m_loading = false;
    emit self->changed();
}

CatalogImportController::CatalogImportController(QObject *parent) : QObject(parent)
{
    m_debounce.setDelay(kDebounceMs);
    connect(&m_debounce, &SearchDebounce::search, this, [this](const QString &text) { runDetached(searchTask(text), kArea); });
}

void CatalogImportController::setDevice(const QVariantMap &device)
{
    m_device = device;
    emit deviceChanged();
}

void CatalogImportController::start() { runDetached(searchTask(QString()), kArea); }

void CatalogImportController::edit(const QString &text) { m_debounce.edit(text); }

void CatalogImportController::stop()
{
    // Applying the text already applied stops the timer and searches nothing.
    m_debounce.submit(m_debounce.applied());
    m_newest.drop();
}

QCoro::Task<void> CatalogImportController::searchTask(QString text)
{
    QPointer<CatalogImportController> self(this);
    const NewestAnswer::Ticket run = m_newest.next();
    QVariantList brands;
    try {
        const QVariantMap query{{QStringLiteral("q"), text.trimmed()}};
        const QVariantMap reply = co_await ApiClient::I().get(kEndpoint, query);
        brands = plain(JsonRead::listv(reply, QStringLiteral("brands")));
    } catch (const ApiException &) {
        // An empty list: the sheet says there are no results.
    }
    if (!self || !self->m_newest.isCurrent(run))
        co_return;
    self->m_brands = brands;
    self->m_answered = true;
    emit self->brandsChanged();
}

void CatalogImportController::setImporting(bool busy, qint64 id)
{
    m_busy = busy;
    m_importing = id;
    emit importingChanged();
}

void CatalogImportController::importBrand(const QVariantMap &brand)
{
    if (m_busy)
        return;
    runDetached(importTask(brand), kArea);
}

QCoro::Task<void> CatalogImportController::importTask(QVariantMap brand)
{
    if (m_busy)
        co_return;
    QPointer<CatalogImportController> self(this);
    setImporting(true, JsonRead::intv(brand, QStringLiteral("sb_id")));
    const QVariantMap body{{QStringLiteral("shared_brand_id"), brand.value(QStringLiteral("sb_id"))},
                           {QStringLiteral("device"), m_device.value(QStringLiteral("d_id"))}};
    bool ok = false;
    try {
        const QVariantMap reply = co_await ApiClient::I().post(kEndpoint, body);
        Toast::I().success(AppTranslations::I().trCount(QStringLiteral("cat.imported"),
                                                        JsonRead::intv(reply, QStringLiteral("models_added"))));
        ok = true;
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
    if (!self)
        co_return;
    self->setImporting(false, 0);
    if (ok)
        emit self->imported();
}
