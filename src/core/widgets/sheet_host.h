#pragma once

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/utils/completion.h"

// One sheet or dialog the host was asked to show.
struct SheetRequest
{
    int id = 0;
    QString kind; // "sheet" or "dialog"
    QString name; // as the caller named it (a type name of the module, or a file address)
    QUrl source;  // the content's QML file
    QVariantMap args;
};

// Shows the requests of the host. The one in use by the application asks the SheetLayer of
// the root screen; tests put in one that answers from a script.
class SheetPresenter
{
public:
    virtual ~SheetPresenter() = default;
    // Shows the request; the answer comes later (or at once) through SheetHost::complete.
    virtual void present(const SheetRequest &request) = 0;
};

// Answers every request with the next value of its script, without showing anything. An
// invalid QVariant in the script, or an exhausted script, is a dismissal.
class ScriptedSheetPresenter : public SheetPresenter
{
public:
    explicit ScriptedSheetPresenter(QVariantList answers) : m_answers(std::move(answers)) {}
    void present(const SheetRequest &request) override;
    QList<SheetRequest> requests;

private:
    QVariantList m_answers;
};

// Opens bottom sheets and dialogs above everything else and lets C++ await their result:
// `QVariant v = co_await SheetHost::I().showSheet("StatusSheet", args);`. A sheet closes
// itself with `AppNav.close(item, result)` from QML (any item inside it will do; the sheet
// is one of AppNav's closables); a tap on the dimmed area, a drag down or Escape dismisses
// it, which completes with nothing (an invalid QVariant).
class SheetHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged)
public:
    static SheetHost &I();
    static SheetHost *create(QQmlEngine *, QJSEngine *);

    // `source` is a QML type name of the module ("ConfirmDialog") or a file address; the
    // args become the content's initial properties.
    QCoro::Task<QVariant> showSheet(QString source, QVariantMap args = {});
    QCoro::Task<QVariant> showSheet(QUrl source, QVariantMap args = {});
    QCoro::Task<QVariant> showDialog(QString source, QVariantMap args = {});
    // The shared yes/no question: true only on its confirm button. Without `ok` the button
    // reads "common.delete" when `danger` is set and "common.ok" otherwise.
    QCoro::Task<bool> confirm(QString title, bool danger = false, QString ok = {}, QString text = {});

    // A sheet whose caller closes it itself: its request id (for complete) and how it ended.
    struct Handle
    {
        int id = 0;
        QCoro::Task<QVariant> result;
    };
    Handle openHandle(QString source, QVariantMap args = {});

    // Completes an open request; an invalid QVariant is a dismissal. Unknown ids are ignored.
    void complete(int id, QVariant result);

    // The presenter in use; null puts back the one that asks the sheet layer.
    void setPresenter(std::shared_ptr<SheetPresenter> presenter);
    // Installs a ScriptedSheetPresenter with these answers (tests); returns it.
    std::shared_ptr<ScriptedSheetPresenter> setScriptedAnswers(QVariantList answers);
    // The requests the scripted presenter answered so far.
    QList<SheetRequest> scriptedRequests() const;

    // The content file of a type name of the module, or the address itself.
    static QUrl resolve(const QString &nameOrUrl);
    int openCount() const { return static_cast<int>(m_pending.size()); }

    // QML: the layer that shows the requests (the newest one wins).
    Q_INVOKABLE void attachLayer(QObject *layer);
    bool hasLayer() const { return !m_layer.isNull(); }
    // QML: the content item the layer made for request `id`; closing it finds the request.
    Q_INVOKABLE void track(QObject *content, int id);
    // QML: closes the sheet or dialog that holds `item` with `result` (nothing = dismissal);
    // the same as AppNav.close for items inside a sheet.
    Q_INVOKABLE void close(QObject *item, const QVariant &result = {});
    // QML: dismisses request `id` (barrier tap, drag down, Escape), unless its content's
    // `holdOpen` property is true.
    Q_INVOKABLE void dismiss(int id);
    // The request that `item` (or one of its ancestors) belongs to, 0 when none.
    int requestOf(QObject *item) const;
    // Whether a sheet or dialog newer than the one holding `item` is open; for an item
    // outside every sheet, whether any is open. What it covers is not seen.
    bool covers(QObject *item) const;

    // QML entry points of showSheet / showDialog / confirm; `done` gets the result
    // (undefined on dismissal).
    Q_INVOKABLE void openSheet(const QString &source, const QVariantMap &args = {}, const QJSValue &done = {});
    Q_INVOKABLE void openDialog(const QString &source, const QVariantMap &args = {}, const QJSValue &done = {});
    Q_INVOKABLE void openConfirm(const QString &title, bool danger, const QString &ok, const QString &text,
                                 const QJSValue &done = {});

signals:
    // For the layer: show request `id`.
    void requested(int id, const QString &kind, const QUrl &source, const QVariantMap &args);
    // For the layer: request `id` is over; take its sheet away.
    void closing(int id);
    void openCountChanged();
    // A request opened, closed, or its content came (what `covers` answers may differ).
    void coverChanged();

private:
    struct Pending
    {
        Completion<QVariant> result;
        QPointer<QObject> content;
        int closable = 0; // its entry in AppNav's closables
    };

    explicit SheetHost(QObject *parent = nullptr);
    QCoro::Task<QVariant> show(QString kind, QString source, QVariantMap args);
    void presentToLayer(const SheetRequest &request);
    void openFromQml(QString kind, QString source, QVariantMap args, QJSValue done);

    std::shared_ptr<SheetPresenter> m_presenter;
    std::shared_ptr<ScriptedSheetPresenter> m_scripted;
    QPointer<QObject> m_layer;
    QHash<int, std::shared_ptr<Pending>> m_pending;
    int m_lastId = 0;
};

// The confirm dialog's result: true only for a true value (a dismissal gives false).
bool confirmed(const QVariant &result);

// The entry points by their usual names.
inline QCoro::Task<QVariant> showAppSheet(QString source, QVariantMap args = {})
{
    return SheetHost::I().showSheet(std::move(source), std::move(args));
}
inline QCoro::Task<QVariant> showAppDialog(QString source, QVariantMap args = {})
{
    return SheetHost::I().showDialog(std::move(source), std::move(args));
}
inline QCoro::Task<bool> confirmDialog(QString title, bool danger = false, QString ok = {}, QString text = {})
{
    return SheetHost::I().confirm(std::move(title), danger, std::move(ok), std::move(text));
}
