#pragma once

#include "core/data/one_reply_controller.h"
#include "features/settings/message_template.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

#include <QCoro/QCoroTask>

// Where a placeholder token goes in a text: over the selection, at the caret, or at the end
// when the field never had a caret (a negative start or end).
namespace TokenInsert {
struct Result
{
    QString text;
    int caret = 0; // collapsed, right after the token
};
Result apply(const QString &text, int selectionStart, int selectionEnd, const QString &token);
}

// TokenInsert's result as QML reads it.
class TokenInsertResult
{
    Q_GADGET
    QML_VALUE_TYPE(tokenInsertResult)
    Q_PROPERTY(QString text MEMBER text FINAL)
    Q_PROPERTY(int caret MEMBER caret FINAL)
public:
    QString text;
    int caret = 0;
};

// The add or edit sheet of a template with the tokens it offers; true once it saved.
QCoro::Task<bool> showTemplateFormSheet(MessageTemplate templ, QList<TemplateToken> tokens);

// The customer message templates ("templates"): the list, with its placeholder tokens, and
// the delete; adding and editing happen in the form sheet (TemplateFormController).
class TemplatesSettingsController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    // The MessageTemplates in display order.
    Q_PROPERTY(QVariantList templates READ templates NOTIFY replyChanged)
public:
    explicit TemplatesSettingsController(QObject *parent = nullptr);

    QVariantList templates() const;
    QList<MessageTemplate> templateList() const;
    // The reply's placeholders; a missing or non-map value gives none.
    QList<TemplateToken> tokens() const;

    // Opens the form sheet for the template (one without an id: a new one); reloads when it saved.
    QCoro::Task<void> formTask(MessageTemplate templ);
    // Asks, then deletes the template at `index`, then reloads (not awaited).
    QCoro::Task<void> removeTask(int index);

    Q_INVOKABLE void openForm(const MessageTemplate &templ = {});
    Q_INVOKABLE void remove(int index);
};

// The add / edit sheet of one template: name, text, the token chips and the save.
class TemplateFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The template edited; one without an id for a new one.
    Q_PROPERTY(MessageTemplate templ READ templ WRITE setTempl NOTIFY templChanged)
    // The TemplateTokens offered as chips.
    Q_PROPERTY(QVariantList chips READ chips WRITE setChips NOTIFY placeholdersChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY templChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    // The required message under the text, once set.
    Q_PROPERTY(QString bodyError READ bodyError NOTIFY stateChanged)
public:
    explicit TemplateFormController(QObject *parent = nullptr);

    MessageTemplate templ() const { return m_templ; }
    void setTempl(const MessageTemplate &templ);
    QVariantList chips() const { return m_chips; }
    void setChips(const QVariantList &chips);
    void setTokens(const QList<TemplateToken> &tokens);
    bool isNew() const { return m_templ.isNew(); }
    bool busy() const { return m_busy; }
    QString bodyError() const { return m_bodyError; }

    // The add or edit body with the texts trimmed; nothing when either is blank.
    static std::optional<QVariantMap> saveBody(const MessageTemplate &templ, const QString &title, const QString &body);

    // {text, caret}: the token put into `text` (see TokenInsert).
    Q_INVOKABLE TokenInsertResult insert(const QString &text, int selectionStart, int selectionEnd,
                                   const QString &token) const;

    // True when the service took it (the sheet then closes with true).
    QCoro::Task<bool> saveTask(QString title, QString body);
    Q_INVOKABLE void save(const QString &title, const QString &body);

signals:
    void templChanged();
    void placeholdersChanged();
    void stateChanged();
    void saved();

private:
    MessageTemplate m_templ;
    QVariantList m_chips;
    bool m_busy = false;
    QString m_bodyError;
};
