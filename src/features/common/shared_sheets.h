#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/utils/amounts.h"
#include "domain/catalog/label_settings.h"
#include "domain/catalog/part.h"

// Sheets and pages that several areas open. Each is defined by the area that owns it (named
// on each); the others reach it through this header only.

// scan: opens "/scan" to pick one code: the trimmed code the page closed with, or an empty
// text when it was closed without one. Camera codes come as read, typed codes with Latin
// digits.
QCoro::Task<QString> scanCode();

// parts: opens the part form (a new item, with `barcode` in its barcode field; or `initial`
// to edit) and completes with the saved record, or nothing when the sheet was dismissed.
QCoro::Task<std::optional<Part>> showPartForm(QString barcode = {}, Part initial = {},
                                              LabelSettings labelSettings = {});

// customers: opens the customer sheet (adding without `initial`, editing with a customer
// record) and completes with the saved customer's id, or nothing when the sheet was dismissed.
QCoro::Task<std::optional<qint64>> showCustomerForm(QVariantMap initial = {});

// debts: opens the pay sheet of a customer's account (`clientId`) or a supplier's
// (`supplierId`) with what it owes; true once a payment was recorded.
QCoro::Task<bool> showClientPaySheet(qint64 clientId, Amounts balances);
QCoro::Task<bool> showSupplierPaySheet(qint64 supplierId, Amounts balances);

// sales: opens the sale sheet of `saleId` and completes when it closes; `onChanged` runs
// after each return recorded from it.
QCoro::Task<void> showSaleSheet(qint64 saleId, std::function<void()> onChanged = {});
