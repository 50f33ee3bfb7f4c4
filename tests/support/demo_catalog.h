#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class TestService;
struct RecordedRequest;

// The demo store's device catalogue, shared by the catalogue pages and the repair form: device
// kinds with icons, brands and models, some hidden, some used by repairs (their deletion is
// refused); the shared catalogue's icons and brands; the ready-made catalogue per shop type.
// The repair form's lookups list only what is public, so changes show there.
namespace DemoCatalog {

struct Model
{
    qint64 id = 0;
    QString name;
    QString status = QStringLiteral("public");
    bool used = false;
};
struct Brand
{
    qint64 id = 0;
    QString name;
    QString status = QStringLiteral("public");
    bool used = false;
    QList<Model> models;
};
struct Device
{
    qint64 id = 0;
    QString name;
    int icon = -1; // the demo icon's number; -1: none
    QString status = QStringLiteral("public");
    bool used = false;
    QList<Brand> brands;
};

struct Store
{
    QList<Device> devices;
    QStringList mine; // the saved shop types
    qint64 nextId = 9000;

    Device *device(qint64 id);
    Brand *brand(qint64 id);
    // An entry's name by id ("" when there is none).
    QString deviceName(qint64 id) const;
    QString brandName(qint64 device, qint64 brand) const;
    QString modelName(qint64 brand, qint64 model) const;

    // The repair form's rows: public entries only.
    QVariantList formDevices(const QString &host) const;
    QVariantList formBrands(qint64 device) const;
    QVariantList formModels(qint64 brand) const;
    // "categories_save": adds a device, brand or model, or renames one; the new id.
    qint64 save(const QVariantMap &body);
};

// The demo's catalogue: the repair form's devices, brands and models as they were, with a few
// hidden entries and some used by repairs.
std::shared_ptr<Store> make();
// `models` more models spread over a few extra device kinds and brands (the large catalogue).
void addBulk(Store &store, int models);
// The "categories_list" answer.
QVariantMap listAnswer(const Store &store, const QString &host, bool canDelete);
// The address of demo icon `n` on the service at `host`.
QString iconUrl(const QString &host, int n);

// "categories_list/save/toggle/delete", "catalog_shared", "catalog_ready". With the
// environment variable MORVELTA_DEMO_LARGE_CATALOG set, 10,000 more models are added.
void install(TestService &service, const std::shared_ptr<Store> &store);
} // namespace DemoCatalog
