#pragma once

#include "core/utils/newest_answer.h"
#include "core/widgets/search_debounce.h"
#include "features/settings/catalog/catalog_tree.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// An icon of the shared catalogue.
class SharedIcon
{
    Q_GADGET
    QML_VALUE_TYPE(sharedIcon)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString url MEMBER url FINAL)
    Q_PROPERTY(QString path MEMBER path FINAL)
public:
    static SharedIcon fromJson(const QVariantMap &m);
    QString label;
    QString url;
    QString path; // what the store keeps; "" means no icon
};
Q_DECLARE_METATYPE(SharedIcon)

// A brand of the shared catalogue, with the count of its models.
class SharedBrand
{
    Q_GADGET
    QML_VALUE_TYPE(sharedBrand)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString imageUrl MEMBER imageUrl FINAL)
    Q_PROPERTY(qint64 models MEMBER models FINAL)
public:
    static SharedBrand fromJson(const QVariantMap &m);
    // The import: {shared_brand_id, device}, both ids as received.
    QVariantMap importBody(const CatalogEntry &device) const;

    QVariant sentId; // `sb_id` as received
    qint64 id = 0;
    QString name;
    QString imageUrl;
    qint64 models = 0;
};
Q_DECLARE_METATYPE(SharedBrand)

// The import sheet of a device kind; true once a brand came in.
QCoro::Task<bool> showCatalogImportSheet(CatalogEntry device);

// The icons of the shared catalogue ("catalog_shared" without a query), offered when a device
// kind is added. A failed load leaves no icons (the sheet keeps its no-icon cell).
class CatalogIconsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // SharedIcons.
    Q_PROPERTY(QVariantList icons READ icons NOTIFY changed)
public:
    explicit CatalogIconsController(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QVariantList icons() const { return m_icons; }


    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();

signals:
    void changed();

private:
    bool m_loading = true;
    QVariantList m_icons;
};

// Importing a shared brand with its models into one device kind: the brand search (at once
// with an empty text when the sheet opens, then 320 ms after the last key; an answer
// overtaken by a newer search is dropped) and one import at a time.
class CatalogImportController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CatalogEntry device READ device WRITE setDevice NOTIFY deviceChanged)
    Q_PROPERTY(bool answered READ answered NOTIFY brandsChanged)
    // SharedBrands.
    Q_PROPERTY(QVariantList brands READ brands NOTIFY brandsChanged)
    // An import runs (every import button is off), and the `sb_id` of its brand.
    Q_PROPERTY(bool busy READ busy NOTIFY importingChanged)
    Q_PROPERTY(qint64 importing READ importing NOTIFY importingChanged)
public:
    static constexpr int kDebounceMs = 320;

    explicit CatalogImportController(QObject *parent = nullptr);

    CatalogEntry device() const { return m_device; }
    void setDevice(const CatalogEntry &device);
    bool answered() const { return m_answered; }
    QVariantList brands() const { return m_brands; }
    bool busy() const { return m_busy; }
    qint64 importing() const { return m_importing; }

    // Opening: one search with the empty text at once.
    Q_INVOKABLE void start();
    // Every change of the search field.
    Q_INVOKABLE void edit(const QString &text);
    // Closing: no search is pending any more.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void importBrand(const SharedBrand &brand);

    QCoro::Task<void> searchTask(QString text);
    QCoro::Task<void> importTask(SharedBrand brand);

signals:
    void deviceChanged();
    void brandsChanged();
    void importingChanged();
    // A brand came in: the sheet closes with true.
    void imported();

private:
    void setImporting(bool busy, qint64 id);

    CatalogEntry m_device;
    bool m_answered = false;
    QVariantList m_brands;
    bool m_busy = false;
    qint64 m_importing = 0;
    SearchDebounce m_debounce;
    NewestAnswer m_newest;
};
