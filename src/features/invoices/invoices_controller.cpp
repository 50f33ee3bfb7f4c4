#include "features/invoices/invoices_controller.h"

#include "core/api/api_client.h"
#include "core/nav/app_nav.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/min_wait.h"
#include "core/widgets/failure_view.h"
#include "features/invoices/invoice_record.h"

#include <QPointer>

InvoicesController::InvoicesController(QObject *parent) : QObject(parent)
{
    MinWait::setUp(m_timer, kQuietMs);
    connect(&m_timer, &QTimer::timeout, this, &InvoicesController::search);
}

QVariantList InvoicesController::rows() const
{
    QVariantList out;
    if (!m_rows)
        return out;
    for (const QVariantMap &r : *m_rows)
        out.append(QVariantMap{{QStringLiteral("id"), JsonRead::intv(r, QStringLiteral("id"))},
                               {QStringLiteral("label"), JsonRead::str(r, QStringLiteral("label"))},
                               {QStringLiteral("amount"), Fmt::money(r.value(QStringLiteral("total")), InvoiceRecord::currency(r))}});
    return out;
}

QVariant InvoicesController::errorValue() const
{
    return m_error ? QVariant(failureValue(*m_error)) : QVariant::fromValue(nullptr);
}

void InvoicesController::start()
{
    search();
}

void InvoicesController::close()
{
    m_timer.stop();
    m_newest.drop();
}

void InvoicesController::setType(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit typeChanged();
    m_rows.reset();
    emit rowsChanged();
    m_timer.stop();
    search();
}

void InvoicesController::onTextChanged(const QString &text)
{
    if (text != m_text) {
        m_text = text;
        emit textChanged();
    }
    m_timer.start();
}

void InvoicesController::clear()
{
    m_timer.stop();
    if (!m_text.isEmpty()) {
        m_text.clear();
        emit textChanged();
    }
    search();
}

void InvoicesController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<void> InvoicesController::searchTask()
{
    QPointer<InvoicesController> self(this);
    const auto ticket = m_newest.next();
    setBusy(true);
    const QVariantMap q{{QStringLiteral("type"), m_type}, {QStringLiteral("q"), m_text.trimmed()}};
    const QString endpoint = QStringLiteral("invoices_search");
    std::optional<QVariantMap> answer;
    std::optional<ApiException> failure;
    try {
        answer = co_await ApiClient::I().get(endpoint, q);
    } catch (const ApiException &e) {
        failure = e;
    } catch (const std::exception &e) {
        failure = ApiException(QStringLiteral("generic"), std::nullopt, std::nullopt, QString::fromUtf8(e.what()));
    }
    if (!self || !self->m_newest.isCurrent(ticket))
        co_return;
    if (answer) {
        self->m_rows = JsonRead::listv(*answer, QStringLiteral("data"));
        self->m_error.reset();
        emit self->rowsChanged();
    } else {
        self->m_error = failure;
    }
    emit self->errorChanged();
    self->setBusy(false);
}

void InvoicesController::search()
{
    m_timer.stop();
    runDetached(searchTask(), QStringLiteral("invoices"));
}

void InvoicesController::open(int index)
{
    if (!m_rows || index < 0 || index >= m_rows->size())
        return;
    const QVariantMap args{{QStringLiteral("type"), m_type},
                           {QStringLiteral("id"), JsonRead::intv(m_rows->at(index), QStringLiteral("id"))}};
    runDetached(AppNav::to(QStringLiteral("/invoices/view"), args), QStringLiteral("invoices"));
}
