#include "features/invoices/invoice_record.h"

#include "core/session/session_service.h"
#include "core/utils/app_config.h"
#include "core/utils/file_export.h"
#include "core/utils/json_read.h"

#include <QUrl>

namespace {
bool _web(const QUrl &u)
{
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}
} // namespace

QString InvoiceRecord::logoAddress(const QString &logo, const QString &serviceBase)
{
    const QString value = logo.trimmed();
    if (value.isEmpty())
        return {};
    const QUrl absolute(value, QUrl::StrictMode);
    if (!absolute.scheme().isEmpty()) {
        const QString scheme = absolute.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            return _web(absolute) ? value : QString();
    }
    const QUrl base(serviceBase);
    if (!_web(base))
        return {};
    QString path = value;
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    const QString web = base.scheme() + QStringLiteral("://") + base.authority(QUrl::FullyEncoded);
    const QString joined = web + u'/' + path;
    const QUrl out(joined, QUrl::StrictMode);
    if (!_web(out) || out.scheme() != base.scheme() || out.host() != base.host() || out.port() != base.port())
        return {};
    return joined;
}

QString InvoiceRecord::logoAddress(const QVariantMap &invoice)
{
    return logoAddress(JsonRead::str(JsonRead::mapv(invoice, QStringLiteral("store")), QStringLiteral("logo")),
                       AppConfig::serviceBase());
}

QString InvoiceRecord::fileName(const QVariantMap &invoice)
{
    const QString number = JsonRead::str(invoice, QStringLiteral("invoice_no"));
    if (number.isEmpty())
        return QStringLiteral("invoice.pdf");
    return FileExport::safeFileName(number) + QStringLiteral(".pdf");
}

bool InvoiceRecord::voided(const QVariantMap &invoice)
{
    const QVariant v = invoice.value(QStringLiteral("voided"));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

bool InvoiceRecord::canManage(const QVariantMap &invoice)
{
    const QVariant v = invoice.value(QStringLiteral("can_manage"));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

bool InvoiceRecord::hasRow(const QVariantMap &invoice, const QString &key)
{
    const QVariant v = invoice.value(key);
    return v.isValid() && !v.isNull();
}

InvoiceRules &InvoiceRules::I()
{
    static auto *instance = new InvoiceRules();
    return *instance;
}

InvoiceRules *InvoiceRules::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QString InvoiceRecord::currency(const QVariantMap &invoice)
{
    const QString own = JsonRead::str(invoice, QStringLiteral("currency")).trimmed();
    return own.isEmpty() ? SessionService::I().currency() : own;
}
