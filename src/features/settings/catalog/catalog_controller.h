#pragma once

#include "core/data/one_reply_controller.h"
#include "features/settings/catalog/catalog_rows_model.h"
#include "features/settings/catalog/catalog_tree.h"

#include <QSet>

#include <memory>
#include <optional>

// The device catalogue page ("/settings/catalog"): the tree of "categories_list" with its
// search and open rows (kept across reloads), and the changes: add, rename, hide or show,
// delete, a new device kind with an icon, a brand imported from the shared catalogue. Every
// change drops the repair form's lookups and reloads; the ready-made catalogue page only
// reloads. It does not follow the data-change bus.
class CatalogController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CatalogRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY replyChanged)
    // Devices that pass the search.
    Q_PROPERTY(int shownDevices READ shownDevices NOTIFY shownChanged)
public:
    explicit CatalogController(QObject *parent = nullptr);

    CatalogRowsModel *rows() { return &m_rows; }
    QString search() const { return m_search; }
    // Keeps the text trimmed; only a change of it redraws.
    void setSearch(const QString &text);
    bool canDelete() const { return m_catalogue && m_catalogue->canDelete; }
    int shownDevices() const { return m_shown; }
    const QSet<qint64> &openDevices() const { return m_openDevices; }
    const QSet<qint64> &openBrands() const { return m_openBrands; }

    Q_INVOKABLE void toggleDevice(qint64 id);
    Q_INVOKABLE void toggleBrand(qint64 id);

    // The entry of a type by its id.
    std::optional<CatalogEntry> item(const QString &type, qint64 id) const;
    // The row menu of an entry ([] when it is gone).
    Q_INVOKABLE QVariantList menu(const QString &type, qint64 id) const;
    // Runs a menu choice of an entry; `device` and `brand` are the ids of its row.
    Q_INVOKABLE void choose(const QString &type, qint64 id, qint64 device, qint64 brand, const QString &value);
    Q_INVOKABLE void addDevice();
    Q_INVOKABLE void addBrand(qint64 device);
    Q_INVOKABLE void addModel(qint64 device, qint64 brand);
    Q_INVOKABLE void importInto(qint64 device);
    Q_INVOKABLE void openReady();

    // The flows, awaited by tests. None throws.
    QCoro::Task<std::optional<QString>> askName(QString type, QString current);
    QCoro::Task<void> saveTask(QString type, std::optional<CatalogEntry> item, std::optional<qint64> device = std::nullopt,
                               std::optional<qint64> brand = std::nullopt, QString icon = {});
    QCoro::Task<void> toggleTask(QString type, CatalogEntry item);
    QCoro::Task<void> deleteTask(QString type, CatalogEntry item);
    QCoro::Task<void> addDeviceTask();
    QCoro::Task<void> importTask(CatalogEntry device);
    QCoro::Task<void> changedTask();
    QCoro::Task<void> openReadyTask();

    // The ready-made catalogue page's route.
    static QString readyRoute() { return QStringLiteral("/settings/catalog/ready"); }

signals:
    void searchChanged();
    void shownChanged();

protected:
    void onReply(const QVariantMap &reply) override;
    QString area() const override { return QStringLiteral("catalog"); }

private:
    void rebuild();
    void run(QCoro::Task<void> task);

    CatalogRowsModel m_rows;
    std::shared_ptr<const CatalogTree::Catalogue> m_catalogue;
    QSet<qint64> m_openDevices;
    QSet<qint64> m_openBrands;
    QString m_search;
    int m_shown = 0;
};
