#include "features/common/shared_sheets.h"
#include "features/parts/parts_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "domain/catalog/part_record.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("parts");

QString hayOf(const QVariantMap &p)
{
    return (PartRecord::name(p) + u' ' + PartRecord::category(p) + u' ' + PartRecord::barcode(p) + u' '
            + PartRecord::sku(p))
        .toLower();
}
} // namespace

PartsController::PartsController(QObject *parent)
    : QObject(parent), m_model(new RecordListModel(this))
{
    scanner = [] { return scanCode(); };
    m_model->setLoader([this] { load(); });
    syncModel();
}

void PartsController::syncModel()
{
    m_model->setState(m_loading, m_error ? m_error->code : QString(), m_error ? m_error->message() : QString());
}

PartsController::~PartsController() = default;

PartsController *PartsController::scoped()
{
    return Scoped::put<PartsController>([] {
        auto *c = new PartsController();
        c->start();
        return c;
    });
}

void PartsController::start()
{
    if (!m_subscription.active())
        m_subscription = DataSync::I().listen([this] { load(); }, this);
    load();
}

void PartsController::close()
{
    m_subscription.dispose();
}

QVariant PartsController::errorValue() const
{
    return errorViewValue(m_error);
}

void PartsController::setSearchText(const QString &text)
{
    if (text != m_searchText) {
        m_searchText = text;
        emit searchChanged();
    }
    const QString trimmed = text.trimmed();
    if (trimmed == m_search)
        return;
    m_search = trimmed;
    emit searchChanged();
    refreshShown();
}

void PartsController::clearSearch()
{
    setSearchText(QString());
}

void PartsController::setLowOnly(bool on)
{
    if (on == m_lowOnly)
        return;
    m_lowOnly = on;
    emit lowOnlyChanged();
    refreshShown();
}

QList<QVariantMap> PartsController::shown() const
{
    QList<QVariantMap> out;
    const QString q = m_search.toLower();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const QVariantMap &row = m_rows.at(i);
        if (m_lowOnly && !PartRecord::low(row))
            continue;
        if (!q.isEmpty() && !m_hay.at(i).contains(q))
            continue;
        out.append(row);
    }
    return out;
}

void PartsController::refreshShown()
{
    QList<RecordListModel::Row> rows;
    for (const QVariantMap &row : shown())
        rows.append({QString::number(PartRecord::id(row)), QStringLiteral("p"), row});
    m_model->setRows(std::move(rows));
}

void PartsController::setRows(QList<QVariantMap> rows)
{
    m_rows = std::move(rows);
    m_hay.clear();
    m_hay.reserve(m_rows.size());
    m_lowCount = 0;
    m_stockValue = 0;
    for (const QVariantMap &row : std::as_const(m_rows)) {
        m_hay.append(hayOf(row));
        if (PartRecord::low(row))
            ++m_lowCount;
        m_stockValue += PartRecord::cost(row) * double(PartRecord::quantity(row));
    }
    emit rowsChanged();
    refreshShown();
}

void PartsController::setLoading(bool on)
{
    if (on == m_loading)
        return;
    m_loading = on;
    syncModel();
    emit loadingChanged();
}

void PartsController::setError(std::optional<ApiException> e)
{
    if (!e && !m_error)
        return;
    m_error = std::move(e);
    syncModel();
    emit errorChanged();
}

QCoro::Task<void> PartsController::loadTask()
{
    QPointer<PartsController> self(this);
    const NewestAnswer::Ticket run = m_newest.next();
    if (m_rows.isEmpty())
        setLoading(true);
    setError(std::nullopt);
    try {
        const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("parts_list"));
        if (!self || !self->m_newest.isCurrent(run))
            co_return;
        self->m_labelSettings = JsonRead::mapv(answer, QStringLiteral("label"));
        self->setRows(JsonRead::listv(answer, QStringLiteral("data")));
    } catch (const ApiException &e) {
        if (!self || !self->m_newest.isCurrent(run))
            co_return;
        self->setError(e);
    }
    self->setLoading(false);
}

void PartsController::load()
{
    runDetached(loadTask(), kArea);
}

QCoro::Task<void> PartsController::scanTask()
{
    QPointer<PartsController> self(this);
    const QString code = (co_await scanner()).trimmed();
    if (!self || code.isEmpty())
        co_return;
    const QString lower = code.toLower();
    bool found = false;
    for (const QVariantMap &row : std::as_const(self->m_rows)) {
        if (PartRecord::barcode(row).toLower() == lower || PartRecord::sku(row).toLower() == lower) {
            found = true;
            break;
        }
    }
    if (found) {
        self->setLowOnly(false);
        self->setSearchText(code);
        co_return;
    }
    if (!canEditParts()) {
        Toast::I().error(AppTranslations::I().tr(QStringLiteral("parts.scan_not_found")));
        co_return;
    }
    Toast::I().info(AppTranslations::I().tr(QStringLiteral("parts.scan_new")));
    const std::optional<QVariantMap> saved = co_await showPartForm(code, QVariantMap(), self->m_labelSettings);
    if (!saved || !self)
        co_return;
    co_await self->loadTask();
    if (self && !saved->isEmpty())
        self->setSearchText(code);
}

void PartsController::scan()
{
    runDetached(scanTask(), kArea);
}

QCoro::Task<void> PartsController::addTask()
{
    QPointer<PartsController> self(this);
    const std::optional<QVariantMap> saved = co_await showPartForm(QString(), QVariantMap(), m_labelSettings);
    if (saved && self)
        co_await self->loadTask();
}

void PartsController::add()
{
    runDetached(addTask(), kArea);
}

PartsPageState::PartsPageState(QObject *parent) : QObject(parent), m_controller(PartsController::scoped()) {}

bool PartsPageState::canEdit() const
{
    return canEditParts();
}
