/*
 * Decodes one device row from the service into a TradedDevice and derives display text, search
 * text, currencies and colours from it. fromJson fills the fields in one pass; the other methods
 * compute their result from those fields on each call, so nothing derived is cached. TradingLook
 * is the QML side: it hands the same grade and spec lookups to the screens and passes on palette
 * changes through themeChanged.
 */
#include "domain/catalog/traded_device.h"

#include "core/session/session_service.h"
#include "core/theme/app_colors.h"
#include "core/utils/json_read.h"

#include <array>
#include <utility>

namespace {
constexpr MvColor kEmerald{0xFF10A673, 0xFF3CC48A};

// Reads the session's currency at call time, so a device sent without a code follows a later
// change of the store's currency without being decoded again.
QString orStore(const QString &code)
{
    return code.isEmpty() ? SessionService::I().currency() : code;
}
} // namespace

TradedDevice TradedDevice::fromJson(const QVariantMap &m)
{
    TradedDevice d;
    d.id = JsonRead::intv(m, QStringLiteral("i_id"));
    d.name = JsonRead::str(m, QStringLiteral("i_name"));
    d.category = JsonRead::str(m, QStringLiteral("i_category"));
    d.serial = JsonRead::str(m, QStringLiteral("i_serial"));
    d.condition = JsonRead::str(m, QStringLiteral("i_condition"));
    d.grade = JsonRead::str(m, QStringLiteral("i_grade"));
    d.status = JsonRead::str(m, QStringLiteral("i_status"));
    d.buyPrice = JsonRead::dbl(m, QStringLiteral("i_buy_price"));
    d.repairCost = JsonRead::dbl(m, QStringLiteral("i_repair_cost"));
    d.sellPrice = JsonRead::dbl(m, QStringLiteral("i_sell_price"));
    d.rawBuyCurrency = JsonRead::str(m, QStringLiteral("i_buy_currency"));
    d.rawSellCurrency = JsonRead::str(m, QStringLiteral("i_sell_currency"));
    d.showPublic = JsonRead::boolv(m, QStringLiteral("i_show_public"));
    d.imageUrl = JsonRead::str(m, QStringLiteral("image_url"));
    d.sellClient = JsonRead::str(m, QStringLiteral("i_sell_client"));
    d.sellPhone = JsonRead::str(m, QStringLiteral("i_sell_phone"));
    d.buyClient = JsonRead::str(m, QStringLiteral("i_buy_client"));
    d.buyPhone = JsonRead::str(m, QStringLiteral("i_buy_phone"));
    d.featured = JsonRead::boolv(m, QStringLiteral("i_featured"));
    d.originalPrice = JsonRead::dbl(m, QStringLiteral("i_original_price"));
    d.sectionId = JsonRead::intv(m, QStringLiteral("i_section_id"));
    // Kept as raw variants; a missing key leaves an invalid QVariant.
    d.created = m.value(QStringLiteral("i_created"));
    d.updated = m.value(QStringLiteral("i_updated"));
    // Blank values are appended too, so specs keeps one entry per row and specValues does the
    // skipping.
    for (const QVariantMap &s : JsonRead::listv(m, QStringLiteral("spec_list")))
        d.specs.append(JsonRead::str(s, QStringLiteral("value")));
    // QVariantMap iterates in ascending key order, so the entries come out sorted by label: "RAM"
    // sent before "CPU" still ends up after it.
    const QVariantMap specs = JsonRead::mapv(m, QStringLiteral("specs"));
    for (auto it = specs.cbegin(); it != specs.cend(); ++it) {
        // A spec is {icon, value} or a plain value.
        const bool rich = it.value().typeId() == QMetaType::QVariantMap;
        d.specEntries.append(TradedSpec{it.key(),
                                        rich ? JsonRead::str(it.value(), QStringLiteral("value")) : JsonRead::strOf(it.value()),
                                        rich ? JsonRead::str(it.value(), QStringLiteral("icon")) : QString()});
    }
    return d;
}

QString TradedDevice::sellCurrency() const
{
    return orStore(rawSellCurrency);
}

QString TradedDevice::buyCurrency() const
{
    return orStore(rawBuyCurrency);
}

// A negative n means no limit and 0 gives an empty list. Blanks don't use up the limit: "8 GB",
// "", "256 GB" with n = 2 gives both sizes.
QStringList TradedDevice::specValues(qsizetype n) const
{
    QStringList out;
    for (const QString &v : specs) {
        if (n >= 0 && out.size() >= n)
            break;
        if (!v.isEmpty())
            out.append(v);
    }
    return out;
}

// An empty field still adds its separator, so "Tab", "", "A1" and "8 GB" become "tab  a1 8 gb"
// with two spaces. A search term has to be lower-cased before it is compared with this.
QString TradedDevice::hay() const
{
    return QStringList{name, category, serial, specs.join(u' ')}.join(u' ').toLower();
}

QString TradedDevice::photoTag(const QVariant &id)
{
    return QStringLiteral("trade_") + JsonRead::strOf(id);
}

// Matches are exact and case-sensitive. A grade added to grades() needs a branch here as well, or
// it is shown in the muted colour.
MvColor TradedDevice::gradeColor(const QString &grade)
{
    if (grade == QLatin1String("excellent"))
        return AppColors::success;
    if (grade == QLatin1String("very_good"))
        return AppColors::info;
    if (grade == QLatin1String("good"))
        return AppColors::warning;
    if (grade == QLatin1String("needs_repair"))
        return AppColors::danger;
    return AppColors::muted;
}

QStringList TradedDevice::grades()
{
    return {QStringLiteral("excellent"), QStringLiteral("very_good"), QStringLiteral("good"), QStringLiteral("needs_repair")};
}


QString specIcon(const QString &name)
{
    // The array size is written out: an entry beyond it doesn't compile, and a size larger than
    // the list leaves entries with a null name. Change both together.
    static const std::array<std::pair<const char *, char16_t>, 28> table{{
        {"battery-charging", 0xE0BA}, {"bluetooth", 0xE0DA},    {"calendar", 0xE108},   {"camera", 0xE10E},
        {"car", 0xE112},              {"cpu", 0xE610},          {"device-mobile-camera", 0xE1E2},
        {"drop", 0xE210},             {"engine", 0xEA80},       {"gas-pump", 0xE768},   {"gauge", 0xE628},
        {"hard-drives", 0xE2A0},      {"lightning", 0xE2DE},    {"memory", 0xE9C4},     {"microphone", 0xE326},
        {"monitor", 0xE32E},          {"package", 0xE390},      {"palette", 0xE6C8},    {"ruler", 0xE6B8},
        {"scales", 0xE750},           {"shield-check", 0xE40C}, {"speaker-high", 0xE44A}, {"star", 0xE46A},
        {"television", 0xE754},       {"thermometer", 0xE5C6},  {"video-camera", 0xE4DA}, {"watch", 0xE4E6},
        {"wifi-high", 0xE4EA},
    }};
    constexpr char16_t kTag = 0xE478;
    QString key = name;
    const qsizetype at = key.indexOf(QLatin1String("ph-"));
    if (at >= 0)
        key.remove(at, 3);
    // Trimming comes after the prefix is removed, so "ph- cpu" is found as "cpu" just like "
    // ph-cpu ".
    key = key.trimmed();
    for (const auto &[n, code] : table)
        if (key == QLatin1String(n))
            return QString(QChar(code));
    return QString(QChar(kTag));
}

// ---------------------------------------------------------------------------------------------

TradingLook::TradingLook(QObject *parent) : QObject(parent)
{
    // emerald names themeChanged as its notify signal, so this connection is what makes QML
    // bindings on it read the colour again after a palette change.
    connect(&AppColorsQml::I(), &AppColorsQml::changed, this, &TradingLook::themeChanged);
}

TradingLook &TradingLook::I()
{
    static auto *instance = new TradingLook();
    return *instance;
}

TradingLook *TradingLook::create(QQmlEngine *, QJSEngine *)
{
    // The engine would otherwise take ownership of the singleton and delete it on shutdown,
    // leaving the static pointer in I() dangling.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QColor TradingLook::emerald() const
{
    return kEmerald;
}

// The second argument is ignored here; a QML binding that passes a changing property in it is
// evaluated again when that property changes.
QColor TradingLook::grade(const QString &grade, int) const
{
    return TradedDevice::gradeColor(grade);
}
