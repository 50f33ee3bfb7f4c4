// The repair form's lookups: the client search and warranty check, the device, brand and model
// lists and their quick adds.
#include "features/repairs/intake/repair_form_controller.h"
#include "features/repairs/intake/repair_form_shared.h"

#include "features/repairs/intake/quick_name.h"
#include "domain/repairs/repair_lookups.h"
#include "domain/repairs/repair_statuses.h"
#include "features/repairs/widgets/repair_photo.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_table.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/bounded.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/min_wait.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

using namespace RepairFormShared;

// --- client ------------------------------------------------------------------------------------

void RepairFormController::onClientQuery(const QString &text)
{
    setText(QStringLiteral("clientQuery"), text);
    m_searchTimer.stop();
    if (text.trimmed().isEmpty()) {
        m_search.drop();
        m_clientResults.clear();
        m_searching = false;
        emit searchChanged();
        return;
    }
    m_pendingQuery = text;
    m_searching = true;
    emit searchChanged();
    m_searchTimer.start();
}

QCoro::Task<void> RepairFormController::runSearch(QString q)
{
    QPointer<RepairFormController> self(this);
    const NewestAnswer::Ticket run = m_search.next();
    QPointer<RepairLookups> lookups = m_lookups;
    if (lookups) {
        try {
            const QList<QVariantMap> rows = co_await lookups->customers(q.trimmed());
            if (self && m_search.isCurrent(run)) {
                m_clientResults = rows;
                emit searchChanged();
            }
        } catch (const ApiException &) {
            // a failed search keeps the last results
        }
    }
    if (self && m_search.isCurrent(run)) {
        m_searching = false;
        emit searchChanged();
    }
}

void RepairFormController::pickClient(const QVariant &row)
{
    const std::optional<QVariantMap> map = _mapArg(row);
    if (!map)
        return;
    setClient(map);
    removeError(QStringLiteral("client"));
}

void RepairFormController::startNewClient()
{
    const QString q = text(QStringLiteral("clientQuery")).trimmed();
    if (!q.isEmpty())
        setText(looksLikePhone(q) ? QStringLiteral("clientPhone") : QStringLiteral("clientName"), q);
    m_newClient = true;
    setClient(std::nullopt);
}

QCoro::Task<void> RepairFormController::checkWarranty()
{
    QPointer<RepairFormController> self(this);
    const NewestAnswer::Ticket run = m_warrantyAnswer.next();
    const bool had = !m_warrantyHits.isEmpty() || m_warrantyOf;
    m_warrantyHits.clear();
    m_warrantyOf.reset();
    if (had)
        emit warrantyChanged();
    const qint64 cId = _id(m_client, "c_id");
    if (m_id || cId <= 0 || !SessionService::I().warrantyOn())
        co_return;
    try {
        const QVariantMap query{{QStringLiteral("client"), cId}};
        const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("repairs_warranty_check"), query);
        if (!self || !m_warrantyAnswer.isCurrent(run) || _id(m_client, "c_id") != cId)
            co_return;
        m_warrantyHits = JsonRead::listv(answer, QStringLiteral("items"));
        emit warrantyChanged();
    } catch (const ApiException &) {
        // silent: the box just stays away
    }
}

// --- device, brand, model ---------------------------------------------------------------------

QCoro::Task<void> RepairFormController::pickDevice(QVariantMap row)
{
    if (m_device && _id(m_device, "d_id") == JsonRead::intv(row, QStringLiteral("d_id")))
        co_return;
    m_device = row;
    m_brand.reset();
    m_model.reset();
    m_brands.clear(); // the lists shown always belong to the current choice
    m_models.clear();
    m_modelsAnswer.drop();
    emit deviceChanged();
    removeError(QStringLiteral("device"));
    co_await loadBrands(std::nullopt, std::nullopt);
}

QCoro::Task<void> RepairFormController::loadBrands(std::optional<qint64> selectId, std::optional<qint64> modelId)
{
    if (!m_device)
        co_return;
    QPointer<RepairFormController> self(this);
    QPointer<RepairLookups> lookups = m_lookups;
    if (!lookups)
        co_return;
    const NewestAnswer::Ticket run = m_brandsAnswer.next();
    m_brandsLoading = true;
    emit deviceChanged();
    try {
        const QList<QVariantMap> rows = co_await lookups->brands(_id(m_device, "d_id"));
        if (!self || !m_brandsAnswer.isCurrent(run))
            co_return;
        m_brands = rows;
        m_brandsLoading = false;
        emit deviceChanged();
        if (selectId) {
            if (const auto found = _rowWithId(rows, "b_id", *selectId))
                co_await pickBrand(*found, modelId);
        } else if (rows.size() == 1) {
            co_await pickBrand(rows.first(), std::nullopt);
        }
    } catch (const ApiException &e) {
        if (!self || !m_brandsAnswer.isCurrent(run))
            co_return;
        Toast::I().error(e);
    }
    if (self && m_brandsAnswer.isCurrent(run) && m_brandsLoading) {
        m_brandsLoading = false;
        emit deviceChanged();
    }
}

QCoro::Task<void> RepairFormController::pickBrand(QVariantMap row, std::optional<qint64> modelId)
{
    QPointer<RepairFormController> self(this);
    QPointer<RepairLookups> lookups = m_lookups;
    m_brand = row;
    m_model.reset();
    m_models.clear();
    const NewestAnswer::Ticket run = m_modelsAnswer.next();
    m_modelsLoading = true;
    emit deviceChanged();
    removeError(QStringLiteral("brand"));
    if (!lookups)
        co_return;
    QList<QVariantMap> rows;
    try {
        rows = co_await lookups->models(JsonRead::intv(row, QStringLiteral("b_id")));
    } catch (const ApiException &) {
        rows.clear(); // no models shown, no message
    }
    if (!self || !m_modelsAnswer.isCurrent(run))
        co_return;
    m_models = rows;
    if (modelId)
        m_model = _rowWithId(rows, "m_id", *modelId);
    m_modelsLoading = false;
    emit deviceChanged();
}

std::optional<QVariantMap> RepairFormController::pickModel(const QVariantMap &row)
{
    if (m_model && _id(m_model, "m_id") == JsonRead::intv(row, QStringLiteral("m_id")))
        m_model.reset();
    else
        m_model = row;
    emit deviceChanged();
    return m_model;
}

QCoro::Task<void> RepairFormController::quickAddDevice()
{
    QPointer<RepairFormController> self(this);
    const std::optional<QString> name = co_await askQuickName(_tr(QStringLiteral("repair_form.qa_device")));
    if (!name || !self || !m_lookups)
        co_return;
    try {
        QPointer<RepairLookups> lookups = m_lookups;
        const QVariantMap entry = co_await lookups->addDevice(*name);
        if (!self)
            co_return;
        co_await pickDevice(entry);
        Toast::I().success(_tr(QStringLiteral("repair_form.qa_added")));
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
}

QCoro::Task<void> RepairFormController::quickAddBrand(QString given)
{
    if (!m_device)
        co_return;
    QPointer<RepairFormController> self(this);
    const qint64 deviceId = _id(m_device, "d_id");
    std::optional<QString> name = given.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(given.trimmed());
    if (!name)
        name = co_await askQuickName(_tr(QStringLiteral("repair_form.qa_brand")), JsonRead::str(*m_device, QStringLiteral("d_name")));
    if (!name || !self || !m_lookups || _id(m_device, "d_id") != deviceId)
        co_return;
    try {
        QPointer<RepairLookups> lookups = m_lookups;
        const QVariantMap entry = co_await lookups->addBrand(deviceId, *name);
        if (!lookups)
            co_return;
        const QList<QVariantMap> rows = co_await lookups->brands(deviceId);
        if (!self || _id(m_device, "d_id") != deviceId)
            co_return;
        m_brands = rows;
        m_brandsAnswer.drop();
        m_brandsLoading = false;
        emit deviceChanged();
        co_await pickBrand(entry, std::nullopt);
        Toast::I().success(_tr(QStringLiteral("repair_form.qa_added")));
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
}

QCoro::Task<void> RepairFormController::quickAddModel(QString given)
{
    if (!m_device || !m_brand)
        co_return;
    QPointer<RepairFormController> self(this);
    const qint64 deviceId = _id(m_device, "d_id");
    const qint64 brandId = _id(m_brand, "b_id");
    std::optional<QString> name = given.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(given.trimmed());
    if (!name)
        name = co_await askQuickName(_tr(QStringLiteral("repair_form.qa_model")), JsonRead::str(*m_brand, QStringLiteral("b_name")));
    if (!name || !self || !m_lookups || _id(m_brand, "b_id") != brandId)
        co_return;
    try {
        QPointer<RepairLookups> lookups = m_lookups;
        const QVariantMap entry = co_await lookups->addModel(deviceId, brandId, *name);
        if (!lookups)
            co_return;
        const QList<QVariantMap> rows = co_await lookups->models(brandId);
        if (!self || _id(m_brand, "b_id") != brandId)
            co_return;
        m_models = rows;
        m_modelsAnswer.drop();
        m_modelsLoading = false;
        m_model = entry;
        emit deviceChanged();
        Toast::I().success(_tr(QStringLiteral("repair_form.qa_added")));
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
}

QCoro::Task<void> RepairFormController::quickAddList(QString list)
{
    QPointer<RepairFormController> self(this);
    const bool fault = list == QLatin1String("fault");
    const std::optional<QString> name =
        co_await askQuickName(_tr(fault ? QStringLiteral("repair_form.qa_fault") : QStringLiteral("repair_form.qa_accessory")));
    if (!name || !self || !m_lookups)
        co_return;
    try {
        QPointer<RepairLookups> lookups = m_lookups;
        const QString stored = co_await lookups->addListItem(fault ? QStringLiteral("fault") : QStringLiteral("accessory"), *name);
        if (!self)
            co_return;
        if (fault) {
            setFaultType(stored);
        } else if (!m_extras.contains(stored)) {
            m_extras.append(stored);
            emit fieldsChanged();
        }
        Toast::I().success(_tr(QStringLiteral("repair_form.qa_added")));
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
}

void RepairFormController::chooseDevice(const QVariant &row)
{
    if (const auto m = _mapArg(row))
        runDetached(pickDevice(*m), kArea);
}

void RepairFormController::chooseBrand(const QVariant &row)
{
    if (const auto m = _mapArg(row))
        runDetached(pickBrand(*m, std::nullopt), kArea);
}

void RepairFormController::chooseModel(const QVariant &row)
{
    if (const auto m = _mapArg(row))
        pickModel(*m);
}

void RepairFormController::addDevice() { runDetached(quickAddDevice(), kArea); }
void RepairFormController::addBrand(const QString &name) { runDetached(quickAddBrand(name), kArea); }
void RepairFormController::addModel(const QString &name) { runDetached(quickAddModel(name), kArea); }
void RepairFormController::addListItem(const QString &list) { runDetached(quickAddList(list), kArea); }
