#include "features/settings/templates_settings_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/sheet_names.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/post_action.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"

#include <QPointer>

#include <algorithm>

namespace {
const QString kEndpoint = QStringLiteral("templates");

QString t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
} // namespace

TokenInsert::Result TokenInsert::apply(const QString &text, int selectionStart, int selectionEnd, const QString &token)
{
    int from = int(text.size());
    int to = from;
    if (selectionStart >= 0 && selectionEnd >= 0) {
        from = std::min<int>(std::min(selectionStart, selectionEnd), int(text.size()));
        to = std::min<int>(std::max(selectionStart, selectionEnd), int(text.size()));
    }
    Result r;
    r.text = text.left(from) + token + text.mid(to);
    r.caret = from + int(token.size());
    return r;
}

// ---------------------------------------------------------------------------------------------

TemplatesSettingsController::TemplatesSettingsController(QObject *parent) : OneReplyController(kEndpoint, parent)
{
    setFollowsBus(false);
}

QVariantList TemplatesSettingsController::templates() const
{
    QVariantList out;
    for (const QVariantMap &m : JsonRead::listv(reply(), QStringLiteral("data")))
        out.append(m);
    return out;
}

QVariantMap TemplatesSettingsController::placeholders() const
{
    return JsonRead::mapv(reply(), QStringLiteral("placeholders"));
}

QCoro::Task<void> TemplatesSettingsController::formTask(QVariantMap templ)
{
    QPointer<TemplatesSettingsController> self(this);
    const QVariantMap args{{QStringLiteral("templ"), templ}, {QStringLiteral("placeholders"), placeholders()}};
    const QString sheet = Sheets::TemplateFormSheet;
    const QVariant result = co_await SheetHost::I().showSheet(sheet, args);
    if (self && result.typeId() == QMetaType::Bool && result.toBool())
        self->load();
}

QCoro::Task<void> TemplatesSettingsController::removeTask(int index)
{
    QPointer<TemplatesSettingsController> self(this);
    const QList<QVariantMap> all = JsonRead::listv(reply(), QStringLiteral("data"));
    if (index < 0 || index >= all.size())
        co_return;
    const QVariantMap templ = all.at(index);
    const bool yes = co_await SheetHost::I().confirm(t("set.delete_template"), true, {},
                                                     JsonRead::str(templ, QStringLiteral("tmpl_title")));
    if (!yes)
        co_return;
    const QVariantMap body{{QStringLiteral("action"), QStringLiteral("delete")},
                           {QStringLiteral("id"), templ.value(QStringLiteral("tmpl_id"))}};
    try {
        co_await ApiClient::I().post(kEndpoint, body);
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return;
    }
    if (self)
        self->load();
}

void TemplatesSettingsController::openForm(const QVariant &templ)
{
    runDetached(formTask(JsonRead::asMap(templ)), kEndpoint);
}

void TemplatesSettingsController::remove(int index) { runDetached(removeTask(index), kEndpoint); }

// ---------------------------------------------------------------------------------------------

TemplateFormController::TemplateFormController(QObject *parent) : QObject(parent) {}

void TemplateFormController::setTempl(const QVariantMap &templ)
{
    m_templ = templ;
    emit templChanged();
}

void TemplateFormController::setPlaceholders(const QVariantMap &placeholders)
{
    m_placeholders = placeholders;
    emit placeholdersChanged();
}

QVariantList TemplateFormController::chips() const
{
    QVariantList out;
    for (auto it = m_placeholders.begin(); it != m_placeholders.end(); ++it)
        out.append(QVariantMap{{QStringLiteral("token"), it.key()}, {QStringLiteral("label"), JsonRead::strOf(it.value())}});
    return out;
}

std::optional<QVariantMap> TemplateFormController::saveBody(const QVariantMap &templ, const QString &title,
                                                            const QString &body)
{
    // Spaces, tabs and line breaks off both ends.
    const QString name = title.trimmed();
    const QString text = body.trimmed();
    if (name.isEmpty() || text.isEmpty())
        return std::nullopt;
    QVariantMap out{{QStringLiteral("title"), name}, {QStringLiteral("body"), text}};
    if (templ.isEmpty()) {
        out.insert(QStringLiteral("action"), QStringLiteral("add"));
    } else {
        out.insert(QStringLiteral("action"), QStringLiteral("edit"));
        out.insert(QStringLiteral("id"), templ.value(QStringLiteral("tmpl_id")));
    }
    return out;
}

QVariantMap TemplateFormController::insert(const QString &text, int selectionStart, int selectionEnd,
                                           const QString &token) const
{
    const TokenInsert::Result r = TokenInsert::apply(text, selectionStart, selectionEnd, token);
    return {{QStringLiteral("text"), r.text}, {QStringLiteral("caret"), r.caret}};
}

QCoro::Task<bool> TemplateFormController::saveTask(QString title, QString body)
{
    QPointer<TemplateFormController> self(this);
    if (m_busy)
        co_return false;
    const std::optional<QVariantMap> request = saveBody(m_templ, title, body);
    if (!request) {
        m_bodyError = t("val.required");
        emit stateChanged();
        co_return false;
    }
    const auto setBusy = [this](bool on) {
        m_busy = on;
        emit stateChanged();
    };
    const bool ok = co_await PostAction::post(this, setBusy, kEndpoint, *request, QStringLiteral("common.saved"));
    if (ok && self)
        emit self->saved();
    co_return ok;
}

void TemplateFormController::save(const QString &title, const QString &body)
{
    runDetached(saveTask(title, body), kEndpoint);
}
