/*
 * Holds the fields of the item form as typed, checks them and posts them as a new item or as
 * changes to an existing one; which of the two depends only on whether a non-empty initial item
 * was set. Loading the metadata, uploading the photo and saving are separate tasks: a save is
 * refused during an upload, and an edit waits for the metadata so that its specs are filled first.
 * The answer is merged into a record, which leaves through the saved signal. The tasks here that
 * use members after a wait first check that the form still exists.
 */
#include "features/parts/part_form.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/sheet_names.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/min_wait.h"
#include "core/widgets/input_rules.h"
#include "core/nav/app_nav.h"
#include "core/platform/channels.h"
#include "features/common/shared_sheets.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/parts/buy_fields.h"
#include "features/parts/label_sheet_controller.h"
#include "features/parts/stock_sheet.h"
#include "domain/catalog/store_card.h"

#include <QDir>

namespace {
const QString kArea = QStringLiteral("parts");
QString ui(const QString &key) { return AppTranslations::I().tr(key); }

// Opens the label sheet for a saved item once its form has gone.
QCoro::Task<void> labelLater(Part part, LabelSettings settings)
{
    // The part and the settings are held by value, so nothing here depends on the form that
    // started the wait.
    co_await MinWait::pause(PartFormState::kLabelDelayMs);
    const QList<Part> parts{part};
    co_await showLabelSheet(parts, settings);
}
} // namespace

PartFormState::PartFormState(QObject *parent)
    : QObject(parent), m_specs(new SpecsValueObject(this)),
      m_photo(new PhotoSlot(QStringLiteral("part"), QStringLiteral("products"), this)), m_buyMode(BuyFields::lastMode())
{
    // The image URL, the local file and the uploading flag are read straight from the slot, so its
    // one signal is passed on for all three.
    connect(m_photo, &PhotoSlot::changed, this, &PartFormState::photoChanged);
}

PartFormState::~PartFormState() = default;

void PartFormState::setInitial(const Part &part)
{
    // An empty part means a new item: edit() turns false and the fields below keep what they hold.
    m_initial = part.isEmpty() ? Part() : part;
    if (edit()) {
        const Part &p = m_initial;
        // The barcode and the item can be set in either order: a code set earlier wins over the
        // item's own here, and one set later replaces it in setBarcodeInput().
        m_code = m_barcodeInput.isEmpty() ? p.barcode : m_barcodeInput;
        m_name = p.name;
        m_price = moneyInput(p.price);
        m_qty = QString::number(p.quantity);
        m_cost = moneyInput(p.cost);
        m_cat = p.category;
        m_kind = p.kind;
        m_cond = p.condition;
        m_showPublic = p.showPublic;
        m_section = p.sectionId >= 1 ? QVariant(p.sectionId) : QVariant();
        m_original = moneyInput(p.originalPrice);
        m_sku = p.sku;
        m_th = QString::number(p.lowThreshold);
        m_photo->setStored(p.imagePath, p.imageUrl);
        m_more = true;
    }
    emit initialChanged();
    emit fieldsChanged();
    emit photoChanged();
}

void PartFormState::setLabelSettingsValue(const QVariant &settings)
{
    m_labelSettings = LabelSettings::from(settings);
    emit initialChanged();
}

void PartFormState::setBarcodeInput(const QString &code)
{
    m_barcodeInput = code;
    if (!code.isEmpty())
        m_code = code;
    emit initialChanged();
    emit fieldsChanged();
}

void PartFormState::setSection(const QVariant &id)
{
    // Null, 0, negative numbers and text that is no number all end as "no section": "12" gives 12,
    // while "abc" reads as 0 and is cleared. setBuySupplier() follows the same rule.
    const qint64 n = id.isNull() ? 0 : id.toLongLong();
    m_section = n >= 1 ? QVariant(n) : QVariant();
    emit fieldsChanged();
}

void PartFormState::setBuyMode(const QString &mode)
{
    // An unknown mode leaves the current one in place instead of falling back to "none".
    if (!BuyFields::modes().contains(mode) || mode == m_buyMode)
        return;
    m_buyMode = mode;
    emit fieldsChanged();
}

void PartFormState::setBuySupplier(const QVariant &id)
{
    const qint64 n = id.isNull() ? 0 : id.toLongLong();
    m_buySupplier = n > 0 ? QVariant(n) : QVariant();
    emit fieldsChanged();
}

bool PartFormState::canBook() const
{
    bool ok = false;
    // The quantity is typed text and must parse as a whole number: " 3 " can be booked, while "",
    // "2.5" and "0" cannot.
    const qint64 q = m_qty.trimmed().toLongLong(&ok);
    return !edit() && BuyFields::allowed() && ok && q > 0;
}

QString PartFormState::currency() const
{
    return SessionService::I().currency();
}

void PartFormState::fillSpecs()
{
    // Both startTask() and saveTask() come here once the metadata is in. Loading a second time
    // would overwrite specs changed in the form since the first.
    if (m_specsFilled || !edit())
        return;
    m_specsFilled = true;
    const qint64 cat = m_initial.specCategoryId;
    m_specs->load(cat >= 1 ? QVariant(cat) : QVariant(), m_initial.specs);
}

void PartFormState::setMeta(const QString &state)
{
    if (state == m_meta)
        return;
    m_meta = state;
    emit metaChanged();
}

QCoro::Task<void> PartFormState::startTask()
{
    QPointer<PartFormState> self(this);
    setMeta(QStringLiteral("loading"));
    co_await ProductsMeta::load();
    if (!self)
        co_return;
    if (ProductsMeta::failed()) {
        self->setMeta(QStringLiteral("failed"));
        co_return;
    }
    // The specs are filled before the state turns "ready", so whoever reacts to that signal
    // already finds them.
    self->fillSpecs();
    self->setMeta(QStringLiteral("ready"));
}

void PartFormState::start()
{
    runDetached(startTask(), kArea);
}

void PartFormState::retryMeta()
{
    // Accepted only after a failure: once start() has set "loading", a second tap cannot reset the
    // load under way.
    if (m_meta != QLatin1String("failed"))
        return;
    ProductsMeta::I().reset();
    start();
}

QCoro::Task<void> PartFormState::scanTask()
{
    QPointer<PartFormState> self(this);
    const QString code = (co_await scanCode()).trimmed();
    if (!self || code.isEmpty())
        co_return;
    self->m_code = code;
    // The error belonged to the code just replaced.
    self->m_barcodeError.clear();
    emit self->fieldsChanged();
    emit self->errorsChanged();
}

void PartFormState::scan()
{
    runDetached(scanTask(), kArea);
}

QCoro::Task<void> PartFormState::photoTask()
{
    return m_photo->pick(kPhotoSide, kPhotoQuality);
}

void PartFormState::photo()
{
    if (m_photo->uploading())
        return;
    runDetached(photoTask(), kArea);
}

QCoro::Task<void> PartFormState::uploadTask(QByteArray jpeg)
{
    return m_photo->upload(std::move(jpeg));
}

QVariantMap PartFormState::body() const
{
    bool ok = false;
    // Text that does not parse, such as "" or "abc", is sent as 5, the field's starting value; a
    // typed "0" parses and stays 0.
    const qint64 th = m_th.trimmed().toLongLong(&ok);
    // A blank original price goes out as empty text, which keeps it distinct from a price of 0. A
    // missing section is sent as 0.
    QVariantMap b{{QStringLiteral("part_name"), m_name.trimmed()},
                  {QStringLiteral("part_category"), m_cat.trimmed()},
                  {QStringLiteral("unit_cost"), parseMoney(m_cost)},
                  {QStringLiteral("unit_price"), parseMoney(m_price)},
                  {QStringLiteral("low_stock_threshold"), ok ? th : qint64(5)},
                  {QStringLiteral("part_barcode"), m_code.trimmed()},
                  {QStringLiteral("part_sku"), m_sku.trimmed()},
                  {QStringLiteral("part_kind"), m_kind},
                  {QStringLiteral("part_image"), m_photo->path()},
                  {QStringLiteral("part_condition"), m_cond},
                  {QStringLiteral("show_public"), m_showPublic ? 1 : 0},
                  {QStringLiteral("section"), m_section.isValid() ? m_section.toLongLong() : qint64(0)},
                  {QStringLiteral("original_price"),
                   m_original.trimmed().isEmpty() ? QVariant(QStringLiteral("")) : QVariant(parseMoney(m_original))}};
    // Inserting a map replaces equal keys, so a value from the specs would win over one set above.
    b.insert(m_specs->toBody());
    return b;
}

QVariantMap PartFormState::requestBody() const
{
    QVariantMap b = body();
    // An edit leaves here without quantity or purchase keys, so a changed quantity field is not
    // sent.
    if (edit()) {
        b.insert(QStringLiteral("part_id"), m_initial.id);
        return b;
    }
    bool ok = false;
    const qint64 q = m_qty.trimmed().toLongLong(&ok);
    // Unreadable text counts as 0. Since booking() needs a quantity above 0, purchase keys never
    // go out with such a fallback.
    b.insert(QStringLiteral("quantity"), ok ? q : qint64(0));
    if (booking()) {
        b.insert(QStringLiteral("buy_mode"), m_buyMode);
        if (m_buySupplier.isValid())
            b.insert(QStringLiteral("buy_supplier"), m_buySupplier);
    }
    return b;
}

QCoro::Task<std::optional<Part>> PartFormState::saveTask(bool thenLabel)
{
    if (m_name.trimmed().isEmpty()) {
        m_nameError = ui(QStringLiteral("val.required"));
        emit errorsChanged();
        co_return std::nullopt;
    }
    // During an upload body() would read the photo path too early; during a save a second call
    // would post the item twice.
    if (m_photo->uploading() || m_saving)
        co_return std::nullopt;
    // Checked before the saving flag is set, so a refusal has nothing to undo.
    if (const QString tooLarge = moneyError({m_cost, m_price, m_original}); !tooLarge.isEmpty()) {
        Toast::I().error(tooLarge);
        co_return std::nullopt;
    }
    QPointer<PartFormState> self(this);
    m_nameError.clear();
    m_barcodeError.clear();
    emit errorsChanged();
    // Set before the first wait, so that a second call meets the check above.
    setSaving(true);
    if (edit()) {
        // An edit sends the item's specs: they are known only once the metadata is in.
        co_await ProductsMeta::load();
        if (!self)
            co_return std::nullopt;
        // This exit bypasses the common end of the method, so it has to lift the saving flag
        // itself.
        if (ProductsMeta::failed()) {
            self->setMeta(QStringLiteral("failed"));
            self->setSaving(false);
            co_return std::nullopt;
        }
        // The form's own load may have failed earlier or not have finished, so the specs are
        // filled here too; if they already were, the call does nothing.
        self->fillSpecs();
        self->setMeta(QStringLiteral("ready"));
    }
    // Everything needed after the request is copied now: the fields can change, or the form can
    // go, while the answer is pending.
    const bool adding = !self->edit();
    const QVariantMap sent = self->body();
    const QVariantMap request = self->requestBody();
    const Part initial = self->m_initial;
    const QString code = self->m_code.trimmed();
    const LabelSettings labels = self->m_labelSettings;
    std::optional<Part> result;
    try {
        const QVariantMap answer =
            co_await ApiClient::I().post(adding ? QStringLiteral("parts_add") : QStringLiteral("parts_edit"), request);
        QVariantMap record;
        if (adding) {
            record = JsonRead::mapv(answer, QStringLiteral("data"));
            // Without a record in the answer, the sent body serves as one, completed with the id
            // and barcode the service returned.
            if (record.isEmpty()) {
                record = sent;
                record.insert(QStringLiteral("part_id"), answer.value(QStringLiteral("part_id")));
                record.insert(QStringLiteral("part_barcode"), JsonRead::str(answer, QStringLiteral("part_barcode")));
            }
            const QString purchaseNo = JsonRead::str(answer, QStringLiteral("purchase_no"));
            Toast::I().success(withPurchase(ui(QStringLiteral("parts.added")), purchaseNo));
        } else {
            // The sent values are laid over the earlier item, so keys the body lacks keep their
            // former values.
            record = initial.toJson();
            for (auto it = sent.begin(); it != sent.end(); ++it)
                record.insert(it.key(), it.value());
            const QString barcode = JsonRead::str(answer, QStringLiteral("part_barcode"));
            // A barcode in the answer wins over the typed one: typed "123" with "456" returned
            // gives "456", and with nothing returned stays "123".
            record.insert(QStringLiteral("part_barcode"), barcode.isEmpty() ? code : barcode);
            Toast::I().success(ui(QStringLiteral("common.saved")));
        }
        result = Part::fromJson(record);
    } catch (const ApiException &e) {
        // A taken barcode is shown at its field, which needs the form to exist; other failures go
        // to a toast, which does not.
        if (e.code == QLatin1String("barcode_taken")) {
            if (self) {
                self->m_barcodeError = ui(QStringLiteral("parts.barcode_taken"));
                emit self->errorsChanged();
            }
        } else {
            Toast::I().error(e);
        }
    } catch (const std::exception &e) {
        Toast::I().error(e);
    }
    if (self)
        self->setSaving(false);
    // Detached, so the record is returned at once and the sheet can close during the delay.
    if (result && thenLabel)
        runDetached(labelLater(*result, labels), kArea);
    co_return result;
}

void PartFormState::save(bool thenLabel)
{
    QPointer<PartFormState> self(this);
    // The guard and the flag are parameters, not captures: the coroutine keeps its parameters,
    // whereas captures would vanish with the temporary lambda at the end of this statement.
    runDetached([](QPointer<PartFormState> s, bool label) -> QCoro::Task<void> {
        if (!s)
            co_return;
        const std::optional<Part> saved = co_await s->saveTask(label);
        // Checked again because the form may have gone during the save; the item is stored all the
        // same, only the signal is dropped.
        if (saved && s)
            emit s->saved(*saved);
    }(self, thenLabel), kArea);
}

void PartFormState::setSaving(bool on)
{
    if (on == m_saving)
        return;
    m_saving = on;
    emit savingChanged();
}

QCoro::Task<std::optional<Part>> showPartForm(QString barcode, Part initial, LabelSettings labelSettings)
{
    QVariantMap args{{QStringLiteral("labelSettings"), QVariant::fromValue(labelSettings)}};
    if (!barcode.isEmpty())
        args.insert(QStringLiteral("barcode"), barcode);
    if (!initial.isEmpty())
        args.insert(QStringLiteral("initial"), QVariant::fromValue(initial));
    const QVariant result = co_await showAppSheet(Sheets::PartFormSheet, args);
    // A sheet closed without a record gives no usable value, which means "nothing saved" rather
    // than an error.
    if (!result.isValid() || !result.canConvert<Part>())
        co_return std::nullopt;
    const Part saved = result.value<Part>();
    if (saved.isEmpty())
        co_return std::nullopt;
    co_return saved;
}
