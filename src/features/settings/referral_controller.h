#pragma once

#include "core/data/one_reply_controller.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// The referral programme ("referral"): the code and link to hand out, the commission
// earned, withdrawn and available, the people referred and the withdrawal requests; a
// withdrawal is asked for with the payout details (POST "referral").
// A shop brought in by the referral code, as the page shows it.
class ReferredShop
{
    Q_GADGET
    QML_VALUE_TYPE(referredShop)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString joined MEMBER joined FINAL)
    Q_PROPERTY(QString commission MEMBER commission FINAL)
    Q_PROPERTY(bool confirmed MEMBER confirmed FINAL)
public:
    QString name;
    QString joined;     // the date, "—" when missing
    QString commission; // money text in its currency
    bool confirmed = false;
};
Q_DECLARE_METATYPE(ReferredShop)

// A withdrawal request, as the page shows it.
class ReferralWithdrawal
{
    Q_GADGET
    QML_VALUE_TYPE(referralWithdrawal)
    Q_PROPERTY(QString amount MEMBER amount FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(bool paid MEMBER paid FINAL)
    Q_PROPERTY(QString requested MEMBER requested FINAL)
public:
    QString amount;
    QString status; // label key "ref.st_" + the status ("pending" when none)
    bool paid = false;
    QString requested;
};
Q_DECLARE_METATYPE(ReferralWithdrawal)

// The referral answer as the page shows it: money texts in the minimum's currency.
class ReferralView
{
    Q_GADGET
    QML_VALUE_TYPE(referralView)
    Q_PROPERTY(QString code MEMBER code FINAL)
    Q_PROPERTY(QString link MEMBER link FINAL)
    Q_PROPERTY(QString earned MEMBER earned FINAL)
    Q_PROPERTY(QString withdrawn MEMBER withdrawn FINAL)
    Q_PROPERTY(QString available MEMBER available FINAL)
    Q_PROPERTY(QString minimum MEMBER minimum FINAL)
    Q_PROPERTY(QString currency MEMBER currency FINAL)
    Q_PROPERTY(QVariantList figures MEMBER figures FINAL)
    Q_PROPERTY(bool canWithdraw MEMBER canWithdraw FINAL)
    Q_PROPERTY(QVariantList people MEMBER people FINAL)
    Q_PROPERTY(QVariantList withdrawals MEMBER withdrawals FINAL)
public:
    QString code;
    QString link;
    QString earned;
    QString withdrawn;
    QString available;
    QString minimum;
    QString currency;
    QVariantList figures; // earned, withdrawn, available as numbers
    bool canWithdraw = false;
    QVariantList people;      // ReferredShops
    QVariantList withdrawals; // ReferralWithdrawals
};
Q_DECLARE_METATYPE(ReferralView)

class ReferralController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    // The reply as shown (see `view`); follows the language.
    Q_PROPERTY(ReferralView shown READ shown NOTIFY shownChanged)
public:
    explicit ReferralController(QObject *parent = nullptr);

    ReferralView shown() const { return view(reply()); }

    static ReferralView view(const QVariantMap &reply);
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
