/*
 * Turns the referral reply into display texts and flags, and sends withdrawal requests. `shown`
 * runs `view` over the current reply at each read, so no derived value is stored here and
 * `shownChanged` is what tells QML to read again. A withdrawal runs through the dialog,
 * `withdrawBody`, the POST and a toast, and ends with `load()` to fetch the figures anew. Copying
 * and sharing take the code and link from the same reply.
 */
#include "features/settings/referral_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/sheet_names.h"
#include "core/utils/detached.h"
#include "core/utils/digits.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/common/plain_share.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("referral");
const QString kReferral = QStringLiteral("referral");

QString t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
} // namespace

ReferralController::ReferralController(QObject *parent) : OneReplyController(kReferral, parent)
{
    setFollowsBus(false);
    // `shown` depends on two sources. A language switch leaves the reply as it is, but its texts
    // are formatted at read time, so QML must read them again then too.
    connect(this, &OneReplyController::replyChanged, this, &ReferralController::shownChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &ReferralController::shownChanged);
}

// The second test matters when the minimum is 0: available 0 would pass `0 >= 0`. With a minimum
// of 50, 50 is enough and 49.99 is not.
bool ReferralController::canWithdraw(double available, double minimum) { return available >= minimum && available > 0; }

ReferralView ReferralController::view(const QVariantMap &reply)
{
    const QVariantMap minimum = JsonRead::mapv(reply, QStringLiteral("minimum"));
    const QString currency = JsonRead::str(minimum, QStringLiteral("currency"));
    const double least = JsonRead::dbl(minimum, QStringLiteral("amount"));
    const double available = JsonRead::dbl(reply, QStringLiteral("available"));
    // The totals are read without a currency of their own and borrow the minimum's; the rows below
    // bring their own.
    const auto money = [&](const char *key) { return Fmt::money(JsonRead::dbl(reply, QString::fromLatin1(key)), currency); };

    ReferralView v;
    for (const QVariantMap &p : JsonRead::listv(reply, QStringLiteral("referred"))) {
        ReferredShop shop;
        shop.name = JsonRead::str(p, QStringLiteral("name"));
        shop.joined = Fmt::date(p.value(QStringLiteral("joined")));
        shop.commission = Fmt::money(JsonRead::dbl(p, QStringLiteral("commission")), JsonRead::str(p, QStringLiteral("currency")));
        shop.confirmed = !JsonRead::str(p, QStringLiteral("confirmed_at")).isEmpty();
        v.people.append(QVariant::fromValue(shop));
    }
    for (const QVariantMap &w : JsonRead::listv(reply, QStringLiteral("withdrawals"))) {
        const QString status = JsonRead::str(w, QStringLiteral("status"), QStringLiteral("pending"));
        ReferralWithdrawal r;
        r.amount = Fmt::money(JsonRead::dbl(w, QStringLiteral("amount")), JsonRead::str(w, QStringLiteral("currency")));
        // Catches a status that is present but empty, so the key does not end at the prefix:
        // "paid" gives "ref.st_paid", "" gives "ref.st_pending". Other values pass unchanged, so a
        // new status needs its own translation.
        r.status = QStringLiteral("ref.st_") + (status.isEmpty() ? QStringLiteral("pending") : status);
        r.paid = status == QLatin1String("paid");
        r.requested = Fmt::date(w.value(QStringLiteral("requested_at")));
        v.withdrawals.append(QVariant::fromValue(r));
    }
    v.code = JsonRead::str(reply, QStringLiteral("code"));
    v.link = JsonRead::str(reply, QStringLiteral("link"));
    v.earned = money("earned");
    v.withdrawn = money("withdrawn");
    v.available = money("available");
    v.minimum = Fmt::money(least, currency);
    v.currency = currency;
    v.figures = {JsonRead::dbl(reply, QStringLiteral("earned")), JsonRead::dbl(reply, QStringLiteral("withdrawn")), available};
    v.canWithdraw = canWithdraw(available, least);
    return v;
}

std::optional<QVariantMap> ReferralController::withdrawBody(const QString &payoutInfo)
{
    const QString text = toLatinDigits(payoutInfo).trimmed();
    // No value, rather than an empty text, lets `withdrawTask` stop before the POST.
    if (text.isEmpty())
        return std::nullopt;
    return QVariantMap{{QStringLiteral("payout_info"), text}};
}

QString ReferralController::shareText(const QString &link) { return t("ref.share_text") + u'\n' + link; }

QCoro::Task<void> ReferralController::withdrawTask()
{
    // The controller can be destroyed while the dialog or the POST is awaited; the pointer is then
    // null and must be tested before a member is used.
    QPointer<ReferralController> self(this);
    const QVariant answer = co_await showAppDialog(Sheets::WithdrawDialog);
    // A dialog that ends without a text answer counts as a cancel: no request and no toast.
    if (!self || answer.typeId() != QMetaType::QString)
        co_return;
    const std::optional<QVariantMap> body = withdrawBody(answer.toString());
    if (!body)
        co_return;
    try {
        co_await ApiClient::I().post(kReferral, *body);
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return;
    }
    Toast::I().success(t("ref.requested"));
    // The toast needs no member and appears even when the controller is gone; the reload does need
    // it.
    if (self)
        self->load();
}

void ReferralController::withdraw() { runDetached(withdrawTask(), kArea); }

void ReferralController::copyCode()
{
    PlainShare::copy(JsonRead::str(reply(), QStringLiteral("code")));
    Toast::I().success(t("common.copied"));
}

void ReferralController::copyLink()
{
    PlainShare::copy(JsonRead::str(reply(), QStringLiteral("link")));
    Toast::I().success(t("common.copied"));
}

void ReferralController::share() { PlainShare::share(shareText(JsonRead::str(reply(), QStringLiteral("link")))); }
