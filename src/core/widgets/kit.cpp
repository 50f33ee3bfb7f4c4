/*
 * Connects QML calls to plain functions declared elsewhere, so most methods here forward their
 * arguments and hold no state. One shared object, made on first use, serves both C++ through I()
 * and the QML engine through create(). The code with logic of its own is the entrance delay, the
 * payment list and the bar fractions, which unpack QML maps, find the maximum and scale each value
 * against it.
 */
#include "core/widgets/kit.h"

#include "core/utils/initial.h"

#include "core/theme/app_colors.h"

#include "core/widgets/chart_geometry.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/row_scroll.h"
#include "core/widgets/section_scope.h"

Kit &Kit::I()
{
    static auto *instance = new Kit();
    return *instance;
}

Kit *Kit::create(QQmlEngine *, QJSEngine *)
{
    // The engine would otherwise own what create() returns and could delete it, leaving the static
    // pointer in I() dangling.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QStringList Kit::moneyFormatters() const { return ::moneyFormatters(); }

QStringList Kit::payMethods() const
{
    return {QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("transfer")};
}

double Kit::parseMoney(const QString &text) const { return ::parseMoney(text); }
QString Kit::initial(const QString &name) const { return initialOf(name); }

QString Kit::moneyInput(double value) const { return ::moneyInput(value); }

// The unnamed int has no effect on the result; a QML binding that passes a property there is
// evaluated again when that property changes.
QString Kit::moneyError(const QString &text, int) const { return ::moneyError(text); }

FilteredText Kit::filterField(bool password, const QStringList &formatters, const QString &text, int cursor,
                              int maxChars) const
{
    // The filters run first and the cap last, so the limit counts only characters that survived
    // filtering.
    return capText(applyInputFilters(fieldFilters(password, formatters), text, cursor), maxChars);
}

bool Kit::insideShell(QQuickItem *item) const { return SectionScope::of(item); }

double Kit::rowWheel(double contentX, QPointF angleDelta, QPointF pixelDelta, double contentWidth,
                     double viewWidth, bool rightToLeft) const
{
    return RowScroll::wheel(contentX, angleDelta, pixelDelta, contentWidth, viewWidth, rightToLeft);
}

double Kit::rowStart(double contentWidth, double viewWidth, bool rightToLeft) const
{
    return RowScroll::start(contentWidth, viewWidth, rightToLeft);
}

double Kit::rowReveal(double contentX, double itemX, double itemWidth, double viewWidth, double contentWidth) const
{
    return RowScroll::reveal(contentX, itemX, itemWidth, viewWidth, contentWidth);
}

// Index 3 waits 60 ms, index 9 is held to 6 and waits 120 ms, and a negative index waits 0.
int Kit::enterDelay(int index) const { return qBound(0, index, 6) * 20; }

QColor Kit::blend(const QColor &a, const QColor &b, qreal t) const { return Charts::blend(a, b, t); }

QVariantList Kit::barFractions(const QVariantList &rows) const
{
    QList<double> values;
    // A row without a numeric "value" counts as 0 instead of being skipped, so the result keeps
    // one entry per row, in row order.
    for (const QVariant &r : rows)
        values.append(r.toMap().value(QStringLiteral("value")).toDouble());
    const double max = Charts::barMax(values);
    QVariantList out;
    for (double v : values)
        out.append(Charts::barFraction(v, max));
    return out;
}

QColor Kit::barColor(const QColor &base, int i, int n) const { return Charts::barColor(base, AppColors::lime, i, n); }

int Kit::barDuration(int i) const { return Charts::barDurationMs(i); }
