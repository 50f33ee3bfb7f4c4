/*
 * Runs the shell's account actions as coroutines: signing out, choosing the messaging app,
 * switching branch, replacing the profile photo and going back to the owner. QML calls plain void
 * methods, which start the matching coroutine detached. The photo goes from the picker through
 * shrinking and a temporary file to the upload, and then the profile is refreshed. The photo and
 * the switch back each keep a busy flag that turns away a second run, and it is cleared only if
 * the object outlived the wait.
 */
#include "features/shell/more_actions.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/storage/private_temp.h"
#include "core/utils/detached.h"
#include "core/utils/launch.h"
#include "core/utils/photo_shrink.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/shell/shell_rules.h"

#include <QDebug>
#include <QPointer>
#include <QTemporaryFile>

namespace {
QString _t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }

QVariantMap openArgs()
{
    return {{QStringLiteral("title"), AppTranslations::I().tr(QStringLiteral("staff_photo.mine"))},
            {QStringLiteral("filter"), QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.heic *.bmp)")}};
}

// At most 1280 x 1280, JPEG quality 75, in the private temporary folder until the object
// goes; nothing when the file is no picture this system reads (the service judges it).
std::unique_ptr<QTemporaryFile> shrunk(const QByteArray &bytes)
{
    // Empty bytes mean the shrinking gave nothing; change() then uploads the picked file as it is.
    if (bytes.isEmpty())
        return nullptr;
    return PrivateTemp::write(bytes, QStringLiteral("photo"), QStringLiteral("jpg"));
}

QCoro::Task<QString> pickFromDisk()
{
    const QString ch = QString::fromLatin1(Channels::FilePanels);
    const QString method = QStringLiteral("openFile");
    const QVariantMap args = openArgs();
    QString path;
    try {
        path = (co_await ChannelRegistry::I().invoke(ch, method, args)).toString();
    } catch (const PlatformException &e) {
        // The failure is reported here and then looks like a cancel to change(), which stops on an
        // empty path.
        Toast::I().error(e);
        co_return QString();
    }
    co_return path;
}
} // namespace

// --- More page actions ---

MoreActions &MoreActions::I()
{
    static auto *instance = new MoreActions();
    return *instance;
}

MoreActions *MoreActions::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QCoro::Task<void> MoreActions::confirmLogout()
{
    const QString title = _t("auth.logout");
    const QString text = _t("auth.logout_confirm");
    const bool yes = co_await SheetHost::I().confirm(title, true, title, text);
    if (yes)
        co_await SessionService::I().logout();
}

QCoro::Task<void> MoreActions::chooseWhatsApp()
{
    QPointer<MoreActions> self(this);
    co_await Launch::chooseWhatsApp();
    if (!self)
        co_return;
    // Raised whenever the chooser returns, without comparing the old choice with the new. A QML
    // binding that passes revision to waModeKey() is then evaluated again.
    ++m_revision;
    emit revisionChanged();
}

// The argument has no effect on the result; the mode is read from storage at each call.
QString MoreActions::waModeKey(int) const { return ShellRules::waModeKey(AppStorage::waMode()); }

void MoreActions::askLogout() { runDetached(confirmLogout(), QStringLiteral("sign-out")); }

void MoreActions::pickWhatsApp() { runDetached(chooseWhatsApp(), QStringLiteral("messaging app")); }

void MoreActions::openBranches()
{
    // Calling an empty std::function would throw, so an unset switcher is only logged.
    if (branchSwitcher)
        runDetached(branchSwitcher(), QStringLiteral("branches"));
    else
        qCDebug(lcShell) << "no branch switcher here";
}

// --- profile photo ---

std::function<QCoro::Task<QString>()> &MyPhotoState::picker()
{
    // Returned by reference, so assigning to it replaces the picker for every later change().
    static std::function<QCoro::Task<QString>()> pick = pickFromDisk;
    return pick;
}

void MyPhotoState::setBusy(bool on)
{
    if (on == m_busy)
        return;
    m_busy = on;
    emit busyChanged();
}

void MyPhotoState::pick() { runDetached(change(), QStringLiteral("profile photo")); }

QCoro::Task<void> MyPhotoState::change()
{
    if (m_busy)
        co_return;
    QPointer<MyPhotoState> self(this);
    QString path;
    try {
        path = co_await picker()();
    } catch (...) {
        path.clear();
    }
    // The busy flag is not set while the picker is open, so another change() may have begun its
    // upload by now; this one then gives way.
    if (!self || path.isEmpty() || m_busy)
        co_return;
    setBusy(true);
    const QByteArray bytes = co_await PhotoShrink::jpegFromFileTask(path, 1280, 75);
    if (!self)
        co_return;
    // The shrunk copy is removed when the upload ends, sent or not.
    const std::unique_ptr<QTemporaryFile> small = shrunk(bytes);
    const QString file = small ? small->fileName() : path;
    const QString endpoint = QStringLiteral("users_photo");
    const QString field = QStringLiteral("photo");
    try {
        // The order matters: the profile is fetched after the new photo has been sent, and the
        // success message appears only when both calls have returned.
        co_await ApiClient::I().upload(endpoint, file, field);
        co_await SessionService::I().refreshMe();
        Toast::I().success(_t("staff_photo.saved"));
    } catch (const ApiException &e) {
        Toast::I().error(e);
    } catch (const std::exception &e) {
        Toast::I().error(e);
    }
    if (self)
        setBusy(false);
}

// --- acting bar ---

void ActingBarState::back() { runDetached(goBack(), QStringLiteral("back to owner")); }

QCoro::Task<void> ActingBarState::goBack()
{
    if (m_busy)
        co_return;
    // The switch may outlast this object, so the flag is touched afterwards only through this
    // check.
    QPointer<ActingBarState> self(this);
    m_busy = true;
    emit busyChanged();
    co_await SessionService::I().backToOwner();
    if (!self)
        co_return;
    m_busy = false;
    emit busyChanged();
}
