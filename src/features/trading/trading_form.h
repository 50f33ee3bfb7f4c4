#pragma once

#include "core/utils/json_read.h"
#include "core/utils/photo_slot.h"
#include "domain/catalog/store_card.h"
#include "domain/catalog/traded_device.h"
#include "features/trading/trading_views.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

// The buy or edit form of a traded device (root route "/trading/form"; the argument is the
// device record when editing, nothing when buying). Saving closes the route with the new
// device's id (buying) or true (editing). Amounts are typed in the store currency.
class QTemporaryFile;

class TradingFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant initial READ initialValue WRITE setInitial NOTIFY initialChanged)
    Q_PROPERTY(bool edit READ edit NOTIFY initialChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY fieldsChanged)
    Q_PROPERTY(QString serial READ serial WRITE setSerial NOTIFY fieldsChanged)
    Q_PROPERTY(QString buy READ buy WRITE setBuy NOTIFY fieldsChanged)
    Q_PROPERTY(QString prep READ prep WRITE setPrep NOTIFY fieldsChanged)
    Q_PROPERTY(QString sell READ sell WRITE setSell NOTIFY fieldsChanged)
    Q_PROPERTY(QString original READ original WRITE setOriginal NOTIFY fieldsChanged)
    Q_PROPERTY(QString seller READ seller WRITE setSeller NOTIFY fieldsChanged)
    Q_PROPERTY(QString sellerPhone READ sellerPhone WRITE setSellerPhone NOTIFY fieldsChanged)
    Q_PROPERTY(QString condition READ condition WRITE setCondition NOTIFY fieldsChanged)
    Q_PROPERTY(bool featured READ featured WRITE setFeatured NOTIFY fieldsChanged)
    // The chosen grade, or "" for none (shown only while the condition is "used").
    Q_PROPERTY(QString grade READ grade NOTIFY fieldsChanged)
    Q_PROPERTY(bool showPublic READ showPublic WRITE setShowPublic NOTIFY fieldsChanged)
    // The chosen store section id, or null.
    Q_PROPERTY(QVariant storeSection READ storeSection WRITE setStoreSection NOTIFY fieldsChanged)
    // What the photo area shows: the picture just chosen (a local file), else the record's URL.
    Q_PROPERTY(QString file READ file NOTIFY photoChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY photoChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY photoChanged)
    // The spec categories (buying only, once loaded), the chosen one (a record, or null).
    Q_PROPERTY(QVariantList specCats READ specCats NOTIFY specsChanged)
    Q_PROPERTY(QVariant specCat READ specCat NOTIFY specsChanged)
    // Field id (as text) to the value typed or chosen under any category.
    Q_PROPERTY(QVariantMap specValues READ specValues NOTIFY specValuesChanged)
    // The buy price and repair cost fields (with the "finance" permission, or when buying).
    Q_PROPERTY(bool showBuyFields READ showBuyFields NOTIFY accessChanged)
    // The expected profit panel: shown with the buy fields once a sell price is typed.
    Q_PROPERTY(bool showProfit READ showProfit NOTIFY fieldsChanged)
    Q_PROPERTY(double expectedProfit READ expectedProfit NOTIFY fieldsChanged)
    Q_PROPERTY(QString expectedProfitText READ expectedProfitText NOTIFY fieldsChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY accessChanged)
    // The translated message of each field ("" for none).
    Q_PROPERTY(TradingFormErrors errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // Whether Save acts: not while a photo uploads (missing fields show their errors on Save).
    Q_PROPERTY(bool canSave READ canSave NOTIFY photoChanged)
public:
    explicit TradingFormController(QObject *parent = nullptr);
    ~TradingFormController() override;

    QVariant initialValue() const { return m_initial ? QVariant::fromValue(*m_initial) : QVariant(); }
    // A map edits that record; anything else buys.
    void setInitial(const QVariant &value);
    bool edit() const { return m_initial.has_value(); }

    QString name() const { return m_name; }
    QString category() const { return m_category; }
    QString serial() const { return m_serial; }
    QString buy() const { return m_buy; }
    QString prep() const { return m_prep; }
    QString sell() const { return m_sell; }
    QString original() const { return m_original; }
    QString seller() const { return m_seller; }
    QString sellerPhone() const { return m_sellerPhone; }
    QString condition() const { return m_condition; }
    bool featured() const { return m_featured; }
    QString grade() const { return m_grade.value_or(QString()); }
    bool showPublic() const { return m_showPublic; }
    QVariant storeSection() const { return m_storeSection ? QVariant(*m_storeSection) : QVariant(); }
    void setName(const QString &v) { setText(m_name, v); }
    void setCategory(const QString &v) { setText(m_category, v); }
    void setSerial(const QString &v) { setText(m_serial, v); }
    void setBuy(const QString &v) { setText(m_buy, v); }
    void setPrep(const QString &v) { setText(m_prep, v); }
    void setSell(const QString &v) { setText(m_sell, v); }
    void setOriginal(const QString &v) { setText(m_original, v); }
    void setSeller(const QString &v) { setText(m_seller, v); }
    void setSellerPhone(const QString &v) { setText(m_sellerPhone, v); }
    void setCondition(const QString &v) { setText(m_condition, v); }
    void setFeatured(bool on);
    void setShowPublic(bool on);
    void setStoreSection(const QVariant &id);
    // A grade chip: an unselected one is chosen, the selected one clears the grade.
    Q_INVOKABLE void tapGrade(const QString &grade);

    QString file() const { return m_photo->file(); }
    QString imageUrl() const { return m_photo->url(); }
    bool uploading() const { return m_photo->uploading(); }

    QVariantList specCats() const { return m_specCats; }
    // None is null in QML (an empty QVariant would be undefined there).
    QVariant specCat() const { return m_specCat ? QVariant(*m_specCat) : QVariant::fromValue(nullptr); }
    // A category chip (a record), or null for "No category".
    Q_INVOKABLE void chooseSpecCat(const QVariant &category);
    QVariantMap specValues() const;
    Q_INVOKABLE QString specValue(const QVariant &fieldId) const;
    Q_INVOKABLE void setSpecValue(const QVariant &fieldId, const QString &text);
    // A spec field's choices as this form shows them (not trimmed).
    Q_INVOKABLE QStringList specOptions(const QVariant &field) const { return StoreCard::I().fieldOptions(field, false); }

    bool showBuyFields() const;
    bool showProfit() const;
    double expectedProfit() const;
    QString expectedProfitText() const;
    QString currency() const;
    TradingFormErrors errors() const { return m_errors; }
    bool saving() const { return m_saving; }
    bool canSave() const { return !uploading(); }

    // Opening: the spec categories (buying only) and the store metadata.
    QCoro::Task<void> openTask();
    Q_INVOKABLE void open();
    // Uploads a chosen picture ("upload_image", field "photo", subfolder "inventory"); it shows
    // at once from a private file that lives with the form.
    QCoro::Task<void> uploadTask(QByteArray jpeg);
    // Picks a picture (1400 px, JPEG quality 82) and uploads it; nothing while one uploads.
    QCoro::Task<void> pickPhotoTask();
    Q_INVOKABLE void pickPhoto();

    // The checks: "name" always, "buy" while its field is shown, and every amount shown within
    // the largest amount ("buy", "prep", "sell", "original"); true when they pass.
    bool validate();
    // What the save sends ("inventory_add" when buying, "inventory_edit" when editing).
    QVariantMap body() const;
    // Checks, then saves. The route's result (the new id, or true), or nothing.
    QCoro::Task<std::optional<QVariant>> saveTask();
    // QML: emits `saved` with the route's result on success.
    Q_INVOKABLE void save();

signals:
    void initialChanged();
    void fieldsChanged();
    void photoChanged();
    void specsChanged();
    void specValuesChanged();
    void accessChanged();
    void errorsChanged();
    void savingChanged();
    void saved(const QVariant &result);

private:
    void setText(QString &field, const QString &value);
    void setSaving(bool on);

    std::optional<TradedDevice> m_initial;
    QString m_name, m_category, m_serial, m_buy, m_prep, m_sell, m_original, m_seller, m_sellerPhone;
    QString m_condition;
    bool m_featured = false;
    std::optional<QString> m_grade;
    bool m_showPublic = true;
    std::optional<qint64> m_storeSection;
    PhotoSlot *m_photo;
    QVariantList m_specCats;
    std::optional<QVariantMap> m_specCat;
    SpecsValue m_specValues;
    TradingFormErrors m_errors;
    bool m_saving = false;
};
