#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QTemporaryFile>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/utils/photo_slot.h"
#include "features/common/shared_sheets.h"
#include "domain/catalog/label_settings.h"
#include "domain/catalog/part.h"
#include "domain/catalog/store_card.h"

// The add or edit sheet of one stock item: its fields, the opening purchase of a new item,
// the photo (picked at 1000 px, JPEG 80, uploaded to "upload_image"), and the save with
// "parts_add" or "parts_edit". The sheet closes with the saved record (`saved`); a failure
// keeps it open as typed. An edit saves only once the product metadata is in, so the item's
// specs are sent as they are, never as an empty block.
class PartFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Part initial READ initial WRITE setInitial NOTIFY initialChanged)
    // The code for the barcode field of a new item.
    Q_PROPERTY(QString barcode READ barcodeInput WRITE setBarcodeInput NOTIFY initialChanged)
    // The saved label settings (a LabelSettings, or a record of them).
    Q_PROPERTY(QVariant labelSettings READ labelSettingsValue WRITE setLabelSettingsValue NOTIFY initialChanged)
    Q_PROPERTY(bool edit READ edit NOTIFY initialChanged)
    Q_PROPERTY(QString code MEMBER m_code NOTIFY fieldsChanged)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY fieldsChanged)
    Q_PROPERTY(QString price MEMBER m_price NOTIFY fieldsChanged)
    Q_PROPERTY(QString qty MEMBER m_qty NOTIFY fieldsChanged)
    Q_PROPERTY(QString cost MEMBER m_cost NOTIFY fieldsChanged)
    Q_PROPERTY(QString cat MEMBER m_cat NOTIFY fieldsChanged)
    Q_PROPERTY(QString kind MEMBER m_kind NOTIFY fieldsChanged)
    Q_PROPERTY(QString cond MEMBER m_cond NOTIFY fieldsChanged)
    Q_PROPERTY(bool showPublic MEMBER m_showPublic NOTIFY fieldsChanged)
    // The public-store section id, or null.
    Q_PROPERTY(QVariant section READ section WRITE setSection NOTIFY fieldsChanged)
    Q_PROPERTY(QString original MEMBER m_original NOTIFY fieldsChanged)
    Q_PROPERTY(QString sku MEMBER m_sku NOTIFY fieldsChanged)
    Q_PROPERTY(QString th MEMBER m_th NOTIFY fieldsChanged)
    Q_PROPERTY(bool more MEMBER m_more NOTIFY fieldsChanged)
    Q_PROPERTY(SpecsValueObject *specs READ specs CONSTANT)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY photoChanged)
    // The picked photo's local file while it is the one shown, else "".
    Q_PROPERTY(QString photoFile READ photoFile NOTIFY photoChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY photoChanged)
    Q_PROPERTY(QString buyMode READ buyMode WRITE setBuyMode NOTIFY fieldsChanged)
    Q_PROPERTY(QVariant buySupplier READ buySupplier WRITE setBuySupplier NOTIFY fieldsChanged)
    // The booking block shows: a new item with a quantity above 0, for a user who books.
    Q_PROPERTY(bool canBook READ canBook NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString barcodeError READ barcodeError NOTIFY errorsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // The product metadata: "loading", "ready", or "failed" (an edit then offers a retry).
    Q_PROPERTY(QString meta READ meta NOTIFY metaChanged)
    Q_PROPERTY(QString currency READ currency CONSTANT)
public:
    static constexpr int kPhotoSide = 1000;
    static constexpr int kPhotoQuality = 80;
    static constexpr int kLabelDelayMs = 350;

    explicit PartFormState(QObject *parent = nullptr);
    ~PartFormState() override;

    Part initial() const { return m_initial; }
    // The edited item (none: a new one): the saved item keeps what the form does not edit.
    void setInitial(const Part &part);
    QVariant labelSettingsValue() const { return QVariant::fromValue(m_labelSettings); }
    void setLabelSettingsValue(const QVariant &settings);
    QString barcodeInput() const { return m_barcodeInput; }
    void setBarcodeInput(const QString &code);
    bool edit() const { return !m_initial.isEmpty(); }
    QVariant section() const { return m_section; }
    void setSection(const QVariant &id);
    SpecsValueObject *specs() const { return m_specs; }
    QString imageUrl() const { return m_photo->url(); }
    QString photoFile() const { return m_photo->file(); }
    bool uploading() const { return m_photo->uploading(); }
    QString buyMode() const { return m_buyMode; }
    void setBuyMode(const QString &mode);
    QVariant buySupplier() const { return m_buySupplier; }
    void setBuySupplier(const QVariant &id);
    bool canBook() const;
    bool booking() const { return canBook() && m_buyMode != QLatin1String("none"); }
    QString nameError() const { return m_nameError; }
    QString barcodeError() const { return m_barcodeError; }
    bool saving() const { return m_saving; }
    QString meta() const { return m_meta; }
    QString currency() const;

    // Loads (or joins the load of) the product metadata; then an edited item's specs show.
    QCoro::Task<void> startTask();
    Q_INVOKABLE void start();
    // A failed metadata load, asked again.
    Q_INVOKABLE void retryMeta();

    // The scanner: a code replaces the barcode field's text.
    QCoro::Task<void> scanTask();
    Q_INVOKABLE void scan();
    // The photo: picked, shown at once, uploaded; a failure puts the previous photo back.
    QCoro::Task<void> photoTask();
    Q_INVOKABLE void photo();
    // Uploads picked JPEG bytes (the second half of photoTask).
    QCoro::Task<void> uploadTask(QByteArray jpeg);

    // The body both saves send (without the add-only and edit-only keys).
    QVariantMap body() const;
    // The "parts_add" or "parts_edit" body.
    QVariantMap requestBody() const;
    // Checks, then adds or edits: the saved record, or nothing (refused, failed or not sent).
    // With `thenLabel` the label sheet opens for it shortly after the sheet closed.
    QCoro::Task<std::optional<Part>> saveTask(bool thenLabel = false);
    // QML: emits `saved` with the record on success.
    Q_INVOKABLE void save(bool thenLabel = false);

signals:
    void initialChanged();
    void fieldsChanged();
    void photoChanged();
    void errorsChanged();
    void savingChanged();
    void metaChanged();
    void saved(const Part &part);

private:
    void fillSpecs();
    void setMeta(const QString &state);
    void setSaving(bool on);

    Part m_initial;
    QString m_barcodeInput;
    LabelSettings m_labelSettings;
    QString m_code, m_name, m_price, m_qty = QStringLiteral("0"), m_cost, m_cat;
    QString m_kind = QStringLiteral("both");
    QString m_cond = QStringLiteral("new");
    bool m_showPublic = false;
    QVariant m_section;
    QString m_original, m_sku, m_th = QStringLiteral("5");
    bool m_more = false;
    SpecsValueObject *m_specs;
    bool m_specsFilled = false;
    PhotoSlot *m_photo;
    QString m_buyMode;
    QVariant m_buySupplier;
    QString m_nameError, m_barcodeError;
    bool m_saving = false;
    QString m_meta = QStringLiteral("loading");
};
