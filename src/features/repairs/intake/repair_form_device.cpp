/*
 * Runs a three-level choice in which picking one level empties the levels below and then fetches
 * the next list. pickDevice() leads into loadBrands(), which can lead into pickBrand() for the
 * models. Each fetch takes a ticket from its NewestAnswer first, and the rows are stored only if
 * that ticket is still current after the wait. The quick adds store a new entry, then select it.
 * Since the object can be destroyed at any co_await, members are touched afterwards only once a
 * QPointer to it has been checked.
 */
#include "features/repairs/intake/repair_form_device.h"
#include "features/repairs/intake/repair_form_shared.h"

#include "features/repairs/intake/quick_name.h"
#include "domain/repairs/repair_lookups.h"

#include "core/api/api_exception.h"
#include "core/widgets/toast.h"

using namespace RepairFormShared;

// Leaves brand, model, lists and running requests as they are and starts no fetch, unlike
// pickDevice(). A caller that wants the brands calls loadBrands() next, as restoreDraft() does
// with the stored ids.
void RepairFormDevice::setDevice(const RepairDevice &row)
{
    m_device = row;
    emit changed();
}

void RepairFormDevice::clear()
{
    m_device.reset();
    m_brand.reset();
    m_model.reset();
    m_brands.clear();
    m_models.clear();
    // Requests may still be running here. Dropping both tickets makes their late rows fail the
    // isCurrent() check instead of filling the emptied lists.
    m_brandsAnswer.drop();
    m_modelsAnswer.drop();
    m_brandsLoading = m_modelsLoading = false;
    emit changed();
}

QCoro::Task<void> RepairFormDevice::pickDevice(RepairDevice row)
{
    if (m_device && m_device->id == row.id)
        co_return;
    m_device = row;
    m_brand.reset();
    m_model.reset();
    m_brands.clear(); // the lists shown always belong to the current choice
    m_models.clear();
    // Models requested for the previous device's brand would otherwise still arrive and be stored
    // under the new device. The brand ticket needs no drop, because loadBrands() takes a new one.
    m_modelsAnswer.drop();
    emit changed();
    emit chosen(QStringLiteral("device"));
    co_await loadBrands(std::nullopt, std::nullopt);
}

QCoro::Task<void> RepairFormDevice::loadBrands(std::optional<qint64> selectId, std::optional<qint64> modelId)
{
    if (!m_device)
        co_return;
    QPointer<RepairFormDevice> self(this);
    QPointer<RepairLookups> lookups = m_lookups;
    if (!lookups)
        co_return;
    const NewestAnswer::Ticket run = m_brandsAnswer.next();
    m_brandsLoading = true;
    emit changed();
    try {
        const QList<RepairBrand> rows = co_await lookups->brands(m_device->id);
        // Two ways to be outdated: the form is gone, or a later loadBrands(), clear() or
        // quickAddBrand() has taken over. The newer run then owns the loading flag, so this one
        // leaves without touching it.
        if (!self || !m_brandsAnswer.isCurrent(run))
            co_return;
        m_brands = rows;
        m_brandsLoading = false;
        emit changed();
        // With selectId given, the single-brand shortcut is skipped even if the id is not found.
        // One brand with id 7 and selectId -1 therefore leaves the brand empty, while the same
        // list with no selectId picks 7.
        if (selectId) {
            if (const auto found = rowWithId(rows, *selectId))
                co_await pickBrand(*found, modelId);
        } else if (rows.size() == 1) {
            co_await pickBrand(rows.first(), std::nullopt);
        }
    } catch (const ApiException &e) {
        if (!self || !m_brandsAnswer.isCurrent(run))
            co_return;
        Toast::I().error(e);
    }
    // Reached with the flag still set only when the request failed, since the success path cleared
    // it before picking a brand. The object is checked again because pickBrand() waits too.
    if (self && m_brandsAnswer.isCurrent(run) && m_brandsLoading) {
        m_brandsLoading = false;
        emit changed();
    }
}

QCoro::Task<void> RepairFormDevice::pickBrand(RepairBrand row, std::optional<qint64> modelId)
{
    QPointer<RepairFormDevice> self(this);
    QPointer<RepairLookups> lookups = m_lookups;
    m_brand = row;
    m_model.reset();
    m_models.clear();
    // Taking a ticket before the request outdates the models of a brand picked a moment earlier,
    // so with two quick picks only the second one's rows are stored, whichever answer comes first.
    const NewestAnswer::Ticket run = m_modelsAnswer.next();
    m_modelsLoading = true;
    emit changed();
    emit chosen(QStringLiteral("brand"));
    if (!lookups)
        co_return;
    QList<RepairModel> rows;
    try {
        rows = co_await lookups->models(row.id);
    } catch (const ApiException &) {
        rows.clear(); // no models shown, no message
    }
    if (!self || !m_modelsAnswer.isCurrent(run))
        co_return;
    m_models = rows;
    // A modelId that is not among the brand's rows leaves the model empty.
    if (modelId)
        m_model = rowWithId(rows, *modelId);
    m_modelsLoading = false;
    emit changed();
}

std::optional<RepairModel> RepairFormDevice::pickModel(const RepairModel &row)
{
    // Picking works as a toggle: with model 5 chosen, picking 5 again empties the choice and
    // returns nothing, while picking 6 replaces it.
    if (m_model && m_model->id == row.id)
        m_model.reset();
    else
        m_model = row;
    emit changed();
    return m_model;
}

QCoro::Task<void> RepairFormDevice::quickAddDevice()
{
    QPointer<RepairFormDevice> self(this);
    const std::optional<QString> name = co_await askQuickName(_tr(QStringLiteral("repair_form.qa_device")));
    if (!name || !self || !m_lookups)
        co_return;
    try {
        QPointer<RepairLookups> lookups = m_lookups;
        const RepairDevice entry = co_await lookups->addDevice(*name);
        if (!self)
            co_return;
        // Waits for the new device's brands as well, so the success message comes after the list
        // has been fetched or its error shown.
        co_await pickDevice(entry);
        Toast::I().success(_tr(QStringLiteral("repair_form.qa_added")));
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
}

QCoro::Task<void> RepairFormDevice::quickAddBrand(QString given)
{
    if (!m_device)
        co_return;
    QPointer<RepairFormDevice> self(this);
    // Kept by value because the user can change device during the waits below. Comparing with it
    // later tells whether the new brand still belongs to the form's choice.
    const qint64 deviceId = m_device->id;
    std::optional<QString> name = given.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(given.trimmed());
    if (!name)
        name = co_await askQuickName(_tr(QStringLiteral("repair_form.qa_brand")), m_device->name);
    if (!name || !self || !m_lookups || _id(m_device) != deviceId)
        co_return;
    try {
        QPointer<RepairLookups> lookups = m_lookups;
        const RepairBrand entry = co_await lookups->addBrand(deviceId, *name);
        if (!lookups)
            co_return;
        const QList<RepairBrand> rows = co_await lookups->brands(deviceId);
        if (!self || _id(m_device) != deviceId)
            co_return;
        m_brands = rows;
        // A loadBrands() still running may hold rows from before the add. Its ticket is dropped so
        // it cannot overwrite this list, and as it will then no longer clear the loading flag,
        // that is done here.
        m_brandsAnswer.drop();
        m_brandsLoading = false;
        emit changed();
        co_await pickBrand(entry, std::nullopt);
        Toast::I().success(_tr(QStringLiteral("repair_form.qa_added")));
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
}

QCoro::Task<void> RepairFormDevice::quickAddModel(QString given)
{
    if (!m_device || !m_brand)
        co_return;
    QPointer<RepairFormDevice> self(this);
    const qint64 deviceId = m_device->id;
    const qint64 brandId = m_brand->id;
    std::optional<QString> name = given.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(given.trimmed());
    if (!name)
        name = co_await askQuickName(_tr(QStringLiteral("repair_form.qa_model")), m_brand->name);
    // The name prompt may have stayed open while another brand was picked; the add is then
    // abandoned before anything is sent.
    if (!name || !self || !m_lookups || _id(m_brand) != brandId)
        co_return;
    try {
        QPointer<RepairLookups> lookups = m_lookups;
        const RepairModel entry = co_await lookups->addModel(deviceId, brandId, *name);
        if (!lookups)
            co_return;
        const QList<RepairModel> rows = co_await lookups->models(brandId);
        if (!self || _id(m_brand) != brandId)
            co_return;
        m_models = rows;
        // Same rule as for brands: an older models request must not replace the list that contains
        // the new entry, nor reset the model chosen below.
        m_modelsAnswer.drop();
        m_modelsLoading = false;
        m_model = entry;
        emit changed();
        Toast::I().success(_tr(QStringLiteral("repair_form.qa_added")));
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
}
