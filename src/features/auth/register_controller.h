#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include "core/widgets/search_picker.h"
#include "features/auth/register_messages.h"
#include "features/auth/signup_options.h"

#include <QCoro/QCoroTask>

// The three-step store registration (0 account, 1 store, 2 confirmation): loads the
// choices from "lookup_signup", checks each step, composes the international phone number,
// sends "auth_register" and routes the service's field errors back to their step.
class RegisterController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool forward READ forward NOTIFY stepChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString storeName READ storeName WRITE setStoreName NOTIFY storeNameChanged)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(int passwordStrength READ passwordStrength NOTIFY passwordChanged)
    Q_PROPERTY(bool loadingOptions READ loadingOptions NOTIFY optionsChanged)
    // The failure of the last load (a failure value for the error view), or nothing.
    Q_PROPERTY(QVariant optionsError READ optionsError NOTIFY optionsChanged)
    // storeTypeOption values.
    Q_PROPERTY(QVariantList storeTypes READ storeTypesValue NOTIFY optionsChanged)
    Q_PROPERTY(QString storeType READ storeType NOTIFY choicesChanged)
    Q_PROPERTY(SignupCountry country READ country NOTIFY choicesChanged)
    Q_PROPERTY(bool hasCountry READ hasCountry NOTIFY choicesChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY choicesChanged)
    Q_PROPERTY(QString callingCode READ callingCode NOTIFY choicesChanged)
    Q_PROPERTY(QString fullPhone READ fullPhone NOTIFY fullPhoneChanged)
    // The fixed text before the phone field: the calling code without dashes and two
    // spaces; "" without a calling code.
    Q_PROPERTY(QString phonePrefix READ phonePrefix NOTIFY choicesChanged)
    // The confirmation rows (registerReviewRow values), a divider between the account and
    // the store rows.
    Q_PROPERTY(QVariantList reviewRows READ reviewRowsValue NOTIFY reviewChanged)
    // Service messages by request key ("_" for one that belongs to no field), and the
    // choice messages of step 1.
    Q_PROPERTY(RegisterMessages errors READ errors NOTIFY errorsChanged)
    // The form fields' check messages from the last step check, by request key.
    Q_PROPERTY(RegisterMessages checks READ checks NOTIFY checksChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)
    // The route's arguments, read once for the referral code: "ref" of "/register?ref=CODE".
    Q_PROPERTY(QVariant routeArgs READ routeArgs WRITE setRouteArgs NOTIFY referralChanged)
    Q_PROPERTY(QString referralCode READ referralCode NOTIFY referralChanged)
public:
    explicit RegisterController(QObject *parent = nullptr);

    int step() const { return m_step; }
    bool forward() const { return m_forward; }
    QString name() const { return m_name; }
    void setName(const QString &v);
    QString email() const { return m_email; }
    void setEmail(const QString &v);
    QString password() const { return m_password; }
    void setPassword(const QString &v);
    QString storeName() const { return m_storeName; }
    void setStoreName(const QString &v);
    QString city() const { return m_city; }
    void setCity(const QString &v);
    QString phone() const { return m_phone; }
    void setPhone(const QString &v);
    int passwordStrength() const { return m_strength; }
    bool loadingOptions() const { return m_loadingOptions; }
    QVariant optionsError() const { return m_optionsError; }
    QList<StoreTypeOption> storeTypes() const { return m_options.storeTypes; }
    QVariantList storeTypesValue() const;
    QList<SignupCountry> countries() const { return m_options.countries; }
    QMap<QString, QString> currencies() const { return m_options.currencies; }
    QString storeType() const { return m_storeType; }
    SignupCountry country() const { return m_country; }
    bool hasCountry() const { return m_hasCountry; }
    QString currency() const { return m_currency; }
    RegisterMessages errors() const { return m_errors; }
    RegisterMessages checks() const { return m_checks; }
    bool submitting() const { return m_submitting; }
    bool done() const { return m_done; }
    QVariant routeArgs() const { return m_routeArgs; }
    void setRouteArgs(const QVariant &args);
    QString referralCode() const { return m_referralCode; }

    QString callingCode() const;
    QString fullPhone() const;
    QString phonePrefix() const;
    QList<RegisterReviewRow> reviewRows() const;
    QVariantList reviewRowsValue() const;

    // Start hook: loads the choices.
    void start();
    void classBegin() override {}
    void componentComplete() override { start(); }

    QCoro::Task<void> loadOptions();
    // QML: the store step's retry.
    Q_INVOKABLE void reloadOptions();

    // The country and currency pickers (search sheets); a pick goes to pickCountry / pickCurrency.
    Q_INVOKABLE void chooseCountry();
    Q_INVOKABLE void chooseCurrency();
    QCoro::Task<void> chooseCountryTask();
    QCoro::Task<void> chooseCurrencyTask();
    // The picker options of the countries: the id as value, name, calling code, flag and code.
    QList<PickerItem> countryItems() const;

    Q_INVOKABLE void pickCountry(const SignupCountry &country);
    Q_INVOKABLE void pickCurrency(const QString &code);
    Q_INVOKABLE void pickType(const QString &key);

    // Checks the current step and advances, or submits on the last step.
    Q_INVOKABLE void next();
    QCoro::Task<void> nextTask();
    // One step back; false on step 0 and after success.
    Q_INVOKABLE bool back();
    Q_INVOKABLE void goTo(int step);
    bool validateStep(int step);
    QCoro::Task<void> submit();
    // The request body of "auth_register".
    QVariantMap body() const;

    // The chosen store type's label, "" when none is chosen.
    Q_INVOKABLE QString storeTypeLabel() const;
    // The currencies as picker items (code as value, name as label) in code order.
    QList<PickerItem> currencyItems() const;

signals:
    void stepChanged();
    void nameChanged();
    void emailChanged();
    void passwordChanged();
    void storeNameChanged();
    void cityChanged();
    void phoneChanged();
    void optionsChanged();
    void choicesChanged();
    void fullPhoneChanged();
    void errorsChanged();
    void checksChanged();
    void submittingChanged();
    void doneChanged();
    void referralChanged();
    void reviewChanged();

private:
    void defaultCountry();
    void removeError(const QString &key);
    void setError(const QString &key, const QString &text);
    void setStep(int step, bool forward);

    int m_step = 0;
    bool m_forward = true;
    QString m_name, m_email, m_password, m_storeName, m_city, m_phone;
    int m_strength = 0;
    bool m_loadingOptions = true;
    QVariant m_optionsError;
    SignupOptions m_options;
    QString m_storeType;
    SignupCountry m_country;
    bool m_hasCountry = false;
    QString m_currency;
    RegisterMessages m_errors;
    RegisterMessages m_checks;
    bool m_submitting = false;
    bool m_done = false;
    QVariant m_routeArgs;
    bool m_routeRead = false;
    QString m_referralCode;
};
