/*
 * Holds a finished sale with its warnings and receipt settings, and builds the sheet's texts from
 * them whenever they are read. One signal, changed, covers all the properties, so a new sale or a
 * language switch refreshes the derived texts together. Printing, sharing and sending run
 * detached, so the calls from the sheet return without waiting for the result.
 */
#include "features/sales/sale_done.h"

#include "core/i18n/app_translations.h"
#include "core/utils/bidi.h"
#include "core/utils/detached.h"
#include "core/utils/launch.h"
#include "core/widgets/toast.h"
#include "features/sales/receipt_pdf.h"

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
}

SaleDoneState::SaleDoneState(QObject *parent) : QObject(parent)
{
    // The texts are translated on each read and not stored, so the signal alone is enough to
    // redraw them in the new language.
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SaleDoneState::changed);
}

void SaleDoneState::setSale(const Sale &sale)
{
    m_sale = sale;
    emit changed();
}

void SaleDoneState::setWarnings(const QStringList &warnings)
{
    m_warnings = warnings;
    emit changed();
}

void SaleDoneState::setReceipt(const ReceiptSettings &receipt)
{
    m_receipt = receipt;
    emit changed();
}

QString SaleDoneState::refLine() const
{
    QStringList line{m_sale.ref};
    if (const auto name = m_sale.customer())
        line.append(*name);
    return Bidi::join(line);
}

QString SaleDoneState::totalText() const { return m_sale.money(m_sale.total); }

QString SaleDoneState::remainingText() const
{
    if (!m_sale.owed())
        return {};
    return _t(QStringLiteral("sales.remaining")) + QStringLiteral(": ") + m_sale.money(m_sale.remaining);
}

QString SaleDoneState::warningText() const
{
    if (m_warnings.isEmpty())
        return {};
    return _t(QStringLiteral("pos.sold_below_zero")) + QStringLiteral(": ") + m_warnings.join(QStringLiteral("، "));
}

bool SaleDoneState::canSend() const { return !m_sale.wa.isEmpty(); }

QCoro::Task<void> SaleDoneState::receiptTask(bool share)
{
    // Copied before the first co_await: a setSale during the wait can't change the receipt being
    // built, and the rest of the task reads no member.
    const Sale sale = m_sale;
    const ReceiptSettings receipt = m_receipt;
    try {
        if (share)
            co_await ReceiptPdf::shareSale(sale, receipt);
        else
            co_await ReceiptPdf::printSale(sale, receipt);
    } catch (...) {
        // The failure ends here as a toast, so print and share have nothing to catch.
        Toast::I().error(std::current_exception());
    }
}

void SaleDoneState::print() { runDetached(receiptTask(false), QStringLiteral("pos")); }

void SaleDoneState::share() { runDetached(receiptTask(true), QStringLiteral("pos")); }

void SaleDoneState::send()
{
    if (canSend())
        runDetached(Launch::url(m_sale.wa), QStringLiteral("pos"));
}
