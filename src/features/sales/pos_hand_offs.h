#pragma once

#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// What the point of sale asks of other areas.

// The add-product offer for an unknown code: the part form with the code; the new part, or
// an empty map when the form was dismissed.
QCoro::Task<QVariantMap> openPartFormFor(QString barcode);
