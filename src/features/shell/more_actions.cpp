#include "features/shell/more_actions.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/launch.h"
#include "core/utils/photo_shrink.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/shell/shell_rules.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUuid>

namespace {
QString _t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }

QVariantMap openArgs()
{
    return {{QStringLiteral("title"), AppTranslations::I().tr(QStringLiteral("staff_photo.mine"))},
            {QStringLiteral("filter"), QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.heic *.bmp)")}};
}

// At most 1280 x 1280, JPEG quality 75, in a private temporary folder.
QString shrunk(const QString &path)
{
    const QByteArray bytes = PhotoShrink::jpegFromFile(path, 1280, 75);
    if (bytes.isEmpty())
        return path; // the service judges what it cannot read
    const QString dir = QDir::tempPath() + QStringLiteral("/morvelta-photos");
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString out = dir + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg");
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return path;
    return out;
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
        Toast::I().error(e);
        co_return QString();
    }
    if (path.isEmpty())
        co_return QString();
    co_return shrunk(path);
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
    ++m_revision;
    emit revisionChanged();
}

QString MoreActions::waModeKey(int) const { return ShellRules::waModeKey(AppStorage::waMode()); }

void MoreActions::askLogout() { runDetached(confirmLogout(), QStringLiteral("sign-out")); }

void MoreActions::pickWhatsApp() { runDetached(chooseWhatsApp(), QStringLiteral("messaging app")); }

void MoreActions::openBranches()
{
    if (branchSwitcher)
        runDetached(branchSwitcher(), QStringLiteral("branches"));
    else
        qCDebug(lcShell) << "no branch switcher here";
}

// --- profile photo ---

std::function<QCoro::Task<QString>()> &MyPhotoState::picker()
{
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
    if (!self || path.isEmpty() || m_busy)
        co_return;
    setBusy(true);
    const QString endpoint = QStringLiteral("users_photo");
    const QString field = QStringLiteral("photo");
    try {
        co_await ApiClient::I().upload(endpoint, path, field);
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
    QPointer<ActingBarState> self(this);
    m_busy = true;
    emit busyChanged();
    co_await SessionService::I().backToOwner();
    if (!self)
        co_return;
    m_busy = false;
    emit busyChanged();
}
