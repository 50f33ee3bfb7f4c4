/*
 * Drives the catalogue tree page: it parses the server's reply, flattens it into visible rows and
 * runs the user's changes. Replies, searches and open or close taps meet in rebuild(), which
 * derives the rows anew from the parsed catalogue, the search text and the two sets of open ids. A
 * menu choice is matched to its entry by item() and started as a detached coroutine. Tasks that
 * change data ask first where needed, post, and on success go through changedTask, whose reload
 * brings the new tree back to onReply. The QPointer checks after awaits cover a page that closed
 * in between.
 */
#include "features/settings/catalog/catalog_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/sheet_names.h"
#include "core/utils/json_read.h"
#include "core/session/scoped.h"
#include "core/utils/detached.h"
#include "core/widgets/sheet_host.h"
#include "features/settings/catalog/catalog_sheets.h"
#include "core/widgets/toast.h"
#include "domain/repairs/repair_lookups.h"

#include <QPointer>

using namespace CatalogTree;

namespace {
QString _t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
} // namespace

CatalogController::CatalogController(QObject *parent) : OneReplyController(QStringLiteral("categories_list"), parent)
{
    setFollowsBus(false);
}

void CatalogController::run(QCoro::Task<void> task) { runDetached(std::move(task), area()); }

void CatalogController::onReply(const QVariantMap &reply)
{
    // A new immutable object replaces the old one instead of being edited in place, so whoever
    // still shares the earlier catalogue, such as the rows model, keeps a consistent tree.
    m_catalogue = std::make_shared<const Catalogue>(parse(reply));
    rebuild();
}

void CatalogController::rebuild()
{
    // Search and toggles can arrive before the first reply. Their state is stored already, and the
    // rebuild that follows the reply applies it.
    if (!m_catalogue)
        return;
    const QList<Row> rows = flatten(*m_catalogue, m_search, m_openDevices, m_openBrands);
    int shown = 0;
    for (const Row &r : rows)
        shown += r.kind == Row::DeviceRow ? 1 : 0;
    m_rows.apply(m_catalogue, rows, m_openDevices, m_openBrands, !m_search.isEmpty());
    // Signalled after the model is updated, so a handler finds rows and count in step. A search
    // that narrows five devices to two signals once; opening a brand changes rows but not this
    // count.
    if (shown != m_shown) {
        m_shown = shown;
        emit shownChanged();
    }
}

void CatalogController::setSearch(const QString &text)
{
    const QString t = text.trimmed();
    // Compares the trimmed text, so typing a space after "sam" neither signals nor rebuilds.
    if (t == m_search)
        return;
    m_search = t;
    emit searchChanged();
    rebuild();
}

void CatalogController::toggleDevice(qint64 id)
{
    // remove() returns whether the id was in the set, so one call both closes an open row and
    // detects a closed one that must be opened.
    if (!m_openDevices.remove(id))
        m_openDevices.insert(id);
    rebuild();
}

void CatalogController::toggleBrand(qint64 id)
{
    if (!m_openBrands.remove(id))
        m_openBrands.insert(id);
    rebuild();
}

// Ids are compared only within the asked type, so a brand and a model may share a number. The
// match is returned as a copy, which lets a task keep it across awaits while a reload replaces the
// catalogue. An unknown type or id gives nothing.
std::optional<CatalogEntry> CatalogController::item(const QString &type, qint64 id) const
{
    if (!m_catalogue)
        return std::nullopt;
    for (const Device &d : m_catalogue->devices) {
        if (type == QLatin1String("device") && d.id == id)
            return d;
        for (const Brand &b : d.brands) {
            if (type == QLatin1String("brand") && b.id == id)
                return b;
            if (type != QLatin1String("model"))
                continue;
            for (const Model &m : b.models) {
                if (m.id == id)
                    return m;
            }
        }
    }
    return std::nullopt;
}

QVariantList CatalogController::menu(const QString &type, qint64 id) const
{
    const std::optional<CatalogEntry> found = item(type, id);
    if (!found)
        return {};
    return CatalogTree::menu(type, found->status, canDelete());
}

void CatalogController::choose(const QString &type, qint64 id, qint64 device, qint64 brand, const QString &value)
{
    // Looked up again at the moment of choosing, because a reload may have removed the entry while
    // its menu was open. A value that matches no branch below does nothing.
    const std::optional<CatalogEntry> found = item(type, id);
    if (!found)
        return;
    if (value == QLatin1String("add_brand"))
        addBrand(device);
    else if (value == QLatin1String("add_model"))
        addModel(device, brand);
    else if (value == QLatin1String("import"))
        importInto(device);
    else if (value == QLatin1String("rename"))
        run(saveTask(type, found));
    else if (value == QLatin1String("toggle"))
        run(toggleTask(type, *found));
    else if (value == QLatin1String("delete"))
        run(deleteTask(type, *found));
}

void CatalogController::addDevice() { run(addDeviceTask()); }
void CatalogController::addBrand(qint64 device) { run(saveTask(QStringLiteral("brand"), std::nullopt, device)); }
void CatalogController::addModel(qint64 device, qint64 brand)
{
    // With no entry passed, saveTask creates a new one, and the two ids tell it where the model
    // belongs. A rename passes the entry and no parent ids.
    run(saveTask(QStringLiteral("model"), std::nullopt, device, brand));
}

void CatalogController::importInto(qint64 device)
{
    if (const std::optional<CatalogEntry> d = item(QStringLiteral("device"), device))
        run(importTask(*d));
}

void CatalogController::openReady() { run(openReadyTask()); }

QCoro::Task<std::optional<QString>> CatalogController::askName(QString type, QString current)
{
    const QVariantMap args{{QStringLiteral("title"), AppTranslations::I().tr(nameTitle(type, current))},
                           {QStringLiteral("hint"), AppTranslations::I().tr(QStringLiteral("cat.name_") + type)},
                           {QStringLiteral("text"), current}};
    const QVariant answer = co_await showAppDialog(Sheets::CatalogNameDialog, args);
    // Dismissing the dialog and confirming a blank name both end as an empty string, and so as no
    // name; saveTask then stops without a request.
    const QString name = answer.isValid() && !answer.isNull() ? answer.toString().trimmed() : QString();
    if (name.isEmpty())
        co_return std::nullopt;
    co_return std::optional<QString>(name);
}

QCoro::Task<void> CatalogController::saveTask(QString type, std::optional<CatalogEntry> item, std::optional<qint64> device,
                                              std::optional<qint64> brand, QString icon)
{
    QPointer<CatalogController> self(this);
    const QString current = item ? item->name : QString();
    const std::optional<QString> name = co_await askName(type, current);
    if (!self || !name)
        co_return;
    try {
        co_await ApiClient::I().post(QStringLiteral("categories_save"), saveBody(type, *name, item, device, brand, icon));
    } catch (const ApiException &e) {
        Toast::I().error(e);
        co_return;
    }
    // The toast comes before the check of self, so the user learns of the save even after leaving
    // the page. The reload needs a living controller.
    Toast::I().success(_t("common.saved"));
    if (self)
        co_await self->changedTask();
}

// Runs without a question or a success toast; the reloaded row shows the new state.
QCoro::Task<void> CatalogController::toggleTask(QString type, CatalogEntry item)
{
    QPointer<CatalogController> self(this);
    try {
        co_await ApiClient::I().post(QStringLiteral("categories_toggle"), toggleBody(type, item));
    } catch (const ApiException &e) {
        Toast::I().error(e);
        co_return;
    }
    if (self)
        co_await self->changedTask();
}

QCoro::Task<void> CatalogController::deleteTask(QString type, CatalogEntry item)
{
    QPointer<CatalogController> self(this);
    const bool ok = co_await confirmDialog(_t("cat.delete_q"), true, {}, item.name);
    if (!self || !ok)
        co_return;
    try {
        co_await ApiClient::I().post(QStringLiteral("categories_delete"), deleteBody(type, item));
    } catch (const ApiException &e) {
        Toast::I().error(e);
        co_return;
    }
    Toast::I().success(_t("common.deleted"));
    if (self)
        co_await self->changedTask();
}

QCoro::Task<void> CatalogController::addDeviceTask()
{
    QPointer<CatalogController> self(this);
    const QVariant icon = co_await showAppSheet(Sheets::CatalogIconPicker);
    // The icon is chosen before the name. Closing the picker ends the flow here, before a name is
    // asked for.
    if (!self || !icon.isValid() || icon.isNull())
        co_return;
    co_await self->saveTask(QStringLiteral("device"), std::nullopt, std::nullopt, std::nullopt, icon.toString());
}

QCoro::Task<void> CatalogController::importTask(CatalogEntry device)
{
    QPointer<CatalogController> self(this);
    const bool done = co_await showCatalogImportSheet(device);
    // Reloads only when the sheet reports a finished import; closing it otherwise leaves tree and
    // lookups alone.
    if (self && done)
        co_await self->changedTask();
}

QCoro::Task<void> CatalogController::changedTask()
{
    // The next repair form makes fresh lookups and so shows the new tree.
    Scoped::remove<RepairLookups>();
    // Awaited last, so the lookups are gone even if the reload fails, and nothing here touches the
    // controller after the wait.
    co_await loadTask();
}

QCoro::Task<void> CatalogController::openReadyTask()
{
    QPointer<CatalogController> self(this);
    co_await AppNav::to(readyRoute());
    if (self)
        co_await self->loadTask();
}
