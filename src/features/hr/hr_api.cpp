/*
 * Sends the staff area's requests through ApiClient, turns their failures into text and holds the
 * attendance flag. get() and post() put the action into the query or body and let exceptions pass
 * to the caller, which can hand them to toastError(). The HrState flag announces real changes
 * only.
 */
#include "features/hr/hr_api.h"

#include "core/api/api_client.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "features/hr/hr_location.h"

namespace {
const QString _endpoint = QStringLiteral("hr");

QVariantMap _withAction(const QString &action, const QVariantMap &rest)
{
    QVariantMap out{{QStringLiteral("action"), action}};
    // Entries of rest win: one named "action" would replace the action set above.
    for (auto it = rest.begin(); it != rest.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}
} // namespace

// The arguments are taken by value, so the caller's temporaries may end while the coroutine waits.
QCoro::Task<QVariantMap> HrApi::get(QString action, QVariantMap params)
{
    const QString endpoint = _endpoint;
    const QVariantMap query = _withAction(action, params);
    QVariantMap answer = co_await ApiClient::I().get(endpoint, query);
    co_return QVariantMap(answer);
}

QCoro::Task<QVariantMap> HrApi::post(QString action, QVariantMap data)
{
    const QString endpoint = _endpoint;
    const QVariantMap body = _withAction(action, data);
    QVariantMap answer = co_await ApiClient::I().post(endpoint, body);
    co_return QVariantMap(answer);
}

QString HrApi::errorText(std::exception_ptr failure)
{
    if (!failure)
        return {};
    // Rethrown to sort it by type; the specific types stand before std::exception, which would
    // otherwise take any of them derived from it.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        if (e.body) {
            const QVariant text = e.body->value(QStringLiteral("text"));
            if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
                return text.toString();
        }
        return ApiException::errorText(e.code);
    } catch (const HrLocationError &e) {
        return e.message;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return ApiException::errorText(QStringLiteral("generic"));
    }
}

void HrApi::toastError(std::exception_ptr failure) { Toast::I().error(errorText(failure)); }

QString hrMonth(const QDate &date)
{
    return QStringLiteral("%1-%2").arg(date.year()).arg(date.month(), 2, 10, QLatin1Char('0'));
}

HrState &HrState::I()
{
    static auto *instance = new HrState();
    return *instance;
}

HrState *HrState::create(QQmlEngine *, QJSEngine *)
{
    // The instance lives for the whole run, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

void HrState::setAttendanceOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    emit attendanceOnChanged();
}


