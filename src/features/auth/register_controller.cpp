/*
 * Drives a sign-up wizard with account fields at step 0, store fields at step 1 and the review at
 * step 2. start() loads the choices for country, currency and store type; next() validates the
 * current step and then advances or, at step 2, posts body(). Messages live in two maps: m_checks
 * holds the results of the typed-field checks, m_errors holds missing choices and the server's
 * refusals. A refusal that names fields leads back to step 0 or 1. Tasks that wait hold a QPointer
 * and test it before touching members again.
 */
#include "features/auth/register_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/session/session_service.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/validators.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/search_picker.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace {
QString _lookupEndpoint() { return QStringLiteral("lookup_signup"); }
QString _registerEndpoint() { return QStringLiteral("auth_register"); }

// An empty result means no preset for that language, and defaultCountry() then leaves the choice
// to the user.
QString _countryFor(const QString &language)
{
    if (language == QLatin1String("tr"))
        return QStringLiteral("TR");
    if (language == QLatin1String("de"))
        return QStringLiteral("DE");
    if (language == QLatin1String("fr"))
        return QStringLiteral("FR");
    return {};
}
} // namespace

RegisterController::RegisterController(QObject *parent) : QObject(parent)
{
    // reviewRows() is computed on demand, so the signals of the values it reads are forwarded to
    // reviewChanged. optionsChanged is among them because the store type label is looked up in the
    // loaded options.
    for (auto sig : {&RegisterController::nameChanged, &RegisterController::emailChanged,
                     &RegisterController::storeNameChanged, &RegisterController::cityChanged,
                     &RegisterController::phoneChanged, &RegisterController::choicesChanged,
                     &RegisterController::optionsChanged})
        connect(this, sig, this, &RegisterController::reviewChanged);
}

void RegisterController::setName(const QString &v)
{
    if (v == m_name)
        return;
    m_name = v;
    removeError(QStringLiteral("u_name"));
    emit nameChanged();
}

void RegisterController::setEmail(const QString &v)
{
    if (v == m_email)
        return;
    m_email = v;
    removeError(QStringLiteral("u_email"));
    emit emailChanged();
}

void RegisterController::setPassword(const QString &v)
{
    if (v == m_password)
        return;
    m_password = v;
    // Updated before the signal, so a handler of passwordChanged reads the strength that belongs
    // to the new password.
    m_strength = ::passwordStrength(v);
    emit passwordChanged();
}

void RegisterController::setStoreName(const QString &v)
{
    if (v == m_storeName)
        return;
    m_storeName = v;
    emit storeNameChanged();
}

void RegisterController::setCity(const QString &v)
{
    if (v == m_city)
        return;
    m_city = v;
    emit cityChanged();
}

void RegisterController::setPhone(const QString &v)
{
    if (v == m_phone)
        return;
    m_phone = v;
    removeError(QStringLiteral("u_phone"));
    emit phoneChanged();
    // fullPhone() is derived from the typed number and the country's calling code, so this setter
    // and pickCountry() both announce it.
    emit fullPhoneChanged();
}

// An invalid value does not count as the one read, so valid arguments arriving later are still
// accepted. Arguments that are not a map, or have no text under "ref", leave the referral code
// unchanged.
void RegisterController::setRouteArgs(const QVariant &args)
{
    // Read once: the code belongs to the route that created the wizard.
    if (m_routeRead || !args.isValid())
        return;
    m_routeRead = true;
    m_routeArgs = RouteArgs::plain(args);
    const QVariant ref = RouteArgs::isMap(m_routeArgs) ? m_routeArgs.toMap().value(QStringLiteral("ref")) : QVariant();
    if (const auto code = RouteArgs::text(ref))
        m_referralCode = *code;
    emit referralChanged();
}

void RegisterController::removeError(const QString &key)
{
    // remove() returns how many entries it took out, so nothing is signalled when the field had no
    // error.
    if (m_errors.remove(key))
        emit errorsChanged();
}

void RegisterController::setError(const QString &key, const QString &text)
{
    m_errors.insert(key, text);
    emit errorsChanged();
}

void RegisterController::start()
{
    runDetached(loadOptions(), QStringLiteral("register choices"));
}

void RegisterController::reloadOptions()
{
    runDetached(loadOptions(), QStringLiteral("register choices"));
}

// Serves both the first load and a retry. The old failure is cleared first, and a new one of any
// type is kept as a value instead of being rethrown, so the loading flag is lowered after success
// and failure alike.
QCoro::Task<void> RegisterController::loadOptions()
{
    QPointer<RegisterController> self(this);
    m_loadingOptions = true;
    m_optionsError = QVariant();
    emit optionsChanged();
    try {
        const QString endpoint = _lookupEndpoint();
        const QVariantMap reply = co_await ApiClient::I().get(endpoint);
        if (self) {
            m_options = SignupOptions::fromJson(reply);
            defaultCountry();
        }
    } catch (...) {
        if (self)
            m_optionsError = failureValue(std::current_exception());
    }
    if (!self)
        co_return;
    m_loadingOptions = false;
    emit optionsChanged();
}

// Needs m_options to be filled, because it searches them: language "de" gives "DE", which matches
// an option coded "de" or "DE". A country already held is kept, so reloading the options does not
// replace the user's choice.
void RegisterController::defaultCountry()
{
    if (m_hasCountry)
        return;
    const QString code = _countryFor(AppTranslations::I().language());
    if (code.isEmpty())
        return;
    for (const SignupCountry &c : std::as_const(m_options.countries)) {
        if (c.code.toUpper() == code) {
            pickCountry(c);
            return;
        }
    }
}

void RegisterController::pickCountry(const SignupCountry &country)
{
    m_country = country;
    m_hasCountry = true;
    removeError(QStringLiteral("s_country"));
    const QString usual = country.currency;
    // The country's usual currency only fills an empty choice, and only if it is on offer. With
    // "EUR" already chosen, picking a country whose currency is "TRY" keeps "EUR".
    if (m_currency.isEmpty() && !usual.isEmpty() && m_options.currencies.contains(usual))
        m_currency = usual;
    emit choicesChanged();
    emit fullPhoneChanged();
}

void RegisterController::pickCurrency(const QString &code)
{
    m_currency = code;
    removeError(QStringLiteral("s_currency"));
    emit choicesChanged();
}

void RegisterController::pickType(const QString &key)
{
    m_storeType = key;
    removeError(QStringLiteral("store_type"));
    emit choicesChanged();
}

// Checks every field of the step without stopping at the first problem, so all messages appear
// together. Typed fields write to m_checks, where an empty text means valid; missing choices write
// to m_errors, where the pick methods remove them. Step 2 has no fields of its own and passes.
bool RegisterController::validateStep(int step)
{
    if (step == 0) {
        m_checks.insert(QStringLiteral("u_name"), V::required(m_name));
        m_checks.insert(QStringLiteral("u_email"), V::email(m_email));
        m_checks.insert(QStringLiteral("u_password"), V::password(m_password));
        emit checksChanged();
        return m_checks.value(QStringLiteral("u_name")).isEmpty()
            && m_checks.value(QStringLiteral("u_email")).isEmpty()
            && m_checks.value(QStringLiteral("u_password")).isEmpty();
    }
    if (step == 1) {
        m_checks.insert(QStringLiteral("s_name"), V::required(m_storeName));
        m_checks.insert(QStringLiteral("u_phone"), V::phone(m_phone));
        emit checksChanged();
        bool ok = m_checks.value(QStringLiteral("s_name")).isEmpty()
            && m_checks.value(QStringLiteral("u_phone")).isEmpty();
        if (m_storeType.isEmpty()) {
            setError(QStringLiteral("store_type"), AppTranslations::I().tr(QStringLiteral("val.choose")));
            ok = false;
        }
        if (!m_hasCountry) {
            setError(QStringLiteral("s_country"), AppTranslations::I().tr(QStringLiteral("err.invalid_country")));
            ok = false;
        }
        if (m_currency.isEmpty()) {
            setError(QStringLiteral("s_currency"), AppTranslations::I().tr(QStringLiteral("err.invalid_currency")));
            ok = false;
        }
        return ok;
    }
    return true;
}

void RegisterController::setStep(int step, bool forward)
{
    // Direction and step are both set before the signal, so a handler sees the direction that
    // belongs to the new step.
    m_forward = forward;
    m_step = step;
    emit stepChanged();
}

void RegisterController::next()
{
    runDetached(nextTask(), QStringLiteral("register next"));
}

QCoro::Task<void> RegisterController::nextTask()
{
    // A call during a running submission is dropped, which prevents a second registration request
    // and keeps the step from moving under the first.
    if (m_submitting || !validateStep(m_step))
        co_return;
    if (m_step == 2) {
        co_await submit();
        co_return;
    }
    setStep(m_step + 1, true);
}

bool RegisterController::back()
{
    // False tells the caller that the step did not change: there is nothing before step 0, and a
    // completed registration cannot be reopened.
    if (m_step == 0 || m_done)
        return false;
    setStep(m_step - 1, false);
    return true;
}

void RegisterController::goTo(int step)
{
    // The direction comes from comparing the steps before the move: from step 2, goTo(1) tests 2 <
    // 1 and so counts as backward.
    setStep(qBound(0, step, 2), m_step < step);
}

QString RegisterController::callingCode() const
{
    return m_hasCountry ? m_country.callingCode : QString();
}

// A number typed with a leading "+" is taken as complete, and without a calling code the trimmed
// input is returned as it is. Otherwise the code is reduced to digits and "+", and the number
// loses its leading zeros: "+1-809" with "0555 1234" gives "+1809 555 1234".
QString RegisterController::fullPhone() const
{
    static const QRegularExpression notDialable(QStringLiteral("[^0-9+]"));
    static const QRegularExpression leadingZeros(QStringLiteral("^0+"));
    const QString phone = m_phone.trimmed();
    const QString code = callingCode();
    if (phone.startsWith(u'+') || code.isEmpty())
        return phone;
    return QString(code).remove(notDialable) + u' ' + QString(phone).remove(leadingZeros);
}

QString RegisterController::phonePrefix() const
{
    const QString code = callingCode();
    // Only hyphens are dropped here, so "+1-809" becomes "+1809" followed by two spaces; no
    // country or no code gives an empty prefix.
    return code.isEmpty() ? QString() : QString(code).remove(u'-') + QStringLiteral("  ");
}

QList<RegisterReviewRow> RegisterController::reviewRows() const
{
    // Left-to-right values are isolated so they keep their order inside right-to-left text.
    auto ltr = [](const QString &v) { return QChar(0x2066) + v + QChar(0x2069); };
    // The labels are translation keys, and step is the wizard step where the row's value is
    // entered.
    auto row = [](const QString &label, const QString &value, const QString &icon, int step, bool isLtr) {
        RegisterReviewRow r;
        r.label = label;
        r.value = value;
        r.icon = icon;
        r.step = step;
        r.ltr = isLtr;
        return r;
    };
    RegisterReviewRow divider;
    divider.divider = true;
    QStringList place;
    // Country and city share one row. Empty parts are left out before joining, so a missing city
    // gives "Germany" without a trailing separator, and both give "Germany · Berlin".
    if (m_hasCountry && !m_country.name.isEmpty())
        place.append(m_country.name);
    if (!m_city.trimmed().isEmpty())
        place.append(m_city.trimmed());
    return {row(QStringLiteral("reg.name"), m_name.trimmed(), QStringLiteral("user"), 0, false),
            row(QStringLiteral("auth.email"), ltr(m_email.trimmed()), QStringLiteral("envelope"), 0, true),
            divider,
            row(QStringLiteral("reg.store_name"), m_storeName.trimmed(), QStringLiteral("store"), 1, false),
            row(QStringLiteral("reg.store_type"), storeTypeLabel(), QStringLiteral("wrench"), 1, false),
            row(QStringLiteral("reg.country"), place.join(QStringLiteral(" · ")), QStringLiteral("globe"), 1, false),
            row(QStringLiteral("reg.currency"), m_currency, QStringLiteral("money"), 1, false),
            row(QStringLiteral("reg.phone"), ltr(fullPhone()), QStringLiteral("phone"), 1, true)};
}

QVariantList RegisterController::reviewRowsValue() const
{
    QVariantList out;
    for (const RegisterReviewRow &r : reviewRows())
        out.append(QVariant::fromValue(r));
    return out;
}

// Text fields are trimmed, but the password is sent exactly as typed because spaces may belong to
// it. A missing country or referral code is sent as an invalid QVariant, not as an empty string.
QVariantMap RegisterController::body() const
{
    return {{QStringLiteral("u_name"), m_name.trimmed()},
            {QStringLiteral("u_email"), m_email.trimmed()},
            {QStringLiteral("u_phone"), fullPhone()},
            {QStringLiteral("u_password"), m_password},
            {QStringLiteral("s_name"), m_storeName.trimmed()},
            {QStringLiteral("s_country"), m_hasCountry ? m_country.idValue : QVariant()},
            {QStringLiteral("s_city"), m_city.trimmed()},
            {QStringLiteral("s_currency"), m_currency},
            {QStringLiteral("store_type"), m_storeType},
            {QStringLiteral("ref_code"), m_referralCode.isEmpty() ? QVariant() : QVariant(m_referralCode)},
            {QStringLiteral("device_name"), AppConfig::platform()}};
}

QCoro::Task<void> RegisterController::submit()
{
    QPointer<RegisterController> self(this);
    m_submitting = true;
    emit submittingChanged();
    // Refusals of the previous attempt are dropped first, so what remains afterwards comes from
    // this one.
    m_errors.clear();
    emit errorsChanged();
    // Built before the request suspends, so later edits to the fields cannot change what is sent.
    const QVariantMap request = body();
    try {
        const QString endpoint = _registerEndpoint();
        const QVariantMap reply = co_await ApiClient::I().post(endpoint, request);
        // The session is stored before done is announced, so a handler of doneChanged can rely on
        // the save having finished. The save does not depend on the controller still existing.
        co_await SessionService::I().save(reply);
        if (self) {
            m_done = true;
            emit doneChanged();
        }
    } catch (const ApiException &e) {
        if (self) {
            const QMap<QString, QString> fields = e.fieldErrors();
            if (!fields.isEmpty()) {
                bool account = false;
                for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
                    m_errors.insert(it.key(), ApiException::errorText(it.value()));
                    // One account field is enough to go to step 0. The phone has the "u_" prefix
                    // but is entered at step 1, so "u_phone" alone leads to step 1, while
                    // "u_email" together with "s_name" leads to step 0.
                    account = account || (it.key().startsWith(QLatin1String("u_")) && it.key() != QLatin1String("u_phone"));
                }
                emit errorsChanged();
                goTo(account ? 0 : 1);
            } else {
                // A refusal without field errors is kept under "_", which is not a field name, and
                // the wizard stays on its current step.
                setError(QStringLiteral("_"), e.message());
            }
        }
    } catch (...) {
        // The rethrow skips the reset at the end, so the flag is lowered here; otherwise
        // nextTask() would keep returning early.
        if (self) {
            m_submitting = false;
            emit submittingChanged();
        }
        throw;
    }
    if (self) {
        m_submitting = false;
        emit submittingChanged();
    }
}

QString RegisterController::storeTypeLabel() const
{
    for (const StoreTypeOption &t : m_options.storeTypes) {
        // The empty test keeps an option with an empty key from matching when no type has been
        // chosen.
        if (!m_storeType.isEmpty() && t.key == m_storeType)
            return t.label;
    }
    return {};
}

QVariantList RegisterController::storeTypesValue() const
{
    QVariantList out;
    for (const StoreTypeOption &t : m_options.storeTypes)
        out.append(QVariant::fromValue(t));
    return out;
}

QList<PickerItem> RegisterController::currencyItems() const
{
    QList<PickerItem> out;
    // The map's key, the currency code, becomes the item's first value, and chooseCurrencyTask()
    // hands the picked value to pickCurrency() as the code.
    for (auto it = m_options.currencies.cbegin(); it != m_options.currencies.cend(); ++it)
        out.append(PickerItem{it.key(), it.value(), {}, {}, {}});
    return out;
}

QList<PickerItem> RegisterController::countryItems() const
{
    QList<PickerItem> out;
    for (const SignupCountry &c : m_options.countries)
        out.append(PickerItem{c.id, c.name, c.callingCode, c.flag, c.code});
    return out;
}

void RegisterController::chooseCountry()
{
    runDetached(chooseCountryTask(), QStringLiteral("register country"));
}

void RegisterController::chooseCurrency()
{
    runDetached(chooseCurrencyTask(), QStringLiteral("register currency"));
}

QCoro::Task<void> RegisterController::chooseCountryTask()
{
    QPointer<RegisterController> self(this);
    const QString title = AppTranslations::I().tr(QStringLiteral("reg.choose_country"));
    // An invalid QVariant stands for no choice yet, which keeps it distinct from a real id.
    const QVariant selected = m_hasCountry ? QVariant(m_country.id) : QVariant();
    const QVariant picked = co_await showSearchPicker(countryItems(), title, selected);
    if (!self || !picked.isValid())
        co_return;
    // The picker gives back only an id, so the full country is looked up again. If the options
    // were reloaded meanwhile and no longer contain it, the earlier choice stays.
    for (const SignupCountry &c : std::as_const(m_options.countries)) {
        if (c.id == picked.toString()) {
            pickCountry(c);
            break;
        }
    }
}

QCoro::Task<void> RegisterController::chooseCurrencyTask()
{
    QPointer<RegisterController> self(this);
    const QString title = AppTranslations::I().tr(QStringLiteral("reg.choose_currency"));
    const QVariant selected = m_currency.isEmpty() ? QVariant() : QVariant(m_currency);
    const QVariant picked = co_await showSearchPicker(currencyItems(), title, selected);
    // An invalid or empty result leaves the current currency and its error message untouched.
    if (self && picked.isValid() && !picked.toString().isEmpty())
        pickCurrency(picked.toString());
}
