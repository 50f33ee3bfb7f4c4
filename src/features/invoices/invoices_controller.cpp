#include "features/invoices/invoices_controller.h"

#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/min_wait.h"
#include "features/invoices/invoice_record.h"

InvoicesController::InvoicesController(QObject *parent)
    : OneReplyController(QStringLiteral("invoices_search"), parent)
{
    setFollowsBus(false);
    MinWait::setUp(m_timer, kQuietMs);
    connect(&m_timer, &QTimer::timeout, this, &InvoicesController::search);
    connect(this, &OneReplyController::replyChanged, this, &InvoicesController::rowsChanged);
    connect(this, &OneReplyController::loadingChanged, this, &InvoicesController::busyChanged);
}

QVariantList InvoicesController::rows() const
{
    QVariantList out;
    for (const QVariantMap &r : JsonRead::listv(reply(), QStringLiteral("data")))
        out.append(QVariantMap{{QStringLiteral("id"), JsonRead::intv(r, QStringLiteral("id"))},
                               {QStringLiteral("label"), JsonRead::str(r, QStringLiteral("label"))},
                               {QStringLiteral("amount"), Fmt::money(r.value(QStringLiteral("total")), InvoiceRecord::currency(r))}});
    return out;
}

QVariantMap InvoicesController::query() const
{
    return {{QStringLiteral("type"), m_type}, {QStringLiteral("q"), m_text.trimmed()}};
}

void InvoicesController::start()
{
    m_timer.stop();
    OneReplyController::start();
}

void InvoicesController::close()
{
    m_timer.stop();
    OneReplyController::close();
}

void InvoicesController::setType(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit typeChanged();
    drop();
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

QCoro::Task<void> InvoicesController::searchTask() { return loadTask(); }

void InvoicesController::search()
{
    m_timer.stop();
    load();
}

void InvoicesController::open(int index)
{
    const QList<QVariantMap> found = JsonRead::listv(reply(), QStringLiteral("data"));
    if (index < 0 || index >= found.size())
        return;
    const QVariantMap args{{QStringLiteral("type"), m_type},
                           {QStringLiteral("id"), JsonRead::intv(found.at(index), QStringLiteral("id"))}};
    runDetached(AppNav::to(Routes::InvoiceView, args), QStringLiteral("invoices"));
}
