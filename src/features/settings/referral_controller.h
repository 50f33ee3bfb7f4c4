#pragma once

#include "core/data/one_reply_controller.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// The referral programme ("referral"): the code and link to hand out, the commission
// earned, withdrawn and available, the people referred and the withdrawal requests; a
// withdrawal is asked for with the payout details (POST "referral").
class ReferralController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    // The reply as shown (see `view`); follows the language.
    Q_PROPERTY(QVariantMap shown READ shown NOTIFY shownChanged)
public:
    explicit ReferralController(QObject *parent = nullptr);

    QVariantMap shown() const { return view(reply()); }

    // {code, link, earned, withdrawn, available (money texts in the minimum's currency),
    //  figures: [earned, withdrawn, available] (numbers), currency, minimum (money text),
    //  canWithdraw, people: [{name, joined, commission, confirmed}],
    //  withdrawals: [{amount, status (label key), paid, requested}]}
    static QVariantMap view(const QVariantMap &reply);
    // Enabled when the available balance reaches the minimum and is above 0.
    static bool canWithdraw(double available, double minimum);
    // {payout_info: the text trimmed, digits Latin}; nothing for a blank text.
    static std::optional<QVariantMap> withdrawBody(const QString &payoutInfo);
    // "ref.share_text", a line break and the link.
    static QString shareText(const QString &link);

    // The withdrawal dialog, then the request.
    QCoro::Task<void> withdrawTask();

    // QML entry points; they never throw.
    Q_INVOKABLE void withdraw();
    Q_INVOKABLE void copyCode();
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void share();

signals:
    void shownChanged();
};
