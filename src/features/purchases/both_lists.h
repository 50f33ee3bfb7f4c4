#pragma once

#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// Two GETs asked at the same time and awaited together: both replies, in the order given, or
// the first failure thrown once both have ended.
QCoro::Task<QPair<QVariantMap, QVariantMap>> getBoth(QString first, QVariantMap firstQuery, QString second,
                                                     QVariantMap secondQuery = {});
