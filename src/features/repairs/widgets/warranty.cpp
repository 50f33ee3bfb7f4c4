#include "features/repairs/widgets/warranty.h"

#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/utils/bidi.h"
#include "core/utils/digits.h"
#include "core/utils/json_read.h"

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
} // namespace

QString warrantyLabel(int days)
{
    if (days == 365)
        return _t(QStringLiteral("warranty.one_year"));
    if (days == 180)
        return _t(QStringLiteral("warranty.six_months"));
    return AppTranslations::I().trCount(QStringLiteral("warranty.n_days"), days);
}

const QList<int> &WarrantyRules::presets()
{
    static const QList<int> days{0, 7, 30, 90, 180, 365};
    return days;
}

WarrantyRules &WarrantyRules::I()
{
    static auto *one = new WarrantyRules();
    return *one;
}

WarrantyRules *WarrantyRules::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QVariantList WarrantyRules::chips(int days, int)
{
    QVariantList out;
    for (int p : presets())
        out.append(QVariantMap{{QStringLiteral("days"), p},
                               {QStringLiteral("label"), p == 0 ? _t(QStringLiteral("warranty.none")) : warrantyLabel(p)},
                               {QStringLiteral("selected"), p == days},
                               {QStringLiteral("other"), false}});
    const bool other = !presets().contains(days);
    out.append(QVariantMap{{QStringLiteral("days"), days},
                           {QStringLiteral("label"), other ? warrantyLabel(days) : _t(QStringLiteral("warranty.other"))},
                           {QStringLiteral("selected"), other},
                           {QStringLiteral("other"), true}});
    return out;
}

QString WarrantyRules::dialogStart(int days)
{
    return presets().contains(days) ? QString() : QString::number(days);
}

int WarrantyRules::dialogValue(const QString &text)
{
    QString digits;
    for (QChar ch : toLatinDigits(text))
        if (ch.isDigit() && ch.unicode() < 128)
            digits.append(ch);
    if (digits.isEmpty())
        return 0;
    if (digits.size() > 6)
        return kMaxDays;
    return std::clamp(digits.toInt(), 0, kMaxDays);
}

QVariantList WarrantyRules::claimOptions(const QVariantList &items, const QVariant &selected, int)
{
    const QVariant sel = RouteArgs::plain(selected);
    const bool none = !sel.isValid() || sel.isNull();
    const qint64 selectedId = none ? 0 : JsonRead::intOf(sel);
    QVariantList out;
    for (const QVariant &v : items) {
        const QVariantMap item = JsonRead::asMap(v);
        const qint64 id = JsonRead::intv(item, QStringLiteral("id"));
        out.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), Bidi::join({u'#' + JsonRead::str(item, QStringLiteral("track")),
                                                  JsonRead::str(item, QStringLiteral("device"))})},
            {QStringLiteral("subtitle"), JsonRead::str(item, QStringLiteral("problem")) + QStringLiteral(" — ")
                                             + AppTranslations::I().trParams(QStringLiteral("warranty.until"),
                                                                             {{QStringLiteral("date"), JsonRead::str(item, QStringLiteral("end_txt"))}})},
            {QStringLiteral("selected"), !none && selectedId == id}});
    }
    out.append(QVariantMap{{QStringLiteral("id"), QVariant::fromValue(nullptr)},
                           {QStringLiteral("title"), _t(QStringLiteral("warranty.claim_none"))},
                           {QStringLiteral("subtitle"), QString()},
                           {QStringLiteral("selected"), none}});
    return out;
}
