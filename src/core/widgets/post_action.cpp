/*
 * The post and the success toast share one try block, so an exception from either becomes an error
 * toast and a false result.
 */
#include "core/widgets/post_action.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/widgets/toast.h"

QCoro::Task<bool> PostAction::post(QPointer<QObject> owner, std::function<void(bool)> setBusy, QString endpoint,
                                   QVariantMap body, QString doneKey)
{
    setBusy(true);
    bool done = false;
    try {
        co_await ApiClient::I().post(endpoint, body);
        Toast::I().success(AppTranslations::I().tr(doneKey));
        done = true;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    // The owner may be destroyed during the await, and setBusy may reach into it.
    if (owner)
        setBusy(false);
    co_return done;
}
