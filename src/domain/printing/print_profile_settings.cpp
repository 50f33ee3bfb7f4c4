/*
 * Reads one print profile's layout out of a settings map. The numeric readers go through number(),
 * which turns NaN and infinity into 0, and then apply their own fallback or range where they have
 * one. No reader writes to the map, so a fallback shows only in what the reader returns, while
 * map() still gives the values as they came.
 */
#include "domain/printing/print_profile_settings.h"

#include "core/utils/json_read.h"

#include <QJsonValue>
#include <QMetaType>

#include <algorithm>
#include <cmath>

PrintProfileSettings::PrintProfileSettings(QVariantMap map)
    : m_map(std::move(map))
{}

const QStringList &PrintProfileSettings::profiles()
{
    static const QStringList p{QStringLiteral("regular"), QStringLiteral("thermal"), QStringLiteral("label")};
    return p;
}

PrintProfileSettings PrintProfileSettings::of(const QVariantMap &settings, const QString &profile)
{
    // A key that is present but holds no map still counts as the profile, so it reads with the
    // fallbacks and not from the outer map.
    if (settings.contains(profile))
        return PrintProfileSettings(JsonRead::mapv(settings, profile));
    return PrintProfileSettings(settings);
}

PrintProfileSettings PrintProfileSettings::fromSettingsPrint(const QVariantMap &answer, const QString &profile)
{
    return PrintProfileSettings(JsonRead::mapv(JsonRead::mapv(answer, QStringLiteral("settings")), profile));
}

// The finite check comes before the fallbacks because infinity would pass their > 0 tests and NaN
// would go straight through std::clamp.
double PrintProfileSettings::number(const QString &key) const
{
    const double v = JsonRead::dbl(m_map, key);
    return std::isfinite(v) ? v : 0.0;
}

QString PrintProfileSettings::paper() const { return JsonRead::str(m_map, QStringLiteral("paper")); }

double PrintProfileSettings::widthMm() const
{
    const double w = number(QStringLiteral("width_mm"));
    return w > 0 ? w : 80.0;
}

double PrintProfileSettings::heightMm() const
{
    const double h = number(QStringLiteral("height_mm"));
    return h > 0 ? h : 0.0;
}

QString PrintProfileSettings::orientation() const
{
    return JsonRead::str(m_map, QStringLiteral("orientation")) == QLatin1String("landscape")
               ? QStringLiteral("landscape")
               : QStringLiteral("portrait");
}

QSizeF PrintProfileSettings::pageSizeMm() const
{
    // An 80 x 50 landscape page becomes 50 x 80. A roll keeps 80 x 0, as swapping it would leave a
    // page without width.
    const double w = widthMm();
    const double h = heightMm();
    if (h > 0 && orientation() == QLatin1String("landscape"))
        return {h, w};
    return {w, h};
}

double PrintProfileSettings::marginMm() const { return std::clamp(number(QStringLiteral("margin_mm")), 0.0, 30.0); }

double PrintProfileSettings::fontScale() const
{
    const double s = number(QStringLiteral("font_scale"));
    return s > 0 ? s : 100.0;
}

// The offsets have no fallback or limit: 0 is a normal value and a negative one is kept.
double PrintProfileSettings::offsetXMm() const { return number(QStringLiteral("offset_x_mm")); }

double PrintProfileSettings::offsetYMm() const { return number(QStringLiteral("offset_y_mm")); }

int PrintProfileSettings::copies() const
{
    // Read as a number first so a text such as "3.0" still counts.
    const double c = std::trunc(number(QStringLiteral("copies")));
    // Clamping before the cast keeps a huge number from overflowing int. 3.7 gives 3, 0 gives 1
    // and 250 gives 10.
    return static_cast<int>(std::clamp(c, 1.0, 10.0));
}

QString PrintProfileSettings::titleText() const { return JsonRead::str(m_map, QStringLiteral("title_text")); }

QString PrintProfileSettings::footerText() const { return JsonRead::str(m_map, QStringLiteral("footer_text")); }

double PrintProfileSettings::qrSizeMm() const
{
    const double q = number(QStringLiteral("qr_size_mm"));
    return q > 0 ? q : 24.0;
}

double PrintProfileSettings::barcodeHeightMm() const
{
    const double b = number(QStringLiteral("barcode_height_mm"));
    return b > 0 ? b : 10.0;
}

QVariantMap PrintProfileSettings::fields() const { return JsonRead::mapv(m_map, QStringLiteral("fields")); }

bool PrintProfileSettings::fieldOn(const QString &key) const
{
    // A value still wrapped as a QJsonValue does not have the type id Bool, so it is unwrapped
    // before the strict type test.
    QVariant v = fields().value(key);
    if (v.typeId() == QMetaType::QJsonValue)
        v = v.value<QJsonValue>().toVariant();
    return v.typeId() == QMetaType::Bool && v.toBool();
}

QStringList PrintProfileSettings::fieldKeys() const { return fields().keys(); }
