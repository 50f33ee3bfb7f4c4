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

void CustomerFormController::setInitial(const QVariantMap &initial)
{
    m_initial = initial;
    setFields(JsonRead::str(initial, QStringLiteral("c_name")), JsonRead::str(initial, QStringLiteral("c_phone")),
              JsonRead::str(initial, QStringLiteral("c_address")));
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

QCoro::Task<std::optional<qint64>> CustomerFormController::saveTask()
{
    if (m_busy)
        co_return std::nullopt;
    QVariantMap errors;
    const QVariantMap keys = CustomerRecord::check(m_name, m_phone);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        errors.insert(it.key(), AppTranslations::I().tr(it.value().toString()));
    m_errors = errors;
    emit errorsChanged();
    if (!errors.isEmpty())
        co_return std::nullopt;

    QPointer<CustomerFormController> self(this);
    setBusy(true);
    const bool editing = edit();
    QVariantMap body{{QStringLiteral("name"), m_name.trimmed()},
                     {QStringLiteral("phone"), m_phone.trimmed()},
                     {QStringLiteral("address"), m_address.trimmed()}};
    if (editing)
        body.insert(QStringLiteral("id"), m_initial.value(QStringLiteral("c_id")));
    const QString endpoint = editing ? QStringLiteral("customers_edit") : QStringLiteral("customers_add");
    std::optional<qint64> id;
    try {
        const QVariantMap reply = co_await ApiClient::I().post(endpoint, body);
        if (editing) {
            Toast::I().success(AppTranslations::I().tr(QStringLiteral("common.saved")));
            id = CustomerRecord::id(m_initial);
        } else {
            const bool existing = JsonRead::boolv(reply, QStringLiteral("existing"));
            Toast::I().success(
                AppTranslations::I().tr(existing ? QStringLiteral("customers.exists") : QStringLiteral("customers.added")));
            id = JsonRead::intv(reply, QStringLiteral("c_id"));
        }
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (self)
        self->setBusy(false);
    co_return id;
}

void CustomerFormController::save()
{
    QPointer<CustomerFormController> self(this);
    runDetached([](QPointer<CustomerFormController> form) -> QCoro::Task<void> {
        const std::optional<qint64> id = co_await form->saveTask();
        if (form && id)
            emit form->saved(*id);
    }(self), QStringLiteral("customers"));
}

QCoro::Task<std::optional<qint64>> showCustomerForm(QVariantMap initial)
{
    QVariantMap args;
    if (!initial.isEmpty())
        args.insert(QStringLiteral("initial"), initial);
    const QVariant result = co_await showAppSheet(Sheets::CustomerFormSheet, args);
    const auto id = RouteArgs::number(result);
    if (!id)
        co_return std::nullopt;
    co_return qint64(*id);
}
