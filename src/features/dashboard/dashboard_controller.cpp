#include "features/dashboard/dashboard_controller.h"

#include "core/session/scoped.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/failure_view.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("dashboard");

QVariantMap _mapAt(const std::optional<QVariantMap> &data, const QString &key)
{
    return data ? JsonRead::mapv(*data, key) : QVariantMap();
}

QVariant _mapOrNone(const std::optional<QVariantMap> &data, const QString &key)
{
    if (!data)
        return {};
    const QVariant v = data->value(key);
    return v.typeId() == QMetaType::QVariantMap ? v : QVariant();
}

QVariantList _plain(const QList<QVariantMap> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const QVariantMap &m : list)
        out.append(m);
    return out;
}
} // namespace

DashboardController::DashboardController(QObject *parent)
    : QObject(parent), m_fetch(new OneReplyController(QStringLiteral("dashboard"), this))
{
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
    return m_fetch->error() ? QVariant(failureValue(*m_fetch->error())) : QVariant();
}

QVariantList DashboardController::hiddenValue() const
{
    QVariantList out;
    for (qint64 id : m_hidden)
        out.append(id);
    return out;
}

QVariantMap DashboardController::counts() const { return _mapAt(m_data, QStringLiteral("counts")); }
QVariantMap DashboardController::today() const { return _mapAt(m_data, QStringLiteral("today")); }
qint64 DashboardController::lowStock() const
{
    return m_data ? JsonRead::intv(*m_data, QStringLiteral("low_stock_parts")) : 0;
}
QVariant DashboardController::finance() const { return _mapOrNone(m_data, QStringLiteral("finance")); }
QVariant DashboardController::onboarding() const { return _mapOrNone(m_data, QStringLiteral("onboarding")); }

QList<QVariantMap> DashboardController::latest() const
{
    return m_data ? JsonRead::listv(*m_data, QStringLiteral("latest_repairs")) : QList<QVariantMap>();
}
QVariantList DashboardController::latestValue() const { return _plain(latest()); }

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
    m_data = m_fetch->hasReply() ? std::optional<QVariantMap>(m_fetch->reply()) : std::nullopt;
    m_announcements.clear();
    if (m_data) {
        for (const QVariantMap &a : JsonRead::listv(*m_data, QStringLiteral("announcements")))
            m_announcements.append(Announcement::fromJson(a));
    }
    ++m_replyId;
    emit dataChanged();
    emit announcementsChanged();
    updateLoading();
}

void DashboardController::updateLoading()
{
    // A reload over an answer keeps the page as it is.
    const bool on = m_fetch->loading() && !m_data;
    if (on == m_loading)
        return;
    m_loading = on;
    emit loadingChanged();
}

void DashboardController::load() { m_fetch->load(); }

QCoro::Task<void> DashboardController::loadTask() { return m_fetch->loadTask(); }

void DashboardController::hideAnn(qint64 id)
{
    runDetached(AppStorage::hideAnn(int(id)), kArea);
    m_hidden.append(id);
    emit hiddenChanged();
    emit announcementsChanged();
}
