#pragma once

#include "core/i18n/app_translations.h"
#include "core/utils/fmt.h"
#include "core/utils/initial.h"
#include "core/utils/json_read.h"
#include "domain/catalog/part.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <chrono>

// What the point of sale's files (the controller, the cart, the catalogue rows) share.
namespace PosShared {
inline QString _area() { return QStringLiteral("pos"); }
inline QString _t(const QString &key) { return AppTranslations::I().tr(key); }

inline const QString kKey = QStringLiteral("key");
inline const QString kPartId = QStringLiteral("part_id");
inline const QString kDeviceId = QStringLiteral("device_id");
inline const QString kName = QStringLiteral("name");
inline const QString kPrice = QStringLiteral("price");
inline const QString kQty = QStringLiteral("qty");
inline const QString kSerial = QStringLiteral("serial");

// Microseconds since the epoch, never the same twice in a run.
inline qint64 _micros()
{
    static qint64 last = 0;
    const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    last = std::max(now, last + 1);
    return last;
}

// The first two words' initials, joined ("" when the name has no word).
inline QString _initials(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    QString out;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i)
        out += initialOf(words.at(i));
    return out;
}

inline QString _code(const QString &text) { return Fmt::latin(text.trimmed()).trimmed(); }
} // namespace PosShared
