/*
 * Saves a customer from the form's fields and opens the sheet that holds the form. save() runs
 * saveTask() detached and emits saved() with the resulting id; saveTask() checks the fields, posts
 * them to the add or edit endpoint and reports the outcome as a toast. showCustomerForm() awaits
 * the sheet and turns its result back into an optional id.
 */
#include "features/customers/customer_form.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/nav/sheet_names.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "domain/customers/customer_record.h"

#include <QPointer>

CustomerFormController::CustomerFormController(QObject *parent) : QObject(parent) {}

// Keeps the whole record besides the three editable texts, because an edit sends and returns its
// id. fieldsChanged is emitted before initialChanged.
void CustomerFormController::setInitial(const Customer &initial)
{
    m_initial = initial;
    setFields(initial.name, initial.phone, initial.address);
    emit initialChanged();
}

void CustomerFormController::setFields(const QString &name, const QString &phone, const QString &address)
{
    m_name = name;
    m_phone = phone;
    m_address = address;
    emit fieldsChanged();
}

void CustomerFormController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

// Completes with the customer's id, or with nothing when a save is already running, a check fails
// or the request fails.
QCoro::Task<std::optional<qint64>> CustomerFormController::saveTask()
{
    if (m_busy)
        co_return std::nullopt;
    const CustomerFormErrors keys = CustomerFormErrors::check(m_name, m_phone);
    // The check yields translation keys; an empty key stays empty, since isEmpty() below decides
    // whether the form may be sent.
    const auto tr = [](const QString &key) { return key.isEmpty() ? QString() : AppTranslations::I().tr(key); };
    CustomerFormErrors errors;
    errors.name = tr(keys.name);
    errors.phone = tr(keys.phone);
    m_errors = errors;
    // Emitted for a passing check too, which clears the messages of an earlier attempt.
    emit errorsChanged();
    if (!errors.isEmpty())
        co_return std::nullopt;

    QPointer<CustomerFormController> self(this);
    setBusy(true);
    // Fixed before the await, so the reply is read in line with the endpoint that was called.
    const bool editing = edit();
    QVariantMap body{{QStringLiteral("name"), m_name.trimmed()},
                     {QStringLiteral("phone"), m_phone.trimmed()},
                     {QStringLiteral("address"), m_address.trimmed()}};
    if (editing)
        body.insert(QStringLiteral("id"), m_initial.sentId);
    const QString endpoint = editing ? QStringLiteral("customers_edit") : QStringLiteral("customers_add");
    std::optional<qint64> id;
    try {
        const QVariantMap reply = co_await ApiClient::I().post(endpoint, body);
        if (editing) {
            Toast::I().success(AppTranslations::I().tr(QStringLiteral("common.saved")));
            id = m_initial.id;
        } else {
            // The add endpoint may answer with a customer that was already there; the toast
            // differs, but the id comes from "c_id" either way.
            const bool existing = JsonRead::boolv(reply, QStringLiteral("existing"));
            Toast::I().success(
                AppTranslations::I().tr(existing ? QStringLiteral("customers.exists") : QStringLiteral("customers.added")));
            id = JsonRead::intv(reply, QStringLiteral("c_id"));
        }
    } catch (...) {
        // The failure ends here as a toast and id stays empty, so the code below still lifts the
        // busy state.
        Toast::I().error(std::current_exception());
    }
    if (self)
        self->setBusy(false);
    co_return id;
}

void CustomerFormController::save()
{
    QPointer<CustomerFormController> self(this);
    // The pointer is passed as a parameter, which the coroutine frame copies; a capture would live
    // in the temporary lambda and be gone after the first suspension.
    runDetached([](QPointer<CustomerFormController> form) -> QCoro::Task<void> {
        const std::optional<qint64> id = co_await form->saveTask();
        if (form && id)
            emit form->saved(*id);
    }(self), QStringLiteral("customers"));
}

QCoro::Task<std::optional<qint64>> showCustomerForm(std::optional<Customer> initial)
{
    QVariantMap args;
    if (initial)
        args.insert(QStringLiteral("initial"), QVariant::fromValue(*initial));
    const QVariant result = co_await showAppSheet(Sheets::CustomerFormSheet, args);
    const auto id = RouteArgs::number(result);
    // A result that is not a number, as when the sheet closes without saving, counts as no
    // customer.
    if (!id)
        co_return std::nullopt;
    co_return qint64(*id);
}
