#pragma once

#include "core/data/one_reply_controller.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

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

// The customer message templates ("templates"): the list, with its placeholder tokens, and
// the delete; adding and editing happen in the form sheet (TemplateFormController).
class TemplatesSettingsController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    // {tmpl_id, tmpl_title, tmpl_body} in display order.
    Q_PROPERTY(QVariantList templates READ templates NOTIFY replyChanged)
public:
    explicit TemplatesSettingsController(QObject *parent = nullptr);

    QVariantList templates() const;
    // The reply's token -> label map; a missing or non-map value gives none.
    QVariantMap placeholders() const;

    // Opens the form sheet for the template (none: a new one); reloads when it saved.
    QCoro::Task<void> formTask(QVariantMap templ);
    // Asks, then deletes the template at `index`, then reloads (not awaited).
    QCoro::Task<void> removeTask(int index);

    Q_INVOKABLE void openForm(const QVariant &templ = {});
    Q_INVOKABLE void remove(int index);
};

// The add / edit sheet of one template: name, text, the token chips and the save.
class TemplateFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The template edited; empty for a new one.
    Q_PROPERTY(QVariantMap templ READ templ WRITE setTempl NOTIFY templChanged)
    Q_PROPERTY(QVariantMap placeholders READ placeholders WRITE setPlaceholders NOTIFY placeholdersChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY templChanged)
    // [{token, label}] in map order.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY placeholdersChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    // The required message under the text, once set.
    Q_PROPERTY(QString bodyError READ bodyError NOTIFY stateChanged)
public:
    explicit TemplateFormController(QObject *parent = nullptr);

    QVariantMap templ() const { return m_templ; }
    void setTempl(const QVariantMap &templ);
    QVariantMap placeholders() const { return m_placeholders; }
    void setPlaceholders(const QVariantMap &placeholders);
    bool isNew() const { return m_templ.isEmpty(); }
    QVariantList chips() const;
    bool busy() const { return m_busy; }
    QString bodyError() const { return m_bodyError; }

    // The add or edit body with the texts trimmed; nothing when either is blank.
    static std::optional<QVariantMap> saveBody(const QVariantMap &templ, const QString &title, const QString &body);

    // {text, caret}: the token put into `text` (see TokenInsert).
    Q_INVOKABLE QVariantMap insert(const QString &text, int selectionStart, int selectionEnd,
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
    QVariantMap m_templ;
    QVariantMap m_placeholders;
    bool m_busy = false;
    QString m_bodyError;
};
