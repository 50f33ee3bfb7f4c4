/*
 * Shows the branches of the account, switches the session between them, and links, unlinks or
 * renews codes. The two session coroutines stand alone, and QML reaches them through one shared
 * object that starts them detached. The page controller sends its changes through postTask, which
 * posts to "branches" and hands the answer to show(), the same path a normal load takes through
 * onReply. Unlinking and renewing ask for confirmation first. Flows that touch the controller
 * after an await check a QPointer, because the page may have closed meanwhile.
 */
#include "features/settings/branches_page.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/sheet_names.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/digits.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/common/plain_share.h"
#include "features/settings/team_pages.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("branches");
QString _t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
} // namespace

QCoro::Task<void> switchBranch(BranchRecord branch)
{
    const qint64 code = branch.sCode;
    const QString name = branch.name;
    try {
        co_await SessionService::I().switchBranch(code);
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return;
    }
    Toast::I().success(AppTranslations::I().trParams(QStringLiteral("branches.switched"), {{QStringLiteral("name"), name}}));
}

QCoro::Task<void> showBranchSwitcher()
{
    // The sheet closes with {"switch": branch} or "manage"; a dismissal does nothing.
    const QVariant choice = co_await showAppSheet(Sheets::BranchSwitcherSheet);
    // A choice of another shape falls through both tests. A map has no string form, so toString()
    // is empty here. A dismissed sheet yields an empty map below, and canConvert fails on the
    // missing "switch" value.
    if (choice.toString() == QLatin1String("manage")) {
        co_await AppNav::to(Routes::SettingsBranches);
        co_return;
    }
    const QVariant picked = choice.toMap().value(QStringLiteral("switch"));
    if (picked.canConvert<BranchRecord>() && !picked.value<BranchRecord>().current)
        co_await switchBranch(picked.value<BranchRecord>());
}

QVariantList BranchRows::rows(const QVariantList &branches)
{
    QVariantList out;
    for (const QVariant &v : branches) {
        if (v.typeId() != QMetaType::QVariantMap)
            continue;
        out.append(QVariant::fromValue(BranchRecord::fromJson(v.toMap())));
    }
    return out;
}

BranchesQml *BranchesQml::create(QQmlEngine *, QJSEngine *)
{
    // Created on the first call and handed out again on later ones. CppOwnership keeps the QML
    // engine from deleting an object that this static pointer still refers to.
    static auto *instance = new BranchesQml();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void BranchesQml::switchTo(const BranchRecord &branch) const { runDetached(switchBranch(branch), kArea); }

void BranchesQml::openSwitcher() const { runDetached(showBranchSwitcher(), kArea); }

// --- page ---

BranchesController::BranchesController(QObject *parent) : OneReplyController(QStringLiteral("branches"), parent)
{
    // Changes made on this page reach it through postTask, which shows the answer without another
    // load.
    setFollowsBus(false);
}

QString BranchesController::code() const { return m_code; }

void BranchesController::onReply(const QVariantMap &reply) { show(reply); }

void BranchesController::show(const QVariantMap &reply)
{
    m_code = JsonRead::str(reply, QStringLiteral("code"));
    m_rows = BranchRows::rows(reply.value(QStringLiteral("branches")).toList());
    emit shownChanged();
}

std::optional<QVariantMap> BranchesController::linkBody(const QString &typed)
{
    // Trimming comes before the empty test, so " 4512 " is sent as "4512", while a text of spaces
    // gives no body and linkTask ends without a request.
    const QString code = toLatinDigits(typed).trimmed();
    if (code.isEmpty())
        return std::nullopt;
    return QVariantMap{{QStringLiteral("action"), QStringLiteral("link")}, {QStringLiteral("code"), code}};
}

QCoro::Task<bool> BranchesController::postTask(QVariantMap body, QString ok)
{
    QPointer<BranchesController> self(this);
    m_busy = true;
    emit busyChanged();
    bool done = false;
    try {
        const QVariantMap answer = co_await ApiClient::I().post(QStringLiteral("branches"), body);
        // Set as soon as the server has answered, so an exception in the steps below would still
        // report the action as done.
        done = true;
        if (self)
            self->show(answer);
        // Renewing the code passes no text and so succeeds without a toast; the new code on the
        // page shows the result.
        if (!ok.isEmpty())
            Toast::I().success(ok);
        refreshProfileQuietly();
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    // Reached after success and failure alike, so a failed post cannot leave the page busy.
    if (self) {
        self->m_busy = false;
        emit self->busyChanged();
    }
    co_return done;
}

QCoro::Task<bool> BranchesController::linkTask(QString typed)
{
    const std::optional<QVariantMap> body = linkBody(typed);
    if (!body)
        co_return false;
    QPointer<BranchesController> self(this);
    co_await postTask(*body, _t("branches.linked"));
    if (self)
        emit self->linkSent();
    co_return true;
}

QCoro::Task<void> BranchesController::unlinkTask(BranchRecord branch)
{
    QPointer<BranchesController> self(this);
    const QString title = _t("branches.unlink");
    // The branch is held by value, so its question and body can still be built after the dialog,
    // whatever happened to the list meanwhile.
    const bool sure = co_await confirmDialog(title, true, title, AppTranslations::I().tr(branch.unlinkQuestion()));
    if (sure && self)
        co_await self->postTask(branch.unlinkBody(), _t("branches.unlinked"));
}

QCoro::Task<void> BranchesController::regenTask()
{
    QPointer<BranchesController> self(this);
    const bool sure = co_await confirmDialog(_t("branches.regen"), false, _t("common.ok"), _t("branches.sure_regen"));
    QVariantMap body;
    body.insert(QStringLiteral("action"), QStringLiteral("regen"));
    if (sure && self)
        co_await self->postTask(body);
}

void BranchesController::link(const QString &typed) { runDetached(linkTask(typed), kArea); }
void BranchesController::unlink(const BranchRecord &branch) { runDetached(unlinkTask(branch), kArea); }
void BranchesController::regen() { runDetached(regenTask(), kArea); }

void BranchesController::copyCode() const
{
    PlainShare::copy(code());
    Toast::I().success(_t("branches.copied"));
}
