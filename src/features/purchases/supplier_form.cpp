/*
 * Holds the fields of the supplier form, checks the name and posts the supplier to the service.
 * setInitial fills the fields and keeps the id, saveTask validates, posts and builds the resulting
 * Supplier, and save() runs that task for QML and emits the result. showSupplierForm opens the
 * sheet for other pages and reduces its answer to a known supplier or nothing.
 */
#include "features/purchases/supplier_form.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/sheet_names.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"

#include <QPointer>

SupplierFormController::SupplierFormController(QObject *parent) : QObject(parent) {}

// Overwrites anything already typed, so it belongs before editing starts. The id is kept only in
// m_initial, where saveTask reads it; 0 stands for a new supplier.
void SupplierFormController::setInitial(const Supplier &initial)
{
    m_initial = initial;
    setFields(initial.name, initial.phone, initial.note);
    emit initialChanged();
}

void SupplierFormController::setFields(const QString &name, const QString &phone, const QString &note)
{
    m_name = name;
    m_phone = phone;
    m_note = note;
    emit fieldsChanged();
}

void SupplierFormController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<std::optional<Supplier>> SupplierFormController::saveTask()
{
    // Refuses a second save while one is running, which could otherwise post a new supplier twice.
    if (m_busy)
        co_return std::nullopt;
    // Worked out on each attempt, so a corrected name clears the earlier error. A name of spaces
    // only counts as empty.
    m_nameError = m_name.trimmed().isEmpty() ? AppTranslations::I().tr(QStringLiteral("val.required")) : QString();
    emit nameErrorChanged();
    if (!m_nameError.isEmpty())
        co_return std::nullopt;

    QPointer<SupplierFormController> self(this);
    setBusy(true);
    // Copied before the request, because the fields may change or the form may be destroyed before
    // the reply arrives; the result is built from these copies.
    const qint64 known = m_initial.id;
    const QString name = m_name.trimmed();
    const QString phone = m_phone.trimmed();
    const QVariantMap body{{QStringLiteral("id"), known},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("phone"), phone},
                           {QStringLiteral("note"), m_note.trimmed()}};
    const QString endpoint = QStringLiteral("suppliers_save");
    std::optional<Supplier> result;
    try {
        const QVariantMap reply = co_await ApiClient::I().post(endpoint, body);
        const qint64 given = JsonRead::intv(reply, QStringLiteral("id"));
        // Editing supplier 7 with a reply id of 0 keeps 7. For a new supplier known is 0, so a
        // missing id leads to the error branch.
        const qint64 id = given > 0 ? given : known;
        if (id > 0) {
            Toast::I().success(AppTranslations::I().tr(QStringLiteral("common.saved")));
            Supplier saved;
            saved.id = id;
            saved.name = name;
            saved.phone = phone;
            result = saved;
        } else {
            // Without an id the supplier cannot be picked or booked against.
            Toast::I().error(AppTranslations::I().tr(QStringLiteral("err.generic")));
        }
    } catch (...) {
        // A failure ends as a toast and an empty result, so execution still reaches the busy reset
        // below.
        Toast::I().error(std::current_exception());
    }
    if (self)
        self->setBusy(false);
    co_return result;
}

void SupplierFormController::save()
{
    QPointer<SupplierFormController> self(this);
    // The pointer is a parameter rather than a capture, because parameters live in the coroutine's
    // frame, while captures would die with the temporary lambda as soon as the task first suspends
    // and this statement ends.
    runDetached([](QPointer<SupplierFormController> form) -> QCoro::Task<void> {
        const std::optional<Supplier> saved = co_await form->saveTask();
        if (form && saved)
            emit form->saved(*saved);
    }(self), QStringLiteral("purchases"));
}

QCoro::Task<std::optional<Supplier>> showSupplierForm(std::optional<Supplier> initial)
{
    QVariantMap args;
    if (initial)
        args.insert(QStringLiteral("initial"), QVariant::fromValue(*initial));
    const QVariant result = co_await showAppSheet(Sheets::SupplierFormSheet, args);
    // The sheet closes with a supplier; a scripted answer may be its plain map.
    const Supplier saved =
        result.metaType() == QMetaType::fromType<Supplier>() ? result.value<Supplier>() : Supplier::fromJson(JsonRead::asMap(result));
    // An answer without an id above 0 counts as nothing saved.
    if (!saved.isKnown())
        co_return std::nullopt;
    co_return saved;
}
