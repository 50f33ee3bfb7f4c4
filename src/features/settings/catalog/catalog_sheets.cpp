/*
 * Serves the sheets that draw on the shared catalogue: it reads the icons, searches the brands and
 * posts the import of a brand into a device kind. The invokable methods start coroutines detached,
 * so callers don't wait and results arrive through signals. After a co_await, a task checks its
 * QPointer before it touches members, since the controller may be gone when the reply comes. A
 * failed read ends as an empty list, while a failed import is told in a toast.
 */
#include "features/settings/catalog/catalog_sheets.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/nav/sheet_names.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"

#include <QPointer>

namespace {
const QString kEndpoint = QStringLiteral("catalog_shared");
const QString kArea = QStringLiteral("catalog");

// T needs a static fromJson() and a declared metatype, since each result is wrapped in a QVariant
// for QML.
template <typename T>
QVariantList typed(const QVariant &rows)
{
    QVariantList out;
    for (const QVariantMap &m : JsonRead::listOf(rows))
        out.append(QVariant::fromValue(T::fromJson(m)));
    return out;
}
} // namespace

SharedIcon SharedIcon::fromJson(const QVariantMap &m)
{
    return {JsonRead::str(m, QStringLiteral("label")), JsonRead::str(m, QStringLiteral("url")),
            JsonRead::str(m, QStringLiteral("path"))};
}

SharedBrand SharedBrand::fromJson(const QVariantMap &m)
{
    SharedBrand b;
    // The id is kept twice: the untouched value goes back to the server, the integer serves QML
    // and marks the brand being imported.
    b.sentId = m.value(QStringLiteral("sb_id"));
    b.id = JsonRead::intv(m, QStringLiteral("sb_id"));
    b.name = JsonRead::str(m, QStringLiteral("name"));
    b.imageUrl = JsonRead::str(m, QStringLiteral("image_url"));
    b.models = JsonRead::intv(m, QStringLiteral("models"));
    return b;
}

QVariantMap SharedBrand::importBody(const CatalogEntry &device) const
{
    return {{QStringLiteral("shared_brand_id"), sentId}, {QStringLiteral("device"), device.sentId}};
}

QCoro::Task<bool> showCatalogImportSheet(CatalogEntry device)
{
    QVariantMap args;
    args.insert(QStringLiteral("device"), QVariant::fromValue(device));
    const QVariant done = co_await showAppSheet(Sheets::CatalogImportSheet, args);
    // A result that holds no value converts to false, so closing the sheet without an import
    // counts as nothing done.
    co_return done.toBool();
}

CatalogIconsController::CatalogIconsController(QObject *parent) : QObject(parent) {}

void CatalogIconsController::load() { runDetached(loadTask(), kArea); }

QCoro::Task<void> CatalogIconsController::loadTask()
{
    // Must be made before the first co_await, while this is still known to be alive.
    QPointer<CatalogIconsController> self(this);
    QVariantList icons;
    try {
        const QVariantMap reply = co_await ApiClient::I().get(kEndpoint);
        icons = typed<SharedIcon>(reply.value(QStringLiteral("icons")));
    } catch (const ApiException &) {
        // No icons: the no-icon cell stays.
    }
    if (!self)
        co_return;
    self->m_icons = icons;
    // Reached after a failure too, so the loading state ends either way.
    self->m_loading = false;
    emit self->changed();
}

CatalogImportController::CatalogImportController(QObject *parent) : QObject(parent)
{
    m_debounce.setDelay(kDebounceMs);
    connect(&m_debounce, &SearchDebounce::search, this, [this](const QString &text) { runDetached(searchTask(text), kArea); });
}

void CatalogImportController::setDevice(const CatalogEntry &device)
{
    m_device = device;
    emit deviceChanged();
}

void CatalogImportController::start() { runDetached(searchTask(QString()), kArea); }

void CatalogImportController::edit(const QString &text) { m_debounce.edit(text); }

void CatalogImportController::stop()
{
    // Applying the text already applied stops the timer and searches nothing.
    m_debounce.submit(m_debounce.applied());
    // Stopping the timer doesn't reach a request already sent. That one is dealt with through its
    // ticket.
    m_newest.drop();
}

// The text is taken by value, so the coroutine owns a copy after the signal's reference has ended.
QCoro::Task<void> CatalogImportController::searchTask(QString text)
{
    QPointer<CatalogImportController> self(this);
    // The ticket is taken before the request goes out, so tickets follow the order of the searches
    // and not the order of the answers.
    const NewestAnswer::Ticket run = m_newest.next();
    QVariantList brands;
    try {
        const QVariantMap query{{QStringLiteral("q"), text.trimmed()}};
        const QVariantMap reply = co_await ApiClient::I().get(kEndpoint, query);
        brands = typed<SharedBrand>(reply.value(QStringLiteral("brands")));
    } catch (const ApiException &) {
        // An empty list: the sheet says there are no results.
    }
    // A failed search passes this check as well, so an overtaken failure can't empty the list of a
    // newer search. The null test comes first because m_newest belongs to the controller.
    if (!self || !self->m_newest.isCurrent(run))
        co_return;
    self->m_brands = brands;
    self->m_answered = true;
    emit self->brandsChanged();
}

// Both values are set before the one signal, so a listener never sees busy with the id of another
// brand.
void CatalogImportController::setImporting(bool busy, qint64 id)
{
    m_busy = busy;
    m_importing = id;
    emit importingChanged();
}

void CatalogImportController::importBrand(const SharedBrand &brand)
{
    if (m_busy)
        return;
    runDetached(importTask(brand), kArea);
}

QCoro::Task<void> CatalogImportController::importTask(SharedBrand brand)
{
    // Repeated here because the task is public and can be started without importBrand(). The flag
    // is set before the first co_await, so a second press during the request ends at this check.
    if (m_busy)
        co_return;
    QPointer<CatalogImportController> self(this);
    setImporting(true, brand.id);
    // Built before the wait, so a later setDevice() doesn't change where this brand goes.
    const QVariantMap body = brand.importBody(m_device);
    bool ok = false;
    try {
        const QVariantMap reply = co_await ApiClient::I().post(kEndpoint, body);
        // Toasts don't use the controller, so the outcome is shown even if the sheet was closed
        // meanwhile.
        Toast::I().success(AppTranslations::I().trCount(QStringLiteral("cat.imported"),
                                                        JsonRead::intv(reply, QStringLiteral("models_added"))));
        ok = true;
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
    if (!self)
        co_return;
    // The busy state is cleared before imported() is emitted, so listeners find the controller
    // idle again.
    self->setImporting(false, 0);
    if (ok)
        emit self->imported();
}
