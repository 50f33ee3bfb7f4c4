#pragma once

#include <QString>
#include "domain/catalog/part.h"

#include <optional>

#include <QCoro/QCoroTask>

// What the point of sale asks of other areas.

// The add-product offer for an unknown code: the part form with the code; the new part, or
// nothing when the form was dismissed.
QCoro::Task<std::optional<Part>> openPartFormFor(QString barcode);
