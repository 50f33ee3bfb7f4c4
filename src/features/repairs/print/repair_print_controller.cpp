/*
 * Loads a ticket's print data, builds a PDF of it per profile on demand and passes the result to
 * the preview, the print dialog or the share channel. start() settles the id and profile,
 * loadTask() fills m_data, and refreshPreview() then picks a cached document or launches a build.
 * Preview and delivery both go through pdfFor(), so they share the cache in m_bytes and the
 * running builds in m_building. Coroutines that touch members after a wait hold a QPointer and
 * test it first, because the screen can be destroyed while they are suspended.
 */
#include "features/repairs/print/repair_print_controller.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/net/image_loader.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/launch.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/toast.h"
#include "core/utils/file_export.h"
#include "features/repairs/print/repair_pdf.h"

#include <QDebug>
#include <QPointer>

#include <QCoro/QCoroSignal>

#include <exception>
#include <stdexcept>

namespace {
QString _area() { return QStringLiteral("print"); }
QString _endpoint() { return QStringLiteral("repairs_print"); }
QVariantMap _query(qint64 id) { return {{QStringLiteral("id"), id}}; }
QVariantMap _channelArgs(const QString &path, const QString &name)
{
    return {{QStringLiteral("path"), path}, {QStringLiteral("name"), name}};
}
} // namespace

RepairPrintController::RepairPrintController(QObject *parent) : QObject(parent) {}

const QStringList &RepairPrintController::profileKeys()
{
    return PrintProfileSettings::profiles();
}

// Maps an unknown or empty stored value to "regular", so m_profile is always one of the known
// keys: "label" stays "label", "a5" becomes "regular".
QString RepairPrintController::normalProfile(const QString &profile)
{
    return profileKeys().contains(profile) ? profile : QStringLiteral("regular");
}

void RepairPrintController::setRouteArgs(const QVariant &args)
{
    m_routeArgs = args;
    // Until start() has run the id follows the route argument; afterwards it is frozen, so a late
    // change cannot detach the id from the loaded data. An argument without a number gives 0.
    if (!m_started)
        m_id = RouteArgs::number(RouteArgs::plain(args)).value_or(0);
    emit routeArgsChanged();
}

QString RepairPrintController::subtitle() const
{
    if (!hasData())
        return {};
    return QStringLiteral("#") + m_data.repair.track;
}

QVariantList RepairPrintController::profiles() const
{
    // Receipt roll, device ticket, barcode label.
    static const QHash<QString, QString> icons{{QStringLiteral("regular"), QStringLiteral("\ue3ec")},
                                               {QStringLiteral("thermal"), QStringLiteral("\ue478")},
                                               {QStringLiteral("label"), QStringLiteral("\ue0b8")}};
    QVariantList out;
    // The texts are derived from the key: "label" gives the title "print.label" and the
    // description "print.label_desc". A new profile therefore needs both translations and an icon
    // entry above.
    for (const QString &key : profileKeys())
        out.append(QVariantMap{{QStringLiteral("key"), key},
                               {QStringLiteral("title"), QStringLiteral("print.") + key},
                               {QStringLiteral("desc"), QStringLiteral("print.") + key + QStringLiteral("_desc")},
                               {QStringLiteral("icon"), icons.value(key)}});
    return out;
}

QString RepairPrintController::fileName() const { return RepairPdf::fileName(m_data, m_profile, m_id); }

void RepairPrintController::start()
{
    if (m_started)
        return;
    // Set before anything else so that a repeated call returns early and does not load again.
    m_started = true;
    m_id = RouteArgs::number(RouteArgs::plain(m_routeArgs)).value_or(0);
    emit routeArgsChanged();
    const QString stored = normalProfile(AppStorage::printProfile());
    if (stored != m_profile) {
        m_profile = stored;
        emit profileChanged();
        // The paper label is computed from the current profile, so it changes whenever the profile
        // does.
        emit paperChanged();
    }
    load();
}

void RepairPrintController::load() { runDetached(loadTask(), _area()); }

QCoro::Task<void> RepairPrintController::loadTask()
{
    QPointer<RepairPrintController> self(this);
    if (m_error.isValid()) {
        m_error = QVariant();
        emit errorChanged();
    }
    if (!m_loading) {
        m_loading = true;
        emit loadingChanged();
    }
    const QString endpoint = _endpoint();
    const QVariantMap query = _query(m_id);
    QVariantMap answer;
    // The exception is kept and handled after the try block, because co_await is not allowed in a
    // catch handler and both outcomes share the ending below.
    std::exception_ptr failure;
    try {
        answer = co_await ApiClient::I().get(endpoint, query);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A failed reload only sets the error; the earlier ticket, its cached documents and the
    // preview stay usable.
    if (failure) {
        m_error = failureValue(failure);
        emit errorChanged();
    } else {
        // New data makes every document built so far stale.
        m_data = PrintTicketData::fromJson(answer);
        // The counter lets a build still running on the old data notice that its result must not
        // be cached. The cache has to be emptied before refreshPreview(), which would otherwise
        // show the old document.
        ++m_generation;
        m_bytes.clear();
        emit dataChanged();
        emit paperChanged();
        refreshPreview();
    }
    m_loading = false;
    emit loadingChanged();
}

void RepairPrintController::chooseProfile(const QString &profile)
{
    // Unlike normalProfile(), an unknown key is ignored here and leaves the current choice alone.
    if (!profileKeys().contains(profile))
        return;
    if (profile != m_profile) {
        m_profile = profile;
        emit profileChanged();
        emit paperChanged();
        refreshPreview();
    }
    runDetached(AppStorage::setPrintProfile(profile), _area());
}

void RepairPrintController::refreshPreview()
{
    m_previewError.clear();
    if (!hasData()) {
        m_preview.clear();
        m_previewBuilding = false;
    } else if (m_bytes.contains(m_profile)) {
        m_preview = m_bytes.value(m_profile);
        m_previewBuilding = false;
    } else {
        // The old preview is dropped and the flag raised before the build is launched, so a build
        // that ends at once can still clear the flag.
        m_preview.clear();
        m_previewBuilding = true;
        runDetached(buildPreview(m_profile), _area());
    }
    emit previewChanged();
}

QCoro::Task<void> RepairPrintController::buildPreview(QString profile)
{
    QPointer<RepairPrintController> self(this);
    QByteArray bytes;
    QString failure;
    try {
        bytes = co_await pdfFor(profile);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The user may have switched profile meanwhile. If "regular" finishes after "label" was
    // chosen, its bytes must not replace the label's preview; pdfFor() has handled caching
    // already.
    if (!self || profile != m_profile)
        co_return;
    m_previewBuilding = false;
    if (failure.isEmpty()) {
        m_preview = bytes;
    } else {
        m_preview.clear();
        m_previewError = failure;
        Toast::I().error(failure);
    }
    emit previewChanged();
}

QCoro::Task<QByteArray> RepairPrintController::pdf()
{
    const QString profile = m_profile;
    co_return co_await pdfFor(profile);
}

QCoro::Task<QByteArray> RepairPrintController::pdfFor(QString profile)
{
    QPointer<RepairPrintController> self(this);
    // One build per profile at a time: a second caller waits for the first.
    while (m_building.contains(profile)) {
        // A completion, not the built signal: a queued signal awaiter freed while a second
        // emission is still queued would be called after it is gone.
        auto waiting = m_building.value(profile).wait();
        co_await waiting;
        if (!self)
            throw std::runtime_error("the print screen closed");
    }
    // Checked after the wait, so a caller that waited can take the finished document. If that
    // build failed nothing is cached, and the caller goes on to build for itself.
    if (const auto it = m_bytes.constFind(profile); it != m_bytes.constEnd())
        co_return it.value();
    if (!hasData())
        throw std::runtime_error("the ticket is not loaded");

    // Data and generation are copied before the first suspension, so a reload during the build
    // cannot mix two tickets in one document.
    const PrintTicketData data = m_data;
    const int generation = m_generation;
    Completion<bool> building;
    m_building.insert(profile, building);
    QByteArray bytes;
    std::exception_ptr failure;
    try {
        QImage logo;
        const QString logoUrl = data.store.logoUrl;
        // The logo is fetched only when the profile prints it and the store has one; otherwise the
        // null image leaves it out.
        if (data.profile(profile).fieldOn(QStringLiteral("logo")) && !logoUrl.isEmpty())
            logo = co_await ImageLoader::I().fetchOnce(logoUrl);
        bytes = co_await RepairPdf::build(data, profile, logo);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the controller gone no member may be touched, but the caller still gets its bytes or
    // the exception.
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return bytes;
    }
    // The entry goes before the waiters are released, since they test m_building again on waking
    // and must not find this finished build.
    m_building.remove(profile);
    building.resolve(true);
    if (!failure) {
        m_builds[profile] += 1;
        // A build begun at generation 1 that ends at generation 2 is counted and returned to its
        // caller, but not cached.
        if (generation == m_generation)
            m_bytes.insert(profile, bytes);
    }
    emit built(profile);
    if (failure)
        std::rethrow_exception(failure);
    co_return bytes;
}

void RepairPrintController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

void RepairPrintController::print()
{
    if (m_busy)
        return;
    runDetached(printTask(), _area());
}

void RepairPrintController::share()
{
    if (m_busy)
        return;
    runDetached(shareTask(), _area());
}

QCoro::Task<bool> RepairPrintController::printTask() { return deliver(QStringLiteral("printPdf")); }

QCoro::Task<bool> RepairPrintController::shareTask() { return deliver(QStringLiteral("sharePdf")); }

// Shared path of printing and sharing: gets the document, hands it over and turns failures into a
// toast and a false result. The busy test is made by print() and share(), not here.
QCoro::Task<bool> RepairPrintController::deliver(QString method)
{
    QPointer<RepairPrintController> self(this);
    setBusy(true);
    bool done = false;
    try {
        // Fixed for the whole delivery, so file name and content agree even if another profile is
        // chosen during the build.
        const QString profile = m_profile;
        const QString name = RepairPdf::fileName(m_data, profile, m_id);
        const QByteArray bytes = co_await pdfFor(profile);
        if (method == QLatin1String("printPdf")) {
            done = co_await FileExport::print(bytes, name, name);
        } else {
            // The file lives in a private folder until the platform is done with it.
            const FileExport::TempFile file = FileExport::writeTemp(bytes, name);
            const QString channel = QString::fromLatin1(Channels::Print);
            const QVariantMap args = _channelArgs(file.path, name);
            const QVariant answer = co_await ChannelRegistry::I().invoke(channel, method, args);
            // An answer that is empty or not convertible to true counts as not done.
            done = answer.toBool();
        }
    } catch (const ApiException &) {
        Toast::I().error(std::current_exception());
    } catch (const std::exception &e) {
        qCWarning(lcPrint).noquote() << method << "failed:" << e.what();
        Toast::I().error(std::current_exception());
    }
    // Reached after success and failure alike, so the buttons cannot stay blocked by an error.
    if (self)
        setBusy(false);
    co_return done;
}

void RepairPrintController::whatsapp() { openWhatsApp(); }

bool RepairPrintController::openWhatsApp()
{
    const QString phone = m_data.waPhone;
    if (phone.isEmpty()) {
        Toast::I().error(AppTranslations::I().tr(QStringLiteral("wa_send.no_phone")));
        return false;
    }
    // True means only that the launch was started; its outcome is not awaited.
    runDetached(Launch::whatsapp(phone, m_data.waText), _area());
    return true;
}
