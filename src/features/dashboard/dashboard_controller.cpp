/*
 * Turns the single dashboard reply into typed sections that QML reads as properties. The fetcher
 * does the loading, and its signals drive everything here: a new reply is unpacked by takeReply(),
 * errors are passed on, and the loading flag is worked out afresh. The constructor only wires this
 * up, so start() has to follow, as scoped() does. Announcements are kept in full and filtered
 * against the hidden ids on each read, so closing one needs no new reply.
 */
#include "features/dashboard/dashboard_controller.h"

#include "core/session/scoped.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/failure_view.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("dashboard");

} // namespace

DashboardController::DashboardController(QObject *parent)
    : QObject(parent), m_fetch(new OneReplyController(QStringLiteral("dashboard"), this))
{
    // Stored ids are read once, here; afterwards hideAnn() keeps m_hidden up to date in memory.
    for (int id : AppStorage::annHidden())
        m_hidden.append(id);
    connect(m_fetch, &OneReplyController::replyChanged, this, &DashboardController::takeReply);
    connect(m_fetch, &OneReplyController::errorChanged, this, &DashboardController::errorChanged);
    connect(m_fetch, &OneReplyController::loadingChanged, this, &DashboardController::updateLoading);
}

DashboardController *DashboardController::scoped()
{
    return Scoped::put<DashboardController>([] {
        auto *c = new DashboardController();
        c->start();
        return c;
    });
}

void DashboardController::start() { m_fetch->start(); }

QVariant DashboardController::errorValue() const
{
    // Without an error this is an invalid QVariant, which QML sees as undefined.
    return m_fetch->error() ? QVariant(failureValue(*m_fetch->error())) : QVariant();
}

QVariantList DashboardController::hiddenValue() const
{
    QVariantList out;
    for (qint64 id : m_hidden)
        out.append(id);
    return out;
}

QVariantList DashboardController::latestValue() const
{
    QVariantList out;
    out.reserve(m_latest.size());
    for (const QVariantMap &row : m_latest)
        out.append(row);
    return out;
}

DashCounts DashCounts::fromJson(const QVariantMap &m)
{
    DashCounts c;
    // Keys are taken as sent, with no list of known statuses, so a new status needs no change
    // here.
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        c.byStatus.insert(it.key(), JsonRead::intOf(it.value()));
    return c;
}

DashDay DashDay::fromJson(const QVariantMap &m)
{
    DashDay t;
    t.received = JsonRead::dbl(m, QStringLiteral("received"));
    t.dueToday = JsonRead::dbl(m, QStringLiteral("due_today"));
    return t;
}

DashMoney DashMoney::fromJson(const QVariantMap &m)
{
    DashMoney f;
    f.currency = JsonRead::str(m, QStringLiteral("currency"));
    // Revenue, profit and expenses sit in the nested month map, while currency and outstanding are
    // read from the level above.
    const QVariantMap month = JsonRead::mapv(m, QStringLiteral("month"));
    f.revenue = JsonRead::dbl(month, QStringLiteral("revenue"));
    f.profit = JsonRead::dbl(month, QStringLiteral("profit"));
    f.expenses = JsonRead::dbl(month, QStringLiteral("expenses"));
    f.outstanding = JsonRead::dbl(m, QStringLiteral("outstanding"));
    return f;
}

DashSteps DashSteps::fromJson(const QVariantMap &m)
{
    DashSteps o;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        // The type is checked first because toBool() also converts other values: the number 1 or
        // the text "yes" would otherwise count as a finished step.
        if (it.value().typeId() == QMetaType::Bool && it.value().toBool())
            o.done.append(it.key());
    }
    return o;
}

Announcement Announcement::fromJson(const QVariantMap &m)
{
    Announcement a;
    a.id = JsonRead::intv(m, QStringLiteral("id"));
    a.level = JsonRead::str(m, QStringLiteral("level"));
    a.title = JsonRead::str(m, QStringLiteral("title"));
    a.message = JsonRead::str(m, QStringLiteral("message"));
    a.linkUrl = JsonRead::str(m, QStringLiteral("link_url"));
    a.linkText = JsonRead::str(m, QStringLiteral("link_text"));
    return a;
}

QList<Announcement> DashboardController::announcements() const
{
    QList<Announcement> out;
    for (const Announcement &a : m_announcements) {
        if (!m_hidden.contains(a.id))
            out.append(a);
    }
    return out;
}

QVariantList DashboardController::announcementsValue() const
{
    QVariantList out;
    for (const Announcement &a : announcements())
        out.append(QVariant::fromValue(a));
    return out;
}

void DashboardController::takeReply()
{
    // Set first because updateLoading(), called at the end, depends on it.
    m_hasData = m_fetch->hasReply();
    const QVariantMap reply = m_fetch->reply(); // empty without one
    // Tells a section that was sent from one that was not. An empty map still gives a value, so
    // hasFinance() is true with zero amounts; a missing key or a null gives nullopt, and
    // hasFinance() is false.
    auto section = [&reply](const char *key) -> std::optional<QVariant> {
        const QVariant v = reply.value(QLatin1String(key));
        return v.typeId() == QMetaType::QVariantMap ? std::optional<QVariant>(v) : std::nullopt;
    };
    m_counts = DashCounts::fromJson(JsonRead::mapv(reply, QStringLiteral("counts")));
    m_today = DashDay::fromJson(JsonRead::mapv(reply, QStringLiteral("today")));
    m_lowStock = JsonRead::intv(reply, QStringLiteral("low_stock_parts"));
    const auto finance = section("finance");
    m_finance = finance ? std::optional<DashMoney>(DashMoney::fromJson(finance->toMap())) : std::nullopt;
    const auto onboarding = section("onboarding");
    m_onboarding = onboarding ? std::optional<DashSteps>(DashSteps::fromJson(onboarding->toMap()))
                              : std::nullopt;
    m_latest = JsonRead::listv(reply, QStringLiteral("latest_repairs"));
    // Cleared so that a reload replaces the earlier announcements instead of adding to them.
    m_announcements.clear();
    for (const QVariantMap &a : JsonRead::listv(reply, QStringLiteral("announcements")))
        m_announcements.append(Announcement::fromJson(a));
    // Raised before dataChanged, its notify signal, so that bindings read the new number. All
    // sections are already assigned by then, and no listener sees half of a reply.
    ++m_replyId;
    emit dataChanged();
    emit announcementsChanged();
    updateLoading();
}

// Combines the fetcher's state with m_hasData and signals only a real change. m_loading starts as
// true, so the first load emits nothing; the first reply turns it false and emits once; a later
// reload computes false again and stays silent.
void DashboardController::updateLoading()
{
    // A reload over an answer keeps the page as it is.
    const bool on = m_fetch->loading() && !m_hasData;
    if (on == m_loading)
        return;
    m_loading = on;
    emit loadingChanged();
}

void DashboardController::load() { m_fetch->load(); }

QCoro::Task<void> DashboardController::loadTask() { return m_fetch->loadTask(); }

// The id joins m_hidden without waiting for the storage write to finish. Both signals are needed:
// one for the id list, the other for the filtered announcements, whose source list is not touched.
void DashboardController::hideAnn(qint64 id)
{
    runDetached(AppStorage::hideAnn(int(id)), kArea);
    m_hidden.append(id);
    emit hiddenChanged();
    emit announcementsChanged();
}
