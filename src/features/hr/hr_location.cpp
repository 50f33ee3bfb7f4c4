/*
 * Turns the location channel's separate answers into one position or one translated error. _fix
 * asks in a fixed order, service, permission, position, and stops at the first refusal. get wraps
 * it so that callers meet only HrLocationError, whatever was thrown underneath. Other failures
 * carry just text, which fromFailureText sorts into timeout, denied or unavailable.
 */
#include "features/hr/hr_location.h"

#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/utils/json_read.h"

namespace {
HrLocationError _error(const char *key) { return HrLocationError(AppTranslations::I().tr(QString::fromLatin1(key))); }

bool _granted(const QString &state)
{
    return state == QLatin1String("granted") || state == QLatin1String("whileInUse")
           || state == QLatin1String("always");
}

QCoro::Task<QVariant> _ask(QString method, QVariant args = {})
{
    const QString channel = QString::fromLatin1(Channels::Location);
    QVariant answer = co_await ChannelRegistry::I().invoke(channel, method, args);
    co_return QVariant(answer);
}

QCoro::Task<HrLocation> _fix()
{
    const QVariant enabled = co_await _ask(QStringLiteral("serviceEnabled"));
    if (!enabled.toBool())
        throw _error("hr.loc_off");
    QString permission = (co_await _ask(QStringLiteral("checkPermission"))).toString();
    // Only "denied" brings up a request; another ungranted state goes straight to the error below.
    if (permission == QLatin1String("denied"))
        permission = (co_await _ask(QStringLiteral("requestPermission"))).toString();
    if (!_granted(permission))
        throw _error("hr.loc_denied");
    const QVariantMap args{{QStringLiteral("timeoutMs"), HrLocation::kTimeoutMs}};
    const QVariant position = co_await _ask(QStringLiteral("currentPosition"), args);
    HrLocation out;
    out.lat = JsonRead::dbl(position, QStringLiteral("lat"));
    out.lng = JsonRead::dbl(position, QStringLiteral("lng"));
    out.accuracy = JsonRead::dbl(position, QStringLiteral("accuracy"));
    out.mocked = JsonRead::boolv(position, QStringLiteral("mocked"));
    co_return HrLocation(out);
}
} // namespace

HrLocationError HrLocation::fromFailureText(const QString &text)
{
    // Lower-cased first because the searches are case-sensitive: "Permission request TIMEOUT"
    // gives hr.loc_timeout, as timeout is tested before permission.
    const QString t = text.toLower();
    if (t.contains(QLatin1String("timeout")))
        return _error("hr.loc_timeout");
    if (t.contains(QLatin1String("denied")) || t.contains(QLatin1String("permission")))
        return _error("hr.loc_denied");
    return _error("hr.loc_unavailable");
}

QCoro::Task<HrLocation> HrLocation::get()
{
    std::optional<HrLocationError> failure;
    std::optional<HrLocation> fix;
    try {
        fix = co_await _fix();
    } catch (const HrLocationError &e) {
        // This handler must stand before the one for std::exception, its base: otherwise an
        // already translated message would be searched for English words and could end as
        // unavailable.
        failure = e;
    } catch (const std::exception &e) {
        failure = fromFailureText(QString::fromUtf8(e.what()));
    } catch (...) {
        failure = fromFailureText({});
    }
    if (failure)
        throw HrLocationError(*failure);
    co_return HrLocation(*fix);
}
