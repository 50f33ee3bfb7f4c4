/*
 * Loads, edits and saves the store's profile. `loadTask` fetches the settings and the country list
 * and fills the members; the pickers then change country, currency and logo there. The text fields
 * are not kept as edited members: they go out through `fieldsReset` and come back as arguments of
 * `save`. After a successful save the data is loaded again, so the form shows what the server
 * holds.
 */
#include "features/settings/store_settings_page.h"

#include "core/api/all_settled.h"
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/storage/private_temp.h"
#include "core/utils/bounded.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/utils/photo_pick.h"
#include "core/utils/validators.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/toast.h"

#include <QPointer>
#include <QTemporaryFile>

namespace {
const QString kArea = QStringLiteral("store settings");
QString _t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
} // namespace

StoreProfile StoreProfile::fromJson(const QVariantMap &m)
{
    StoreProfile s;
    s.name = JsonRead::str(m, QStringLiteral("name"));
    s.phone = JsonRead::str(m, QStringLiteral("phone"));
    s.email = JsonRead::str(m, QStringLiteral("email"));
    s.city = JsonRead::str(m, QStringLiteral("city"));
    s.address = JsonRead::str(m, QStringLiteral("address"));
    s.currency = JsonRead::str(m, QStringLiteral("currency"));
    s.slug = JsonRead::str(m, QStringLiteral("slug"));
    s.logoUrl = JsonRead::str(m, QStringLiteral("logo_url"));
    // Uses the same conversion as the country list, so `countryLabel` can compare ids; 0 stands
    // for no country.
    s.country = StoreSettingsController::countryId(m.value(QStringLiteral("country")));
    return s;
}

bool StoreSettingsController::hasPublicPage() const { return m_store.hasPublicPage(); }

QString StoreSettingsController::countryLabel() const
{
    // The label is empty when no country is chosen, and also when the chosen id is not in the
    // loaded list.
    if (!m_country)
        return {};
    for (const PickerItem &c : m_countries) {
        if (c.value.toLongLong() == *m_country)
            return c.leading + QStringLiteral("  ") + c.label;
    }
    return {};
}

QString StoreSettingsController::pickedLogo() const
{
    if (m_logo.isEmpty())
        return {};
    // A data URL shows the picked image before it is uploaded. The bytes are labelled JPEG here
    // and written with a "jpg" suffix in `saveTask`, so a change of format concerns both.
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(m_logo.toBase64());
}

// Takes an id as text or number and gives 0 for what it cannot read: " 12 " gives 12, while "abc",
// an empty text or a missing value gives 0. A number that `Bounded::fits` rejects also becomes 0.
qint64 StoreSettingsController::countryId(const QVariant &id)
{
    bool ok = false;
    if (id.typeId() == QMetaType::QString) {
        const qint64 n = id.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    const double d = id.toDouble(&ok);
    return ok ? Bounded::fits(d).value_or(0) : 0;
}

QList<PickerItem> StoreSettingsController::countryItems(const QVariantList &countries)
{
    QList<PickerItem> out;
    for (const QVariant &v : countries) {
        const QVariantMap c = v.toMap();
        out.append({countryId(c.value(QStringLiteral("id"))), JsonRead::str(c, QStringLiteral("name")),
                    JsonRead::str(c, QStringLiteral("calling_code")), JsonRead::str(c, QStringLiteral("flag")),
                    JsonRead::str(c, QStringLiteral("code"))});
    }
    return out;
}

QList<PickerItem> StoreSettingsController::currencyItems(const QVariantList &currencies, const QString &chosen)
{
    QStringList codes;
    for (const QVariant &v : currencies)
        codes.append(v.toString());
    // Keeps the current currency selectable when the list lacks it: GBP with USD and EUR gives
    // GBP, USD, EUR. An empty choice adds nothing.
    if (!chosen.isEmpty() && !codes.contains(chosen))
        codes.prepend(chosen);
    QList<PickerItem> out;
    for (const QString &code : std::as_const(codes))
        out.append({code, code, {}, {}, {}});
    return out;
}

QVariantMap StoreSettingsController::saveBody(const QString &name, const QString &phone, const QString &email,
                                              const QString &city, const QString &address, const QString &currency,
                                              std::optional<qint64> country)
{
    QVariantMap body{{QStringLiteral("name"), name.trimmed()},     {QStringLiteral("phone"), phone.trimmed()},
                     {QStringLiteral("email"), email.trimmed()},   {QStringLiteral("city"), city.trimmed()},
                     {QStringLiteral("address"), address.trimmed()}, {QStringLiteral("currency"), currency}};
    // Without a choice the key is left out altogether instead of being sent as 0 or null. The
    // currency above is not trimmed because it comes from the reply or the picker, not from
    // typing.
    if (country)
        body.insert(QStringLiteral("country"), *country);
    return body;
}

QCoro::Task<void> StoreSettingsController::loadTask()
{
    QPointer<StoreSettingsController> self(this);
    // Clears the last failure before a new attempt. `m_loaded` is left alone, so a reload after a
    // save does not turn it off.
    m_error = QVariant();
    emit errorChanged();
    // Both requests are awaited together. Their order matters: `got[0]` is read as the settings
    // and `got[1]` as the countries.
    std::vector<QCoro::Task<QVariantMap>> calls;
    calls.push_back(ApiClient::I().get(QStringLiteral("settings_get")));
    calls.push_back(ApiClient::I().get(QStringLiteral("lookup_countries")));
    const QList<Settled> got = co_await allSettled(std::move(calls));
    const std::exception_ptr failure = firstFailure(got);
    if (!self)
        co_return;
    // One failed request is enough to stop here, so the form is not filled from half the data and
    // earlier values stay.
    if (failure) {
        m_error = failureValue(failure);
        emit errorChanged();
        co_return;
    }
    m_loaded = true;
    m_store = StoreProfile::fromJson(JsonRead::mapv(got[0].value, QStringLiteral("store")));
    m_currencies = got[0].value.value(QStringLiteral("currencies")).toList();
    m_countries = countryItems(got[1].value.value(QStringLiteral("data")).toList());
    // The 0 that means no country becomes an empty optional, which keeps `saveBody` from sending
    // it as an id.
    m_country = m_store.country != 0 ? std::optional<qint64>(m_store.country) : std::nullopt;
    m_currency = m_store.currency;
    // The signals come after the last assignment, so a slot that reads several members sees one
    // consistent state.
    emit loadedChanged();
    emit choiceChanged();
    emit fieldsReset(m_store);
}

QCoro::Task<void> StoreSettingsController::pickCountryTask()
{
    QPointer<StoreSettingsController> self(this);
    const QVariant selected = m_country ? QVariant(*m_country) : QVariant();
    const QVariant picked = co_await showSearchPicker(m_countries, _t("reg.country"), selected);
    // An invalid or null answer means nothing was picked, and the earlier country stays.
    if (!self || !picked.isValid() || picked.isNull())
        co_return;
    m_country = countryId(picked);
    emit choiceChanged();
}

QCoro::Task<void> StoreSettingsController::pickCurrencyTask()
{
    QPointer<StoreSettingsController> self(this);
    const QVariantList codes = m_currencies;
    const QVariant selected = m_currency.isEmpty() ? QVariant() : QVariant(m_currency);
    const QVariant picked = co_await showSearchPicker(currencyItems(codes, m_currency), _t("set.currency"), selected);
    if (!self || !picked.isValid() || picked.isNull())
        co_return;
    m_currency = picked.toString();
    emit choiceChanged();
}

QCoro::Task<void> StoreSettingsController::pickLogoTask()
{
    QPointer<StoreSettingsController> self(this);
    const std::optional<QByteArray> logo = co_await PhotoPick::pick(800, 88);
    if (!self || !logo)
        co_return;
    // Nothing is uploaded yet: the bytes wait here for `saveTask`, and another pick replaces them.
    m_logo = *logo;
    emit choiceChanged();
}

// The texts are taken by value because a coroutine outlives its caller's references: the strings
// given to `save` may be gone after the first suspension. The result is true when the request and
// the profile refresh both succeeded.
QCoro::Task<bool> StoreSettingsController::saveTask(QString name, QString phone, QString email, QString city,
                                                    QString address)
{
    if (m_busy || !loaded())
        co_return false;
    QPointer<StoreSettingsController> self(this);
    m_errors.name = V::required(name);
    // Emitted for a valid name too, so that an earlier error disappears. The busy flag is set
    // after this check, and a rejected name therefore does not leave it on.
    emit errorsChanged();
    if (!m_errors.isEmpty())
        co_return false;
    m_busy = true;
    emit busyChanged();
    // Body and logo are copied before the first wait, so a choice changed during the request does
    // not alter what is sent.
    const QVariantMap body = saveBody(name, phone, email, city, address, m_currency, m_country);
    const QByteArray logo = m_logo;
    const QString endpoint = QStringLiteral("settings_update");
    bool done = false;
    try {
        // Without a newly picked logo a plain POST is enough, and the body does not mention the
        // logo at all.
        if (logo.isEmpty()) {
            co_await ApiClient::I().post(endpoint, body);
        } else {
            // The client sends files from disk: a private copy lives until the upload ends.
            const std::unique_ptr<QTemporaryFile> file = PrivateTemp::write(logo, QStringLiteral("logo"), QStringLiteral("jpg"));
            // Throwing sends a failed write down the same path as a failed request: error toast,
            // busy flag cleared, false returned.
            if (!file)
                throw ApiException(QStringLiteral("generic"));
            co_await ApiClient::I().upload(endpoint, file->fileName(), QStringLiteral("logo"), body);
        }
        co_await SessionService::I().refreshMe();
        done = true;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    // `done` lives in the coroutine frame and can still be returned when the controller is gone;
    // the members cannot be touched then.
    if (!self)
        co_return done;
    self->m_busy = false;
    emit self->busyChanged();
    if (done) {
        Toast::I().success(_t("common.saved"));
        // Cleared on success alone: after a failure the picked logo remains for another try, and
        // after a success the next save does not upload it again.
        self->m_logo.clear();
        emit self->choiceChanged();
        co_await self->loadTask();
    }
    co_return done;
}

void StoreSettingsController::load() { runDetached(loadTask(), kArea); }
void StoreSettingsController::pickCountry() { runDetached(pickCountryTask(), kArea); }
void StoreSettingsController::pickCurrency() { runDetached(pickCurrencyTask(), kArea); }
void StoreSettingsController::pickLogo() { runDetached(pickLogoTask(), kArea); }

void StoreSettingsController::save(const QString &name, const QString &phone, const QString &email,
                                   const QString &city, const QString &address)
{
    runDetached(saveTask(name, phone, email, city, address), kArea);
}

void StoreSettingsController::openPublicPage() const
{
    const QString address = SessionService::I().store().publicPage;
    // The address is a parameter and not a capture. Captures live in the temporary lambda object,
    // which ends with this statement, while parameters are copied into the coroutine frame.
    runDetached([](QString a) -> QCoro::Task<void> { co_await Launch::url(a); }(address), kArea);
}
