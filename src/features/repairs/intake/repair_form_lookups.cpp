// The repair form's client and device steps as QML reaches them: the typed search, the picks
// and the quick adds, handed to RepairFormClient and RepairFormDevice.
#include "features/repairs/intake/repair_form_controller.h"
#include "features/repairs/intake/repair_form_shared.h"

#include "features/repairs/intake/quick_name.h"
#include "domain/repairs/repair_lookups.h"

#include "core/api/api_exception.h"
#include "core/utils/detached.h"
#include "core/widgets/toast.h"

using namespace RepairFormShared;

// --- client ------------------------------------------------------------------------------------

void RepairFormController::onClientQuery(const QString &text)
{
    // The typed text is kept as a field as well as searched for, because startNewClient() later
    // reads it from there.
    setText(QStringLiteral("clientQuery"), text);
    m_clientPart.search(text);
}

void RepairFormController::pickClient(const QVariant &row)
{
    const std::optional<IntakeClient> picked = _rowArg<IntakeClient>(row);
    // A value that does not convert to a client changes nothing, so the current client and its
    // error message stay.
    if (!picked)
        return;
    setClient(picked);
    removeError(QStringLiteral("client"));
}

void RepairFormController::startNewClient()
{
    const QString q = text(QStringLiteral("clientQuery")).trimmed();
    // Saves typing the search text twice: a query that looks like a phone number fills the phone
    // field, any other fills the name. An empty or blank query leaves both fields as they were.
    if (!q.isEmpty())
        setText(looksLikePhone(q) ? QStringLiteral("clientPhone") : QStringLiteral("clientName"), q);
    m_clientPart.startNew();
}

// --- device, brand, model, lists ------------------------------------------------------------

QCoro::Task<void> RepairFormController::quickAddList(QString list)
{
    QPointer<RepairFormController> self(this);
    // Any list name other than "fault" is handled as accessories, both for the prompt and for the
    // list it is added to.
    const bool fault = list == QLatin1String("fault");
    const std::optional<QString> name =
        co_await askQuickName(_tr(fault ? QStringLiteral("repair_form.qa_fault") : QStringLiteral("repair_form.qa_accessory")));
    // No name means there is nothing to add; the form or its lookups may also have gone while the
    // prompt was open.
    if (!name || !self || !m_lookups)
        co_return;
    try {
        QPointer<RepairLookups> lookups = m_lookups;
        const QString stored = co_await lookups->addListItem(fault ? QStringLiteral("fault") : QStringLiteral("accessory"), *name);
        if (!self)
            co_return;
        if (fault) {
            // The text returned by the lookups is used, not the one typed. A fault type replaces
            // the current one, while an accessory joins the others.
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

// Called from QML, which does not await the coroutine, so it runs detached under kArea. The same
// holds for brands and the quick adds below.
void RepairFormController::chooseDevice(const QVariant &row)
{
    if (const auto d = _rowArg<RepairDevice>(row))
        runDetached(pickDevice(*d), kArea);
}

void RepairFormController::chooseBrand(const QVariant &row)
{
    if (const auto b = _rowArg<RepairBrand>(row))
        runDetached(pickBrand(*b, std::nullopt), kArea);
}

void RepairFormController::chooseModel(const QVariant &row)
{
    // Picking a model fetches nothing, so it runs directly and is finished on return.
    if (const auto m = _rowArg<RepairModel>(row))
        pickModel(*m);
}

void RepairFormController::addDevice() { runDetached(quickAddDevice(), kArea); }
// RepairFormDevice prompts for the name when the one given for a brand or model is blank, and
// trims it otherwise.
void RepairFormController::addBrand(const QString &name) { runDetached(quickAddBrand(name), kArea); }
void RepairFormController::addModel(const QString &name) { runDetached(quickAddModel(name), kArea); }
void RepairFormController::addListItem(const QString &list) { runDetached(quickAddList(list), kArea); }
