/*
 * Lists, deletes and edits message templates, with the edit form as a controller of its own. The
 * list side parses the last reply on demand, hands a template and the reply's tokens to the form
 * sheet, and loads again once the sheet reports a save. The form side splices tokens into the
 * text, builds the request, posts it and then emits saved(). QML calls void entry points that run
 * the coroutines detached, so the coroutines hold a QPointer to tell, after a wait, whether their
 * object still lives.
 */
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
    // A negative value on either side leaves both ends at the text's end, so the token is
    // appended. Otherwise the two are ordered and cut to the length: "Hi NAME!" with 3 and 7, or 7
    // and 3, and the token "{n}" gives "Hi {n}!" with the caret at 3 + 3 = 6.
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
    // formTask and removeTask call load() themselves after a change that went through.
    setFollowsBus(false);
}

QList<MessageTemplate> TemplatesSettingsController::templateList() const
{
    QList<MessageTemplate> out;
    // Parsed afresh from the reply on each call. templates() keeps this order, so a row's index
    // there is the index removeTask expects.
    for (const QVariantMap &m : JsonRead::listv(reply(), QStringLiteral("data")))
        out.append(MessageTemplate::fromJson(m));
    return out;
}

QVariantList TemplatesSettingsController::templates() const
{
    QVariantList out;
    for (const MessageTemplate &t : templateList())
        out.append(QVariant::fromValue(t));
    return out;
}

QList<TemplateToken> TemplatesSettingsController::tokens() const
{
    return TemplateToken::listOf(reply().value(QStringLiteral("placeholders")));
}

QCoro::Task<bool> showTemplateFormSheet(MessageTemplate templ, QList<TemplateToken> tokens)
{
    QVariantList chips;
    for (const TemplateToken &t : tokens)
        chips.append(QVariant::fromValue(t));
    QVariantMap args;
    args.insert(QStringLiteral("templ"), QVariant::fromValue(templ));
    args.insert(QStringLiteral("chips"), chips);
    // toBool() would also turn a non-zero number into true, so the type is checked first: only a
    // real bool counts as saved, and an invalid result gives false.
    const QVariant result = co_await SheetHost::I().showSheet(Sheets::TemplateFormSheet, args);
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}

QCoro::Task<void> TemplatesSettingsController::formTask(MessageTemplate templ)
{
    QPointer<TemplatesSettingsController> self(this);
    const bool saved = co_await showTemplateFormSheet(templ, tokens());
    if (self && saved)
        self->load();
}

QCoro::Task<void> TemplatesSettingsController::removeTask(int index)
{
    QPointer<TemplatesSettingsController> self(this);
    const QList<MessageTemplate> all = templateList();
    if (index < 0 || index >= all.size())
        co_return;
    // Picked before the question is asked, so the title shown and the id deleted belong to one
    // template even if the list is loaded again meanwhile.
    const MessageTemplate templ = all.at(index);
    const bool yes = co_await SheetHost::I().confirm(t("set.delete_template"), true, {}, templ.title);
    if (!yes)
        co_return;
    const QVariantMap body{{QStringLiteral("action"), QStringLiteral("delete")},
                           {QStringLiteral("id"), templ.id}};
    // Up to the QPointer check only locals are used, so a confirmed delete is still sent when the
    // controller has gone. A failed one shows the error and ends without a reload.
    try {
        co_await ApiClient::I().post(kEndpoint, body);
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return;
    }
    if (self)
        self->load();
}

void TemplatesSettingsController::openForm(const MessageTemplate &templ) { runDetached(formTask(templ), kEndpoint); }

void TemplatesSettingsController::remove(int index) { runDetached(removeTask(index), kEndpoint); }

// ---------------------------------------------------------------------------------------------

TemplateFormController::TemplateFormController(QObject *parent) : QObject(parent) {}

void TemplateFormController::setTempl(const MessageTemplate &templ)
{
    m_templ = templ;
    emit templChanged();
}

void TemplateFormController::setChips(const QVariantList &chips)
{
    m_chips = chips;
    emit placeholdersChanged();
}

void TemplateFormController::setTokens(const QList<TemplateToken> &tokens)
{
    QVariantList chips;
    for (const TemplateToken &t : tokens)
        chips.append(QVariant::fromValue(t));
    setChips(chips);
}

std::optional<QVariantMap> TemplateFormController::saveBody(const MessageTemplate &templ, const QString &title,
                                                            const QString &body)
{
    // Spaces, tabs and line breaks off both ends.
    const QString name = title.trimmed();
    const QString text = body.trimmed();
    if (name.isEmpty() || text.isEmpty())
        return std::nullopt;
    QVariantMap out{{QStringLiteral("title"), name}, {QStringLiteral("body"), text}};
    // A new template with " Ready " and "Hi" gives title "Ready", body "Hi" and action "add"; an
    // existing one gives action "edit" and its id as well.
    if (templ.isNew()) {
        out.insert(QStringLiteral("action"), QStringLiteral("add"));
    } else {
        out.insert(QStringLiteral("action"), QStringLiteral("edit"));
        out.insert(QStringLiteral("id"), templ.id);
    }
    return out;
}

TokenInsertResult TemplateFormController::insert(const QString &text, int selectionStart, int selectionEnd,
                                                 const QString &token) const
{
    const TokenInsert::Result r = TokenInsert::apply(text, selectionStart, selectionEnd, token);
    TokenInsertResult out;
    out.text = r.text;
    out.caret = r.caret;
    return out;
}

QCoro::Task<bool> TemplateFormController::saveTask(QString title, QString body)
{
    QPointer<TemplateFormController> self(this);
    // A second save while one is under way ends with false and no message.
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
    // The result is returned even when the controller has gone; only the signal needs it alive.
    if (ok && self)
        emit self->saved();
    co_return ok;
}

void TemplateFormController::save(const QString &title, const QString &body)
{
    runDetached(saveTask(title, body), kEndpoint);
}
