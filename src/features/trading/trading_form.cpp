/*
 * Keeps the text of a traded device's form, checks it and posts it as a new device or as a change
 * to an existing one. The loaded record decides which: while it is set the form edits, and without
 * it the form buys, which changes the fields shown, the checks, the endpoint and the keys sent. A
 * save runs the checks, builds the body from the fields, posts it and passes the result on through
 * a signal. Work that waits on the network holds a guarded pointer, because the form can be closed
 * before the reply arrives.
 */
#include "features/trading/trading_form.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/toast.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryFile>

namespace {
// The label handed to runDetached with the tasks started here.
QString _area() { return QStringLiteral("trading"); }

// An optional amount: the number when something is typed, else the empty text.
QVariant amountOrEmpty(const QString &text)
{
    // Blank text stays an empty string instead of becoming 0, so a price left out differs from a
    // typed "0".
    return text.trimmed().isEmpty() ? QVariant(QString()) : QVariant(parseMoney(text));
}
} // namespace

TradingFormController::TradingFormController(QObject *parent)
    : QObject(parent), m_photo(new PhotoSlot(QStringLiteral("device"), QStringLiteral("inventory"), this))
{
    connect(m_photo, &PhotoSlot::changed, this, &TradingFormController::photoChanged);
    connect(&SessionService::I(), &SessionService::profileChanged, this, &TradingFormController::accessChanged);
    connect(this, &TradingFormController::initialChanged, this, &TradingFormController::accessChanged);
    // The signals chain: a new record or profile raises accessChanged, which raises fieldsChanged.
    // showProfit needs this, since it depends on the permission but notifies through
    // fieldsChanged.
    connect(this, &TradingFormController::accessChanged, this, &TradingFormController::fieldsChanged);
}

TradingFormController::~TradingFormController() = default;

void TradingFormController::setInitial(const QVariant &value)
{
    // The detail hands its record; a plain map is the record as the service sent it.
    const QVariant given = RouteArgs::plain(value);
    // Anything that is neither a device nor a map clears the record, which turns the form to
    // buying and leaves the field texts as they are.
    if (given.metaType() == QMetaType::fromType<TradedDevice>())
        m_initial = given.value<TradedDevice>();
    else if (given.typeId() == QMetaType::QVariantMap)
        m_initial = TradedDevice::fromJson(given.toMap());
    else
        m_initial.reset();
    if (m_initial) {
        const TradedDevice &r = *m_initial;
        m_name = r.name;
        m_category = r.category;
        m_serial = r.serial;
        m_buy = moneyInput(r.buyPrice);
        m_prep = moneyInput(r.repairCost);
        m_sell = moneyInput(r.sellPrice);
        m_original = moneyInput(r.originalPrice);
        m_seller = r.buyClient;
        m_sellerPhone = r.buyPhone;
        m_condition = r.condition;
        m_featured = r.featured;
        // An empty grade becomes "no grade", so that no chip compares equal to it.
        m_grade = r.grade.isEmpty() ? std::nullopt : std::optional<QString>(r.grade);
        m_showPublic = r.showPublic;
        // Section ids start at 1; a record with 0 or less has no section.
        m_storeSection = r.sectionId >= 1 ? std::optional<qint64>(r.sectionId) : std::nullopt;
        m_photo->setStored(m_photo->path(), r.imageUrl);
        emit photoChanged();
    }
    // The members above were assigned directly, without their setters, so this one signal, sent
    // last, makes bindings read the finished values.
    emit initialChanged();
}

void TradingFormController::setText(QString &field, const QString &value)
{
    // Stopping on an equal value keeps a two-way QML binding from signalling back and forth.
    if (field == value)
        return;
    field = value;
    emit fieldsChanged();
}

void TradingFormController::setFeatured(bool on)
{
    if (m_featured == on)
        return;
    m_featured = on;
    emit fieldsChanged();
}

void TradingFormController::setShowPublic(bool on)
{
    if (m_showPublic == on)
        return;
    m_showPublic = on;
    emit fieldsChanged();
}

void TradingFormController::setStoreSection(const QVariant &id)
{
    // Null, an invalid value and 0 all mean no section, which body() sends as 0.
    const qint64 n = id.isNull() || !id.isValid() ? 0 : JsonRead::intOf(id);
    m_storeSection = n == 0 ? std::nullopt : std::optional<qint64>(n);
    emit fieldsChanged();
}

void TradingFormController::tapGrade(const QString &grade)
{
    if (m_grade == grade)
        m_grade.reset();
    else
        m_grade = grade;
    emit fieldsChanged();
}

void TradingFormController::chooseSpecCat(const QVariant &category)
{
    const QVariantMap cat = JsonRead::asMap(category);
    // An empty map means no category. Values already typed for spec fields are kept when the
    // category changes.
    m_specCat = cat.isEmpty() ? std::nullopt : std::optional<QVariantMap>(cat);
    emit specsChanged();
}

QVariantMap TradingFormController::specValues() const
{
    return m_specValues.byField();
}

QString TradingFormController::specValue(const QVariant &fieldId) const
{
    return m_specValues.value(JsonRead::intOf(fieldId));
}

void TradingFormController::setSpecValue(const QVariant &fieldId, const QString &text)
{
    m_specValues.set(JsonRead::intOf(fieldId), text);
    emit specValuesChanged();
}

bool TradingFormController::showBuyFields() const
{
    // Anyone may type costs when buying. validate() and body() follow this same test, so hidden
    // costs are neither checked nor taken from the fields.
    return !edit() || SessionService::I().can(QStringLiteral("finance"));
}

bool TradingFormController::showProfit() const
{
    return showBuyFields() && !m_sell.trimmed().isEmpty();
}

double TradingFormController::expectedProfit() const
{
    // Sell minus buy minus repair: 500 - 300 - 50 gives 150. The original price plays no part.
    return parseMoney(m_sell) - parseMoney(m_buy) - parseMoney(m_prep);
}

QString TradingFormController::expectedProfitText() const
{
    return Fmt::money(expectedProfit(), currency());
}

QString TradingFormController::currency() const
{
    return SessionService::I().currency();
}

QCoro::Task<void> TradingFormController::openTask()
{
    QPointer<TradingFormController> self(this);
    if (!edit()) {
        // A failed request is dropped quietly: the categories stay as they were and the store
        // metadata still loads.
        try {
            const QVariantMap reply = co_await ApiClient::I().get(QStringLiteral("lookup_spec_categories"));
            if (self) {
                // Cleared first, so opening again replaces the list instead of doubling it.
                self->m_specCats.clear();
                for (const QVariantMap &c : JsonRead::listv(reply, QStringLiteral("data")))
                    self->m_specCats.append(c);
                emit self->specsChanged();
            }
        } catch (...) {
        }
    }
    if (self)
        co_await ProductsMeta::load();
}

void TradingFormController::open()
{
    runDetached(openTask(), _area());
}

QCoro::Task<void> TradingFormController::uploadTask(QByteArray jpeg)
{
    return m_photo->upload(std::move(jpeg));
}

QCoro::Task<void> TradingFormController::pickPhotoTask()
{
    return m_photo->pick(1400, 82);
}

void TradingFormController::pickPhoto()
{
    runDetached(pickPhotoTask(), _area());
}

bool TradingFormController::validate()
{
    const QString required = AppTranslations::I().tr(QStringLiteral("val.required"));
    TradingFormErrors errors;
    if (m_name.trimmed().isEmpty())
        errors.name = required;
    // The buy price is checked only while its field is shown: an edit without the "finance"
    // permission sends the loaded price as it is.
    if (showBuyFields() && m_buy.trimmed().isEmpty())
        errors.buy = required;
    // Writes only when there is a message, so an amount that passes leaves an earlier "required"
    // message in place.
    const auto amount = [](QString &field, const QString &text) {
        if (const QString e = moneyError(text); !e.isEmpty())
            field = e;
    };
    if (showBuyFields()) {
        amount(errors.buy, m_buy);
        amount(errors.prep, m_prep);
    }
    amount(errors.sell, m_sell);
    amount(errors.original, m_original);
    // The whole set is replaced, which also clears messages of fields that now pass.
    m_errors = errors;
    emit errorsChanged();
    return errors.isEmpty();
}

QVariantMap TradingFormController::body() const
{
    // The grade goes out only for a used device; m_grade itself is kept, so switching the
    // condition back brings it up again.
    const bool used = m_condition == QLatin1String("used");
    QVariantMap body{
        {QStringLiteral("name"), m_name.trimmed()},
        {QStringLiteral("category"), m_category.trimmed()},
        {QStringLiteral("serial"), m_serial.trimmed()},
        {QStringLiteral("condition"), m_condition},
        {QStringLiteral("sell_price"), amountOrEmpty(m_sell)},
        {QStringLiteral("original_price"), amountOrEmpty(m_original)},
        {QStringLiteral("featured"), m_featured ? 1 : 0},
        {QStringLiteral("grade"), used ? m_grade.value_or(QString()) : QString()},
        {QStringLiteral("show_public"), m_showPublic ? 1 : 0},
        {QStringLiteral("section"), m_storeSection.value_or(0)},
    };
    if (showBuyFields()) {
        body.insert(QStringLiteral("buy_price"), parseMoney(m_buy));
        body.insert(QStringLiteral("repair_cost"), parseMoney(m_prep));
    } else {
        // m_initial is set here, because showBuyFields() is false only when editing.
        body.insert(QStringLiteral("buy_price"), m_initial->buyPrice);
        body.insert(QStringLiteral("repair_cost"), m_initial->repairCost);
    }
    if (!m_photo->path().isEmpty())
        body.insert(QStringLiteral("image"), m_photo->path());
    if (!m_initial) {
        body.insert(QStringLiteral("client"), m_seller.trimmed());
        body.insert(QStringLiteral("phone"), m_sellerPhone.trimmed());
        QVariantMap specs = m_specValues.toBody();
        // The category comes from the form's own choice, so any entry from the spec values is
        // removed first.
        specs.remove(QStringLiteral("spec_category"));
        if (m_specCat)
            specs.insert(QStringLiteral("spec_category"), m_specCat->value(QStringLiteral("cat_id")));
        // Merging replaces keys already in the body if a spec key has the same name.
        body.insert(specs);
    } else {
        // Editing names the seller's keys differently, and returns the buyer and status unchanged
        // from the record, as the form has no fields for them.
        const TradedDevice &r = *m_initial;
        body.insert(QStringLiteral("id"), r.id);
        body.insert(QStringLiteral("buy_client"), m_seller.trimmed());
        body.insert(QStringLiteral("buy_phone"), m_sellerPhone.trimmed());
        body.insert(QStringLiteral("sell_client"), r.sellClient);
        body.insert(QStringLiteral("sell_phone"), r.sellPhone);
        body.insert(QStringLiteral("status"), r.status);
    }
    return body;
}

void TradingFormController::setSaving(bool on)
{
    if (m_saving == on)
        return;
    m_saving = on;
    emit savingChanged();
}

QCoro::Task<std::optional<QVariant>> TradingFormController::saveTask()
{
    // A second call during a save ends here, so one form doesn't post twice at once.
    if (m_saving)
        co_return std::nullopt;
    // validate() comes first so that field errors show even while a photo uploads.
    if (!validate() || m_photo->uploading())
        co_return std::nullopt;
    QPointer<TradingFormController> self(this);
    setSaving(true);
    // Mode and body are fixed before the wait; afterwards only these locals are used until the
    // form is known to exist.
    const bool editing = edit();
    const QVariantMap sent = body();
    std::optional<QVariant> result;
    try {
        const QVariantMap reply
            = co_await ApiClient::I().post(editing ? QStringLiteral("inventory_edit") : QStringLiteral("inventory_add"), sent);
        Toast::I().success(AppTranslations::I().tr(editing ? QStringLiteral("common.saved") : QStringLiteral("trading.added")));
        // Stays empty when the post throws, which tells the caller nothing was saved.
        result = editing ? QVariant(true) : QVariant(JsonRead::intv(reply, QStringLiteral("i_id")));
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (self)
        self->setSaving(false);
    co_return result;
}

void TradingFormController::save()
{
    QPointer<TradingFormController> self(this);
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine, while
    // captures would vanish with the temporary lambda.
    runDetached([](QPointer<TradingFormController> form) -> QCoro::Task<void> {
        const std::optional<QVariant> result = co_await form->saveTask();
        if (form && result)
            emit form->saved(*result);
    }(self), _area());
}
