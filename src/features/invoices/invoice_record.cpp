/*
 * Turns the service's replies into Invoice and InvoiceHit records and derives a few values from
 * them: the logo's address, the file name and the currency. Fields are copied as sent, apart from
 * trimming the currency. The derived values are worked out on each call, so an invoice without a
 * currency follows the session's current one.
 */
#include "features/invoices/invoice_record.h"

#include "core/session/session_service.h"
#include "core/utils/app_config.h"
#include "core/utils/file_export.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"

#include <QUrl>

namespace {
// A host is required too, so a text that merely starts with a web scheme does not pass.
bool _web(const QUrl &u)
{
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

// A number 1 or the text "true" counts as false, so a flag of the wrong type turns nothing on.
bool _exactlyTrue(const QVariant &v) { return v.typeId() == QMetaType::Bool && v.toBool(); }

// A missing key gives an invalid variant and a JSON null a null one; a 0 counts as present.
bool _present(const QVariant &v) { return v.isValid() && !v.isNull(); }

QString _storeCurrencyUnless(const QString &own)
{
    return own.isEmpty() ? SessionService::I().currency() : own;
}
} // namespace

InvoiceLine InvoiceLine::fromJson(const QVariantMap &m)
{
    InvoiceLine l;
    l.description = JsonRead::str(m, QStringLiteral("description"));
    l.notes = JsonRead::str(m, QStringLiteral("notes"));
    l.amount = JsonRead::dbl(m, QStringLiteral("amount"));
    return l;
}

// The nested objects are handed on as plain variants, so their fields are read in the same way as
// the top-level ones.
Invoice Invoice::fromJson(const QVariantMap &m)
{
    Invoice inv;
    const QVariant store = m.value(QStringLiteral("store"));
    const QVariant bill = m.value(QStringLiteral("bill_to"));
    const QVariant wa = m.value(QStringLiteral("wa"));
    inv.number = JsonRead::str(m, QStringLiteral("invoice_no"));
    inv.date = m.value(QStringLiteral("date"));
    inv.currency = JsonRead::str(m, QStringLiteral("currency")).trimmed();
    inv.storeName = JsonRead::str(store, QStringLiteral("name"));
    inv.storePhone = JsonRead::str(store, QStringLiteral("phone"));
    inv.storeAddress = JsonRead::str(store, QStringLiteral("address"));
    inv.storeLogo = JsonRead::str(store, QStringLiteral("logo"));
    inv.billName = JsonRead::str(bill, QStringLiteral("name"));
    inv.billPhone = JsonRead::str(bill, QStringLiteral("phone"));
    inv.tracking = JsonRead::str(m, QStringLiteral("tracking"));
    inv.line = InvoiceLine::fromJson(JsonRead::mapv(m, QStringLiteral("line")));
    inv.total = JsonRead::dbl(m, QStringLiteral("total"));
    // The flag is kept beside the number because a plain double cannot tell a missing figure from
    // 0.
    inv.hasPaid = _present(m.value(QStringLiteral("paid")));
    inv.paid = JsonRead::dbl(m, QStringLiteral("paid"));
    inv.hasDue = _present(m.value(QStringLiteral("due")));
    inv.due = JsonRead::dbl(m, QStringLiteral("due"));
    inv.voided = _exactlyTrue(m.value(QStringLiteral("voided")));
    inv.canManage = _exactlyTrue(m.value(QStringLiteral("can_manage")));
    inv.waPhone = JsonRead::str(wa, QStringLiteral("phone"));
    inv.waText = JsonRead::str(wa, QStringLiteral("text"));
    return inv;
}

QString Invoice::logoAddress(const QString &logo, const QString &serviceBase)
{
    const QString value = logo.trimmed();
    if (value.isEmpty())
        return {};
    const QUrl absolute(value, QUrl::StrictMode);
    // Only http and https are settled here. A value with some other scheme goes on and is treated
    // as a path on the service's host.
    if (!absolute.scheme().isEmpty()) {
        const QString scheme = absolute.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            return _web(absolute) ? value : QString();
    }
    const QUrl base(serviceBase);
    if (!_web(base))
        return {};
    QString path = value;
    // All leading slashes go, so "//img/a.png" becomes "img/a.png" and the join below adds the
    // single one.
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    // Takes the port along with the host but drops the base's own path.
    const QString web = base.scheme() + QStringLiteral("://") + base.authority(QUrl::FullyEncoded);
    const QString joined = web + u'/' + path;
    // The joined text is parsed again strictly; if that fails or it points to another host or
    // port, there is no logo.
    const QUrl out(joined, QUrl::StrictMode);
    if (!_web(out) || out.scheme() != base.scheme() || out.host() != base.host() || out.port() != base.port())
        return {};
    return joined;
}

QString Invoice::logoAddress() const { return logoAddress(storeLogo, AppConfig::serviceBase()); }

QString Invoice::fileName() const
{
    if (number.isEmpty())
        return QStringLiteral("invoice.pdf");
    return FileExport::safeFileName(number) + QStringLiteral(".pdf");
}

QString Invoice::currencyOrStore() const { return _storeCurrencyUnless(currency); }

// The total stays a variant, so amount() formats it just as it was sent.
InvoiceHit InvoiceHit::fromJson(const QVariantMap &m)
{
    InvoiceHit h;
    h.id = JsonRead::intv(m, QStringLiteral("id"));
    h.label = JsonRead::str(m, QStringLiteral("label"));
    h.total = m.value(QStringLiteral("total"));
    h.currency = JsonRead::str(m, QStringLiteral("currency")).trimmed();
    return h;
}

QString InvoiceHit::amount() const { return Fmt::money(total, _storeCurrencyUnless(currency)); }
