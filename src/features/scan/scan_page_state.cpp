/*
 * Takes codes from several sources through one coroutine, handleTask(), which either closes the
 * page with the code or looks it up and opens where it leads. The work runs detached from its
 * caller, so a coroutine that needs the state after a wait checks a QPointer to it first. The
 * busy, ignored, done and closed flags decide whether a new code is taken and whether a late
 * answer still counts. The route arguments have to be set before the component completes, and the
 * page item before a code can close it.
 */
#include "features/scan/scan_page_state.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/route_table.h"
#include "core/nav/sheet_names.h"
#include "core/platform/channels.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/min_wait.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/shell/shell_controller.h"

namespace {
const QString kArea = QStringLiteral("scan");
const QString kPick = QStringLiteral("pick");
const QString kRepairs = QStringLiteral("/repairs");
const QString kSearch = QStringLiteral("search");
const QString kLookup = QStringLiteral("repairs_lookup_track");
const QString kCode = QStringLiteral("code");
const QString kDialog = Sheets::ScanCodeDialog;
const QString kScannerChannel = QString::fromLatin1(Channels::Scanner);

// A scanner call whose failure only matters to the caller's flag (torch, switch, stop).
QCoro::Task<bool> _scanner(QString method, QVariant args = {})
{
    // Only a PlatformException becomes false; any other exception passes on to whoever runs the
    // task.
    try {
        co_await ChannelRegistry::I().invoke(kScannerChannel, method, args);
        co_return true;
    } catch (const PlatformException &) {
        co_return false;
    }
}

// Opens where a ticket code leads, once the scan page has gone.
QCoro::Task<void> _open(ScanTarget target)
{
    // `target` is a copy in this coroutine's frame, since the state that built it may be deleted
    // during the pause.
    co_await MinWait::pause(ScanPageState::kNavigateDelayMs);
    ShellController *shell = ShellController::find();
    if (target.rId > 0) {
        // The section switch is optional: without a shell the ticket still opens.
        if (shell)
            shell->setSection(kRepairs);
        co_await AppNav::to(Routes::RepairDetail, target.rId);
        co_return;
    }
    if (shell)
        shell->go(kRepairs, QVariantMap{{kSearch, target.search}});
}
} // namespace

int ScanPageState::ignoreMs = 3000;

QCoro::Task<QString> scanCode()
{
    const QVariantMap args{{kPick, true}};
    const QVariant result = co_await AppNav::full(Routes::Scan, args);
    QString code;
    // Leaving the page without a code gives no string, so callers see an empty QString and need no
    // separate cancelled case.
    if (result.typeId() == QMetaType::QString)
        code = result.toString().trimmed();
    co_return code;
}

ScanTarget ScanTarget::of(const QVariantMap &answer, const QString &code)
{
    ScanTarget t;
    // contains() tells a missing key from an empty one. {"r_id": 12} has no action, counts as
    // "edit" and opens ticket 12; {"r_id": 0} falls through and searches for the scanned code. Any
    // other action goes to the search even when it carries an r_id.
    const QString action = answer.contains(QStringLiteral("action")) ? JsonRead::str(answer, QStringLiteral("action"))
                                                                      : QStringLiteral("edit");
    const qint64 rId = JsonRead::intv(answer, QStringLiteral("r_id"));
    if (action == QLatin1String("edit") && rId > 0) {
        t.rId = rId;
        return t;
    }
    t.search = answer.contains(QStringLiteral("search")) ? JsonRead::str(answer, QStringLiteral("search")) : code;
    return t;
}

// m_camera is initialised from m_channel, which works because m_channel is declared before it in
// the class; keep that order.
ScanPageState::ScanPageState(QObject *parent)
    : QObject(parent), m_channel(ChannelRegistry::I().hasMethodChannel(QString::fromLatin1(Channels::Scanner))),
      m_camera(m_channel)
{
    if (m_channel) {
        // Connected before the camera is started in componentComplete(), so the first detection
        // already has a receiver.
        connect(ChannelRegistry::I().events(QString::fromLatin1(Channels::ScannerCodes)), &EventChannel::event, this,
                &ScanPageState::detect);
    }
}

ScanPageState::~ScanPageState()
{
    // _scanner is a free function that holds nothing of this object, so the stop call can finish
    // after the state is gone.
    if (m_channel)
        runDetached(_scanner(QStringLiteral("stop")), kArea);
}

bool ScanPageState::pickOf(const QVariant &args)
{
    const QVariant plain = RouteArgs::plain(args);
    if (!RouteArgs::isMap(plain))
        return false;
    const QVariant pick = plain.toMap().value(QStringLiteral("pick"));
    // Strict on purpose of the type: a map with "pick" as 1 or as the text "true" still means
    // lookup mode.
    return pick.typeId() == QMetaType::Bool && pick.toBool();
}

void ScanPageState::setArgs(const QVariant &args)
{
    if (m_complete)
        return; // the mode is read once
    m_args = RouteArgs::plain(args);
    m_pick = pickOf(m_args);
    emit argsChanged();
}

void ScanPageState::setPage(QObject *page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
}

// QML calls this after the initial properties are assigned, so the mode is settled before the
// camera starts. From here on setArgs() changes nothing.
void ScanPageState::componentComplete()
{
    m_complete = true;
    if (m_camera)
        runDetached(startCamera(), kArea);
}

bool ScanPageState::noCamera(const QString &code)
{
    return code == QLatin1String(ChannelCodes::Unavailable) || code == QLatin1String(ChannelCodes::NotConfigured)
           || code == QLatin1String(ChannelCodes::NotRegistered) || code == QLatin1String(ChannelCodes::NotImplemented);
}

QCoro::Task<void> ScanPageState::startCamera()
{
    QPointer<ScanPageState> self(this);
    QString failure;
    try {
        co_await ChannelRegistry::I().invoke(kScannerChannel, QStringLiteral("start"), QVariant());
        co_return;
    } catch (const PlatformException &e) {
        failure = e.code();
    }
    // The page may have closed while the start call was pending; members must not be touched then.
    if (!self)
        co_return;
    // Dropping m_camera also stops later torch and switch calls. With m_cameraError m_camera stays
    // true, so the page remains in its camera mode and shows the error there.
    if (noCamera(failure))
        m_camera = false; // the keyboard reader view
    else
        m_cameraError = true;
    emit cameraChanged();
}

void ScanPageState::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

void ScanPageState::setIgnored(const QString &code)
{
    if (m_ignored == code)
        return;
    m_ignored = code;
    emit ignoredChanged();
}

void ScanPageState::handle(const QString &code) { runDetached(handleTask(code), kArea); }

// `raw` is a copy because the caller's string may be gone before the lookup answers.
QCoro::Task<void> ScanPageState::handleTask(QString raw)
{
    const QString code = raw.trimmed();
    if (m_pick) {
        if (m_done || code.isEmpty())
            co_return;
        // Set before closing, so a second detection arriving while the page goes away cannot close
        // it again with another code.
        m_done = true;
        if (m_page)
            AppNav::close(m_page, code);
        co_return;
    }
    // Codes that arrive during a lookup are dropped, not queued; a camera pointed at one ticket
    // can report the same code many times.
    if (m_busy || code.isEmpty() || code == m_ignored)
        co_return;
    setBusy(true);
    QPointer<ScanPageState> self(this);
    QVariantMap answer;
    // The exception is kept instead of handled in the catch block, so success and failure both
    // pass the check that the page still exists before they touch any member.
    std::exception_ptr failure;
    try {
        const QVariantMap query{{kCode, code}};
        answer = co_await ApiClient::I().get(kLookup, query);
    } catch (...) {
        failure = std::current_exception();
    }
    // m_closed covers the time in which the page is already closing but its object still exists;
    // without it a late answer would open a ticket the user had walked away from.
    if (!self || !m_page || m_closed)
        co_return; // the page went meanwhile
    if (!failure) {
        const ScanTarget target = ScanTarget::of(answer, code);
        // Has to come before the close, after which no member may be used.
        setBusy(false);
        // Closing the page deletes this state: only locals from here on.
        AppNav::close(m_page.data());
        runDetached(_open(target), kArea);
        co_return;
    }
    // Rethrown only to sort it by type. An ApiException makes the code ignored for a while; any
    // other failure leaves m_ignored alone, so the same code can be tried again at once.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        // Set while still busy, so there is no moment in which the camera could send the refused
        // code into a second lookup.
        setIgnored(code);
        if (e.code == QLatin1String("not_found"))
            Toast::I().error(AppTranslations::I().t(QString::fromLatin1("scan.not_found")));
        else
            Toast::I().error(e);
        MinWait::after(ignoreMs, this, [this] { setIgnored(QString()); });
    } catch (...) {
        Toast::I().error(failure);
    }
    setBusy(false);
}

void ScanPageState::detect(const QVariant &detection)
{
    const QVariant plain = RouteArgs::plain(detection);
    QVariant first = plain;
    if (plain.typeId() == QMetaType::QVariantList) {
        const QVariantList list = plain.toList();
        if (list.isEmpty())
            return;
        first = list.first();
    }
    // toMap() on something that is not a map gives an empty one, so malformed events end at the
    // type check below. [{"code": "A"}, {"code": "B"}] handles "A".
    const QVariant value = first.toMap().value(QStringLiteral("code"));
    if (value.typeId() != QMetaType::QString)
        return;
    handle(value.toString());
}

void ScanPageState::typeCode() { runDetached(typeCodeTask(), kArea); }

QCoro::Task<void> ScanPageState::typeCodeTask()
{
    QPointer<ScanPageState> self(this);
    const QVariantMap args{{kPick, m_pick}};
    const QVariant answer = co_await showAppDialog(kDialog, args);
    // `self` is tested first because the dialog may outlast the page; a cancelled or blank entry
    // ends here without a lookup.
    if (!self || answer.typeId() != QMetaType::QString || answer.toString().trimmed().isEmpty())
        co_return;
    co_await handleTask(answer.toString());
}

void ScanPageState::toggleTorch()
{
    m_torch = !m_torch;
    emit torchChanged();
    // The flag has already changed for the view; the channel is called only when a camera is in
    // use and its start did not fail.
    if (m_camera && !m_cameraError)
        runDetached(_scanner(QStringLiteral("torch"), QVariantMap{{QStringLiteral("on"), m_torch}}), kArea);
}

void ScanPageState::switchCamera()
{
    if (m_camera)
        runDetached(_scanner(QStringLiteral("switchCamera")), kArea);
}

void ScanPageState::close()
{
    // Set before the close, so a lookup still running finds it when it resumes and opens nothing.
    m_closed = true;
    if (m_page)
        AppNav::close(m_page.data());
}
