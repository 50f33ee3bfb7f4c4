/*
 * Works out what the home screen shows and where its cards lead. DashboardView holds the rules as
 * static functions without state of their own; DashboardViewQml is the singleton that supplies
 * them with the session's user and rights and the enabled statuses, and wraps the results for QML.
 * Taps end in one of two paths: sections open through the shell controller by way of _go(), while
 * full-screen pages and a single repair go through AppNav as detached tasks.
 */
#include "features/dashboard/dashboard_view.h"

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/session/session_service.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "features/dashboard/dashboard_controller.h"
#include "domain/repairs/repair_statuses.h"
#include "features/shell/shell_controller.h"

namespace {
const QString kArea = QStringLiteral("dashboard");
// This order is the display order. Each key also completes a "dash.ob_" translation key and is
// matched by name in stepTarget(), so a new step needs all three.
const QStringList kSteps{QStringLiteral("store"),  QStringLiteral("customer"), QStringLiteral("device"),
                         QStringLiteral("repair"), QStringLiteral("whatsapp"), QStringLiteral("invoice")};

QString _t(const QString &key) { return AppTranslations::I().tr(key); }

void _go(const QString &route, const QVariant &arg = {}) { ShellController::put()->go(route, arg); }
} // namespace

QList<DashStatusCard> DashboardView::statusCards(const QStringList &enabled, const DashCounts &counts)
{
    auto count = [&counts](const QString &s) { return counts.of(s); };
    QStringList order{QStringLiteral("ready"), QStringLiteral("pending"), QStringLiteral("progress")};
    // These two are optional, but a status that is not enabled still gets a card while tickets
    // carry it. With neither enabled, 0 awaiting and 2 rejected, the result is seven cards, with
    // rejected placed between progress and delivered.
    for (const QString &s : {QStringLiteral("awaiting"), QStringLiteral("rejected")}) {
        if (enabled.contains(s) || count(s) > 0)
            order.append(s);
    }
    order << QStringLiteral("delivered") << QStringLiteral("cancelled") << QStringLiteral("overdue");
    QList<DashStatusCard> out;
    for (const QString &s : order)
        out.append({s, _t(QStringLiteral("status.") + s), count(s)});
    return out;
}

int DashboardView::perRow(double width, int cards)
{
    // At least 1 even for no cards, so the result can be used as a divisor.
    if (width >= 1100)
        return std::max(1, cards);
    return width >= 560 ? 4 : 2;
}

double DashboardView::cardWidth(double width, int perRow)
{
    const int n = std::max(1, perRow);
    // The gaps are taken off before dividing: width 596 with 4 cards gives (596 - 36) / 4 = 140. A
    // width smaller than the gaps gives 0 rather than a negative size.
    return std::max(0.0, (width - (n - 1) * 12.0) / n);
}

int DashboardView::skeletonPerRow(double width)
{
    if (width >= 900)
        return 6;
    return width >= 560 ? 3 : 2;
}

QString DashboardView::firstName(const QString &name)
{
    // "Ana Maria" gives "Ana"; a name without a space is returned whole, and one that starts with
    // a space gives an empty text.
    const qsizetype space = name.indexOf(u' ');
    return space < 0 ? name : name.left(space);
}

QList<DashStep> DashboardView::onboardingSteps(const DashSteps &onboarding)
{
    QList<DashStep> out;
    for (const QString &key : kSteps) {
        const bool done = onboarding.isDone(key);
        // "store" is never tappable, in line with stepTarget(), which has no target for it.
        out.append({key, _t(QStringLiteral("dash.ob_") + key), done, !done && key != QLatin1String("store")});
    }
    return out;
}

int DashboardView::onboardingDone(const DashSteps &onboarding)
{
    int n = 0;
    // Counted over the known steps, not over the size of the done list: store, repair and an
    // unknown key marked done give 2.
    for (const DashStep &step : onboardingSteps(onboarding))
        n += step.done ? 1 : 0;
    return n;
}

std::optional<DashStepTarget> DashboardView::stepTarget(const QString &key)
{
    // Routes are sections opened with an optional argument unless full is set, as it is for the
    // repair step alone.
    auto target = [](const char *route, const QVariant &arg = {}, bool full = false) {
        return std::optional<DashStepTarget>(DashStepTarget{QString::fromLatin1(route), arg, full});
    };
    if (key == QLatin1String("customer"))
        return target("/customers");
    if (key == QLatin1String("device"))
        return target("/products", QStringLiteral("devices"));
    if (key == QLatin1String("repair"))
        return target("/repairs/add", {}, true);
    if (key == QLatin1String("whatsapp"))
        return target("/repairs");
    if (key == QLatin1String("invoice"))
        return target("/invoices");
    // Reached for "store" and for unknown keys; openStep() then does nothing.
    return std::nullopt;
}

QString DashboardView::level(const QString &level)
{
    if (level == QLatin1String("warning") || level == QLatin1String("success"))
        return level;
    // An unknown or empty level falls back to this one, so callers handle just three values.
    return QStringLiteral("info");
}

// ---------------------------------------------------------------------------------------------
// QML face

DashboardViewQml &DashboardViewQml::I()
{
    static auto *instance = new DashboardViewQml();
    return *instance;
}

DashboardViewQml *DashboardViewQml::create(QQmlEngine *, QJSEngine *)
{
    // The static instance is shared with C++ through I(), so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

DashboardController *DashboardViewQml::controller() const { return DashboardController::scoped(); }

// The int is not read. It lets a QML binding pass a value that changes, which makes the engine
// evaluate the call again; the other functions with an unnamed int work the same way.
QString DashboardViewQml::title(int) const
{
    const QString name = SessionService::I().user().name;
    return AppTranslations::I().trParams(QStringLiteral("dash.hello"), {{QStringLiteral("greet"), Fmt::greeting()},
                                                                        {QStringLiteral("name"), DashboardView::firstName(name)}});
}

QString DashboardViewQml::subtitle(int) const { return Fmt::dateOf(Clock::now()); }

QVariantList DashboardViewQml::statusCards(const DashCounts &counts, int) const
{
    QVariantList out;
    for (const DashStatusCard &c : DashboardView::statusCards(repairStatuses(), counts))
        out.append(QVariant::fromValue(c));
    return out;
}

bool DashboardViewQml::showAddRepair(bool wide, int) const
{
    return DashboardView::showAddRepair(wide, SessionService::I().can(QStringLiteral("repairs_add")));
}

QVariantList DashboardViewQml::onboardingSteps(const DashSteps &onboarding, int) const
{
    QVariantList out;
    for (const DashStep &s : DashboardView::onboardingSteps(onboarding))
        out.append(QVariant::fromValue(s));
    return out;
}

int DashboardViewQml::onboardingDone(const DashSteps &onboarding) const
{
    return DashboardView::onboardingDone(onboarding);
}

void DashboardViewQml::openStatus(const QString &status) const
{
    // Overdue has a card like the statuses but is sent as its own flag: {overdue: true}, against
    // {status: "ready"} for the ready card.
    if (status == QLatin1String("overdue"))
        _go(QStringLiteral("/repairs"), QVariantMap{{QStringLiteral("overdue"), true}});
    else
        _go(QStringLiteral("/repairs"), QVariantMap{{QStringLiteral("status"), status}});
}

void DashboardViewQml::openLowStock() const { _go(QStringLiteral("/products"), QStringLiteral("parts")); }

void DashboardViewQml::openStep(const QString &key) const
{
    const std::optional<DashStepTarget> t = DashboardView::stepTarget(key);
    if (!t)
        return;
    // A full-screen target is opened by route alone; its argument is used only on the section
    // path.
    if (t->full)
        runDetached(AppNav::full(t->route), kArea);
    else
        _go(t->route, t->arg);
}

void DashboardViewQml::openRepair(const QVariant &rId) const
{
    runDetached(AppNav::to(Routes::RepairDetail, JsonRead::intOf(rId)), kArea);
}

void DashboardViewQml::seeAll() const { _go(QStringLiteral("/repairs")); }

void DashboardViewQml::addRepair() const { runDetached(AppNav::full(Routes::RepairAdd), kArea); }
