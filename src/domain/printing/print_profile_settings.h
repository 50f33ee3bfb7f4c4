#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The layout of one print profile ("regular", "thermal" or "label") as the service stores it.
// The map is kept as it came (further keys included, so an editor can send it back); the
// readers apply the print fallbacks. Numbers may also arrive as texts holding a number; any
// other value reads as 0 and so takes the fallback.
class PrintProfileSettings
{
public:
    PrintProfileSettings() = default;
    explicit PrintProfileSettings(QVariantMap map);

    // The three profiles, in the order they are offered.
    static const QStringList &profiles();

    // settings[profile] when the settings map has that key, otherwise the settings map
    // itself (the "settings" member of a print reply).
    static PrintProfileSettings of(const QVariantMap &settings, const QString &profile);
    // One profile of the "settings_print" answer ({"settings": {"regular": {...}, ...}});
    // a missing or non-map profile reads with every fallback.
    static PrintProfileSettings fromSettingsPrint(const QVariantMap &answer, const QString &profile);

    const QVariantMap &map() const { return m_map; }

    QString paper() const;
    // Page width in mm; 80 when 0 or less.
    double widthMm() const;
    // Page height in mm; 0 (also for 0 or less) is a continuous roll.
    double heightMm() const;
    bool isRoll() const { return heightMm() <= 0; }
    // "landscape" or "portrait" (anything else).
    QString orientation() const;
    // The page after the orientation: landscape swaps the sides only when there is a height.
    // A roll has height 0.
    QSizeF pageSizeMm() const;
    // Margin on every side, held to 0..30 mm.
    double marginMm() const;
    // Text size in percent; 100 when 0 or less.
    double fontScale() const;
    double offsetXMm() const;
    double offsetYMm() const;
    // Pages per print, held to 1..10.
    int copies() const;
    // Empty means the document's default title / footer.
    QString titleText() const;
    QString footerText() const;
    // Side of the QR code; 24 mm when 0 or less.
    double qrSizeMm() const;
    // Height of the barcode; 10 mm when 0 or less.
    double barcodeHeightMm() const;

    QVariantMap fields() const;
    // Only the boolean true switches a field on ("true", 1 do not).
    bool fieldOn(const QString &key) const;
    // The keys of the "fields" map (the field order when the reply gives none).
    QStringList fieldKeys() const;

private:
    double number(const QString &key) const;

    QVariantMap m_map;
};
