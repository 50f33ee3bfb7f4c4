/*
 * Keeps the whole parts list in memory and narrows it there, so searching and filtering send no
 * request. load() runs loadTask(), whose answer setRows() spreads over three parallel lists and
 * the totals; refreshShown() then hands the matching rows to the model. Ticks from DataSync, the
 * model's loader and a saved form lead back to the same loadTask(). scanTask() looks through the
 * loaded rows and either narrows the list to the code or, for those who may edit, opens the form
 * for a new part.
 */
#include "features/common/shared_sheets.h"
#include "features/parts/parts_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("parts");
} // namespace

PartsController::PartsController(QObject *parent)
    : QObject(parent), m_model(new RecordListModel(this))
{
    scanner = [] { return scanCode(); };
    m_model->setLoader([this] { load(); });
    syncModel();
}

// The model is handed the loading and error state, so a change to m_loading or m_error has to end
// up here; setLoading() and setError() see to it.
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
    // A second start() reloads but does not subscribe twice.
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
    // The raw text and the search move separately: a space typed after "oil" updates the field's
    // text, but the trimmed search is still "oil" and the rows are not filtered again.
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

QList<Part> PartsController::shown() const
{
    QList<Part> out;
    const QString q = m_search.toLower();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Part &row = m_rows.at(i);
        if (m_lowOnly && !row.low)
            continue;
        if (!q.isEmpty() && !m_hay.at(i).contains(q))
            continue;
        out.append(row);
    }
    return out;
}

// Applies the same test as shown() but collects the model's rows; a change to the filter belongs
// in both.
void PartsController::refreshShown()
{
    QList<RecordListModel::Row> rows;
    const QString q = m_search.toLower();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if ((m_lowOnly && !m_rows.at(i).low) || (!q.isEmpty() && !m_hay.at(i).contains(q)))
            continue;
        rows.append(m_listRows.at(i));
    }
    m_model->setRows(std::move(rows));
}

void PartsController::setRows(const QList<QVariantMap> &records)
{
    // The three lists are filled in step, since filtering reads index i of m_hay and m_listRows
    // for row i of m_rows. The totals cover the whole answer, whatever the filter hides.
    m_rows.clear();
    m_listRows.clear();
    m_hay.clear();
    m_rows.reserve(records.size());
    m_listRows.reserve(records.size());
    m_hay.reserve(records.size());
    m_lowCount = 0;
    m_stockValue = 0;
    for (const QVariantMap &record : records) {
        const Part part = Part::fromJson(record);
        m_rows.append(part);
        m_listRows.append({QString::number(part.id), QStringLiteral("p"), record});
        m_hay.append(part.hay());
        if (part.low)
            ++m_lowCount;
        m_stockValue += part.stockValue();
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
    // Only an empty list shows as loading; a reload keeps the present rows on screen until the
    // answer replaces them.
    if (m_rows.isEmpty())
        setLoading(true);
    setError(std::nullopt);
    try {
        const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("parts_list"));
        if (!self || !self->m_newest.isCurrent(run))
            co_return;
        // Set before setRows(), whose rowsChanged is the notify signal for labelSettings as well.
        self->m_labelSettings = LabelSettings::fromJson(JsonRead::mapv(answer, QStringLiteral("label")));
        self->setRows(JsonRead::listv(answer, QStringLiteral("data")));
    } catch (const ApiException &e) {
        if (!self || !self->m_newest.isCurrent(run))
            co_return;
        self->setError(e);
    }
    // Reached after success and after an ApiException. An overtaken load has returned earlier,
    // leaving the flag to the newer one.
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
    for (const Part &row : std::as_const(self->m_rows)) {
        if (row.barcode.toLower() == lower || row.sku.toLower() == lower) {
            found = true;
            break;
        }
    }
    if (found) {
        // The low filter goes off first, as it would hide a found part that is not low.
        self->setLowOnly(false);
        self->setSearchText(code);
        co_return;
    }
    if (!canEditParts()) {
        Toast::I().error(AppTranslations::I().tr(QStringLiteral("parts.scan_not_found")));
        co_return;
    }
    Toast::I().info(AppTranslations::I().tr(QStringLiteral("parts.scan_new")));
    const std::optional<Part> saved = co_await showPartForm(code, Part(), self->m_labelSettings);
    if (!saved || !self)
        co_return;
    // The reload is awaited before the search is set, so the saved part can be there to match. The
    // controller may go away during either wait, hence the repeated test of self.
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
    const std::optional<Part> saved = co_await showPartForm(QString(), Part(), m_labelSettings);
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
