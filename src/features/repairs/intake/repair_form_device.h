#pragma once

#include "core/utils/newest_answer.h"
#include "domain/repairs/repair_lookups.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

// The repair form's device step: the device -> brand -> model cascade (the lists shown always
// belong to the current choice; a slow answer for a choice left meanwhile never shows) and the
// quick adds of a device, a brand and a model.
class RepairFormDevice : public QObject
{
    Q_OBJECT
public:
    explicit RepairFormDevice(QObject *parent = nullptr) : QObject(parent) {}

    void setLookups(RepairLookups *lookups) { m_lookups = lookups; }

    std::optional<RepairDevice> device() const { return m_device; }
    std::optional<RepairBrand> brand() const { return m_brand; }
    std::optional<RepairModel> model() const { return m_model; }
    QList<RepairBrand> brands() const { return m_brands; }
    QList<RepairModel> models() const { return m_models; }
    bool brandsLoading() const { return m_brandsLoading; }
    bool modelsLoading() const { return m_modelsLoading; }

    // The same device again keeps brand and model.
    QCoro::Task<void> pickDevice(RepairDevice row);
    // The current device's brands; picks `selectId` (with `modelId`), or the only brand when
    // nothing is asked for (-1 picks none).
    QCoro::Task<void> loadBrands(std::optional<qint64> selectId, std::optional<qint64> modelId);
    QCoro::Task<void> pickBrand(RepairBrand row, std::optional<qint64> modelId = std::nullopt);
    // The new model (nothing when the chosen one was picked again).
    std::optional<RepairModel> pickModel(const RepairModel &row);
    QCoro::Task<void> quickAddDevice();
    QCoro::Task<void> quickAddBrand(QString name = {});
    QCoro::Task<void> quickAddModel(QString name = {});

    // A device set without its lists (an opened ticket, a kept draft).
    void setDevice(const RepairDevice &row);
    void clear();

signals:
    void changed();
    // A choice was made: its message ("device", "brand") goes.
    void chosen(const QString &key);

private:
    QPointer<RepairLookups> m_lookups;
    std::optional<RepairDevice> m_device;
    QList<RepairBrand> m_brands;
    bool m_brandsLoading = false;
    std::optional<RepairBrand> m_brand;
    QList<RepairModel> m_models;
    bool m_modelsLoading = false;
    std::optional<RepairModel> m_model;
    NewestAnswer m_brandsAnswer;
    NewestAnswer m_modelsAnswer;
};
