#pragma once

#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// What the point of sale asks of other areas.

// The scanner in pick mode: the scanned or typed code, empty when closed without one.
QCoro::Task<QString> scanForCode();
// The add-product offer for an unknown code: the new part, or an empty map.
QCoro::Task<QVariantMap> openPartFormFor(QString barcode);
