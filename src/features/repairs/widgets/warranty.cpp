/*
 * Builds the rows of two choices, the warranty length and the warranty claim, and converts between
 * a length in days and the text of its dialog. No selection is stored: the caller passes the
 * current length or ticket id, and the selected row is worked out on each call. chipList() and
 * claimOptionList() do the work on typed values, and chips() and claimOptions() adapt them to QML.
 * A length from dialogValue() can go straight back into chipList().
 */
#include "features/repairs/widgets/warranty.h"

#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/utils/bidi.h"
#include "core/utils/digits.h"
#include "core/utils/json_read.h"
#include "domain/repairs/repair_lookups.h"

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
} // namespace

QString warrantyLabel(int days)
{
    // Only the exact values get a wording of their own; 360 reads as a number of days.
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
    // Keeps the QML engine from deleting the instance that C++ callers share.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

WarrantyHit WarrantyHit::fromJson(const QVariantMap &m)
{
    return {JsonRead::intv(m, QStringLiteral("id")), JsonRead::str(m, QStringLiteral("track")),
            JsonRead::str(m, QStringLiteral("device")), JsonRead::str(m, QStringLiteral("problem")),
            JsonRead::str(m, QStringLiteral("end_txt"))};
}

QList<WarrantyChip> WarrantyRules::chipList(int days)
{
    QList<WarrantyChip> out;
    for (int p : presets())
        out.append({p, p == 0 ? _t(QStringLiteral("warranty.none")) : warrantyLabel(p), p == days, false});
    // With 30 the preset chip is selected and the last one reads "Other"; with 45 no preset
    // matches, so the last chip is selected and shows the 45 days. It carries the current length
    // in both cases.
    const bool other = !presets().contains(days);
    out.append({days, other ? warrantyLabel(days) : _t(QStringLiteral("warranty.other")), other, true});
    return out;
}

QVariantList WarrantyRules::chips(int days, int) { return qmlRows(chipList(days)); }

QString WarrantyRules::dialogStart(int days)
{
    return presets().contains(days) ? QString() : QString::number(days);
}

int WarrantyRules::dialogValue(const QString &text)
{
    QString digits;
    // isDigit() accepts digits of other scripts too, so the limit of 128 keeps just 0 to 9. Signs
    // and points are skipped: "-12.5" gives 125.
    for (QChar ch : toLatinDigits(text))
        if (ch.isDigit() && ch.unicode() < 128)
            digits.append(ch);
    if (digits.isEmpty())
        return 0;
    // A long run of digits would overflow toInt(), which then returns 0 and would turn a huge
    // entry into no warranty.
    if (digits.size() > 6)
        return kMaxDays;
    return std::clamp(digits.toInt(), 0, kMaxDays);
}

QList<WarrantyClaimOption> WarrantyRules::claimOptionList(const QList<WarrantyHit> &hits, std::optional<qint64> selected)
{
    QList<WarrantyClaimOption> out;
    for (const WarrantyHit &hit : hits) {
        WarrantyClaimOption o;
        o.id = hit.id;
        o.title = Bidi::join({u'#' + hit.track, hit.device});
        o.subtitle = hit.problem + QStringLiteral(" — ")
                     + AppTranslations::I().trParams(QStringLiteral("warranty.until"), {{QStringLiteral("date"), hit.endText}});
        o.selected = selected && *selected == hit.id;
        out.append(o);
    }
    // This row keeps id 0, so `none` and not the id tells it apart from a ticket.
    WarrantyClaimOption none;
    none.none = true;
    none.title = _t(QStringLiteral("warranty.claim_none"));
    none.selected = !selected;
    out.append(none);
    return out;
}

QVariantList WarrantyRules::claimOptions(const QVariantList &items, const QVariant &selected, int)
{
    const QVariant sel = RouteArgs::plain(selected);
    // Undefined and null from QML both mean no claim, which selects the last row.
    const bool none = !sel.isValid() || sel.isNull();
    QList<WarrantyHit> hits;
    for (const QVariant &v : items)
        hits.append(v.value<WarrantyHit>());
    return qmlRows(claimOptionList(hits, none ? std::nullopt : std::optional<qint64>(JsonRead::intOf(sel))));
}
