/*
 * Runs a debounced invoice search: a text change restarts one timer, and its timeout, a clear or a
 * switch of type ends in search(), which loads with the current type and the trimmed text.
 * onReply() turns the answer into the hits that rows() and open() read while a reply is held. The
 * paths that search at once stop the timer first, so a pending timeout does not repeat the query.
 */
#include "features/invoices/invoices_controller.h"

#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/utils/detached.h"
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
    if (!hasReply())
        return out;
    for (const InvoiceHit &h : m_hits)
        out.append(QVariant::fromValue(h));
    return out;
}

void InvoicesController::onReply(const QVariantMap &reply)
{
    m_hits.clear();
    for (const QVariantMap &r : JsonRead::listv(reply, QStringLiteral("data")))
        m_hits.append(InvoiceHit::fromJson(r));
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
    // m_hits is not emptied here; rows() and open() rely on hasReply() being false until the new
    // type's answer arrives.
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
    // Restarted even for unchanged text, so each call puts the search off by the full interval.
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
    if (index < 0 || index >= m_hits.size() || !hasReply())
        return;
    const QVariantMap args{{QStringLiteral("type"), m_type}, {QStringLiteral("id"), m_hits.at(index).id}};
    runDetached(AppNav::to(Routes::InvoiceView, args), QStringLiteral("invoices"));
}
