#include "features/sales/sale_done.h"

#include "core/i18n/app_translations.h"
#include "core/utils/bidi.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/widgets/toast.h"
#include "features/sales/receipt_pdf.h"
#include "features/sales/sale_record.h"

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
}

SaleDoneState::SaleDoneState(QObject *parent) : QObject(parent)
{
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SaleDoneState::changed);
}

void SaleDoneState::setSale(const QVariantMap &sale)
{
    m_sale = sale;
    emit changed();
}

void SaleDoneState::setWarnings(const QStringList &warnings)
{
    m_warnings = warnings;
    emit changed();
}

void SaleDoneState::setReceipt(const QVariantMap &receipt)
{
    m_receipt = receipt;
    emit changed();
}

QString SaleDoneState::refLine() const
{
    QStringList line{JsonRead::str(m_sale, QStringLiteral("ref"))};
    if (const auto name = SaleRecord::customer(m_sale))
        line.append(*name);
    return Bidi::join(line);
}

QString SaleDoneState::totalText() const { return SaleRecord::money(m_sale, QStringLiteral("total")); }

QString SaleDoneState::remainingText() const
{
    if (!SaleRecord::owed(m_sale))
        return {};
    return _t(QStringLiteral("sales.remaining")) + QStringLiteral(": ") + SaleRecord::money(m_sale, QStringLiteral("remaining"));
}

QString SaleDoneState::warningText() const
{
    if (m_warnings.isEmpty())
        return {};
    return _t(QStringLiteral("pos.sold_below_zero")) + QStringLiteral(": ") + m_warnings.join(QStringLiteral("، "));
}

bool SaleDoneState::canSend() const { return !JsonRead::str(m_sale, QStringLiteral("wa")).isEmpty(); }

QCoro::Task<void> SaleDoneState::receiptTask(bool share)
{
    const QVariantMap sale = m_sale;
    const QVariantMap receipt = m_receipt;
    try {
        if (share)
            co_await ReceiptPdf::shareSale(sale, receipt);
        else
            co_await ReceiptPdf::printSale(sale, receipt);
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
}

void SaleDoneState::print() { runDetached(receiptTask(false), QStringLiteral("pos")); }

void SaleDoneState::share() { runDetached(receiptTask(true), QStringLiteral("pos")); }

void SaleDoneState::send()
{
    if (canSend())
        runDetached(Launch::url(JsonRead::str(m_sale, QStringLiteral("wa"))), QStringLiteral("pos"));
}
