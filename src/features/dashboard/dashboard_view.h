#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QMetaType>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "features/dashboard/dashboard_controller.h"

// A status card: the status, its label and the tickets counted.
class DashStatusCard
{
    Q_GADGET
    QML_VALUE_TYPE(dashStatusCard)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(qint64 count MEMBER count FINAL)
public:
    QString status;
    QString label;
    qint64 count = 0;
};
Q_DECLARE_METATYPE(DashStatusCard)

// A getting-started step; only a step not done and not "store" leads somewhere.
class DashStep
{
    Q_GADGET
    QML_VALUE_TYPE(dashStep)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(bool done MEMBER done FINAL)
    Q_PROPERTY(bool tappable MEMBER tappable FINAL)
public:
    QString key;
    QString label;
    bool done = false;
    bool tappable = false;
};
Q_DECLARE_METATYPE(DashStep)

// Where a step leads: a section route with its argument, or a full-screen route.
struct DashStepTarget
{
    QString route;
    QVariant arg;
    bool full = false;
};

// The home screen's rules: the status cards and their widths, the greeting, the header's
// "Add repair" button, the getting-started steps, and where each card leads.
class DashboardView
{
public:
    // The status cards in their fixed order: ready, pending, progress; awaiting and rejected
    // when enabled or counted; delivered, cancelled, overdue.
    static QList<DashStatusCard> statusCards(const QStringList &enabled, const DashCounts &counts);
    // Status cards per row for an available width: all of them from 1100, four from 560, else two.
    static int perRow(double width, int cards);
    // One card's width with 12 between cards.
    static double cardWidth(double width, int perRow);
    // Skeleton boxes per row: six from 900, three from 560, else two.
    static int skeletonPerRow(double width);
    // The first word of the name as written (the text before the first space).
    static QString firstName(const QString &name);
    static bool showAddRepair(bool wide, bool canAdd) { return wide && canAdd; }
    // The getting-started steps in order.
    static QList<DashStep> onboardingSteps(const DashSteps &onboarding);
    static int onboardingDone(const DashSteps &onboarding);
    // The route and argument a step opens (none for "store").
    static std::optional<DashStepTarget> stepTarget(const QString &key);
    // "warning", "success" or "info".
    static QString level(const QString &level);
};

// QML face: `Dashboard.controller()`, the rules above and the navigation of the cards.
class DashboardViewQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Dashboard)
    QML_SINGLETON
public:
    static DashboardViewQml &I();
    static DashboardViewQml *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE DashboardController *controller() const;
    Q_INVOKABLE QString title(int rev = 0) const;
    Q_INVOKABLE QString subtitle(int rev = 0) const;
    Q_INVOKABLE QVariantList statusCards(const DashCounts &counts, int rev = 0) const;
    Q_INVOKABLE int perRow(double width, int cards) const { return DashboardView::perRow(width, cards); }
    Q_INVOKABLE double cardWidth(double width, int perRow) const { return DashboardView::cardWidth(width, perRow); }
    Q_INVOKABLE int skeletonPerRow(double width) const { return DashboardView::skeletonPerRow(width); }
    Q_INVOKABLE bool showAddRepair(bool wide, int rev = 0) const;
    Q_INVOKABLE QVariantList onboardingSteps(const DashSteps &onboarding, int rev = 0) const;
    Q_INVOKABLE int onboardingDone(const DashSteps &onboarding) const;
    Q_INVOKABLE QString level(const QString &level) const { return DashboardView::level(level); }

    // Where the cards lead.
    Q_INVOKABLE void openStatus(const QString &status) const;
    Q_INVOKABLE void openLowStock() const;
    Q_INVOKABLE void openStep(const QString &key) const;
    Q_INVOKABLE void openRepair(const QVariant &rId) const;
    Q_INVOKABLE void seeAll() const;
    Q_INVOKABLE void addRepair() const;

private:
    explicit DashboardViewQml(QObject *parent = nullptr) : QObject(parent) {}
};
