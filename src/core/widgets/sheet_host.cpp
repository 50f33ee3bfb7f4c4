/*
 * Runs sheets and dialogs as numbered requests that C++ awaits or QML follows with a callback.
 * Each request gets an entry in m_pending and goes either to an installed presenter or, by signal,
 * to the attached QML layer, which reports the content it built through track. Closing, dismissing
 * and failing to show all end in complete, the one place that removes an entry and resolves its
 * result. Ids start at 1 and grow, so 0 can mean no request and the highest open id is the newest
 * sheet.
 */
#include "core/widgets/sheet_host.h"
#include "core/nav/sheet_names.h"
#include "core/utils/log.h"

#include "core/nav/app_nav.h"
#include "core/nav/route_table.h"
#include "core/utils/detached.h"

#include <QDebug>
#include <QDirIterator>
#include <QQuickItem>

#include <algorithm>

namespace {
// A result from QML as plain data; null is nothing, like undefined.
QVariant _plain(const QVariant &value)
{
    const QVariant v = RouteArgs::plain(value);
    return v.metaType() == QMetaType::fromType<std::nullptr_t>() ? QVariant() : v;
}

// One step up from an object, preferring the visual parent, since an item's QObject parent may be
// a different object. Non-items and items without a visual parent fall back to the QObject parent.
QObject *_up(QObject *o)
{
    if (auto *item = qobject_cast<QQuickItem *>(o)) {
        if (item->parentItem())
            return item->parentItem();
    }
    return o->parent();
}

QVariantMap _confirmArgs(const QString &title, bool danger, const QString &ok, const QString &text)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("danger"), danger},
            {QStringLiteral("ok"), ok},
            {QStringLiteral("text"), text}};
}
} // namespace

void ScriptedSheetPresenter::present(const SheetRequest &request)
{
    requests.append(request);
    const QVariant answer = m_answers.isEmpty() ? QVariant() : m_answers.takeFirst();
    // This completes the request while SheetHost::show is still running, before it waits.
    SheetHost::I().complete(request.id, answer);
}

bool confirmed(const QVariant &result)
{
    // The type is checked first because toBool would also accept a number such as 1 or the text
    // "true".
    return result.typeId() == QMetaType::Bool && result.toBool();
}

SheetHost::SheetHost(QObject *parent) : QObject(parent) {}

SheetHost &SheetHost::I()
{
    // Never deleted, so it stays valid for code that runs during shutdown.
    static auto *instance = new SheetHost();
    return *instance;
}

SheetHost *SheetHost::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership of the singleton and delete it, although
    // C++ still uses it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QUrl SheetHost::resolve(const QString &nameOrUrl)
{
    // Anything that looks like an address is used as given; a bare name goes to the lookup below.
    if (nameOrUrl.contains(u':') || nameOrUrl.contains(u'/') || nameOrUrl.endsWith(QLatin1String(".qml")))
        return QUrl(nameOrUrl);
    static QHash<QString, QUrl> known;
    // The module's files are scanned on the first lookup and kept for later calls.
    if (known.isEmpty()) {
        QDirIterator it(QStringLiteral(":/qt/qml/Morvelta"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The path starts with ":/", so prefixing "qrc" makes a URL: ":/a/ConfirmDialog.qml"
            // is stored under "ConfirmDialog" as "qrc:/a/ConfirmDialog.qml".
            known.insert(it.fileInfo().completeBaseName(), QUrl(QStringLiteral("qrc") + path));
        }
    }
    // An unknown name gives an empty URL, which presentToLayer turns into a dismissal.
    return known.value(nameOrUrl);
}

QCoro::Task<QVariant> SheetHost::show(QString kind, QString source, QVariantMap args)
{
    auto pending = std::make_shared<Pending>();
    const int id = ++m_lastId;
    // Registered before presenting, because a presenter may call complete at once and must find
    // the entry.
    m_pending.insert(id, pending);
    emit openCountChanged();
    emit coverChanged();

    SheetRequest request{id, kind, source, resolve(source), args};
    if (m_presenter)
        m_presenter->present(request);
    else
        presentToLayer(request);

    auto waiting = pending->result.wait();
    // Drops this coroutine's own reference, which would otherwise keep the entry alive in the
    // suspended frame after complete has taken it from the map.
    pending.reset();
    const QVariant result = co_await waiting;
    co_return result;
}

QCoro::Task<QVariant> SheetHost::showSheet(QString source, QVariantMap args)
{
    const QString kind = QStringLiteral("sheet");
    return show(kind, std::move(source), std::move(args));
}

QCoro::Task<QVariant> SheetHost::showSheet(QUrl source, QVariantMap args)
{
    return showSheet(source.toString(), std::move(args));
}

SheetHost::Handle SheetHost::openHandle(QString source, QVariantMap args)
{
    Handle shown;
    shown.result = showSheet(std::move(source), std::move(args));
    // With m_lastId at 4 before the call, the request just made has id 5, and the caller can end
    // it with complete(5, value).
    shown.id = m_lastId; // the request is made before showSheet first waits
    return shown;
}

QCoro::Task<QVariant> SheetHost::showDialog(QString source, QVariantMap args)
{
    const QString kind = QStringLiteral("dialog");
    return show(kind, std::move(source), std::move(args));
}

QCoro::Task<bool> SheetHost::confirm(QString title, bool danger, QString ok, QString text)
{
    const QVariantMap args = _confirmArgs(title, danger, ok, text);
    const QString name = Sheets::ConfirmDialog;
    const QVariant result = co_await showDialog(name, args);
    co_return confirmed(result);
}

void SheetHost::presentToLayer(const SheetRequest &request)
{
    if (m_layer.isNull() || request.source.isEmpty()) {
        qCWarning(lcSheet).noquote() << "cannot show" << request.name
                             << (m_layer.isNull() ? "(no sheet layer)" : "(unknown sheet)");
        // Ends the request as a dismissal, so the awaiting caller is not left waiting for a sheet
        // that never appears.
        complete(request.id, {});
        return;
    }
    emit requested(request.id, request.kind, request.source, request.args);
}

void SheetHost::complete(int id, QVariant result)
{
    // Taking the entry out first makes a second completion of the same id a no-op, and lets the
    // signals below report the reduced count.
    const auto pending = m_pending.take(id);
    if (!pending)
        return;
    if (pending->closable)
        AppNav::unregisterClosable(pending->closable);
    // The awaiting code resumes on the next turn, not inside the sheet's close handler.
    pending->result.resolve(_plain(result));
    emit closing(id);
    emit openCountChanged();
    emit coverChanged();
}

void SheetHost::setPresenter(std::shared_ptr<SheetPresenter> presenter)
{
    m_presenter = std::move(presenter);
    // Forgets the script too, so scriptedRequests returns an empty list from here on.
    m_scripted.reset();
}

std::shared_ptr<ScriptedSheetPresenter> SheetHost::setScriptedAnswers(QVariantList answers)
{
    auto scripted = std::make_shared<ScriptedSheetPresenter>(std::move(answers));
    m_presenter = scripted;
    // The same object is kept under its concrete type so that scriptedRequests can read its
    // record.
    m_scripted = scripted;
    return scripted;
}

QList<SheetRequest> SheetHost::scriptedRequests() const { return m_scripted ? m_scripted->requests : QList<SheetRequest>{}; }

void SheetHost::attachLayer(QObject *layer) { m_layer = layer; }

void SheetHost::track(QObject *content, int id)
{
    auto pending = m_pending.value(id);
    // The request may have ended before its content was ready; such content is not registered.
    if (!pending || !content)
        return;
    pending->content = content;
    // The callback holds the id rather than the entry, so a late call after the request has ended
    // finds nothing and does nothing.
    pending->closable = AppNav::registerClosable(content, [id](QVariant result) { SheetHost::I().complete(id, result); });
    emit coverChanged();
}

int SheetHost::requestOf(QObject *item) const
{
    // Climbs from the item itself outwards, so with nested contents the innermost sheet is found.
    for (QObject *o = item; o; o = _up(o)) {
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
            if (it.value()->content == o)
                return it.key();
        }
    }
    return 0;
}

bool SheetHost::covers(QObject *item) const
{
    if (m_pending.isEmpty())
        return false;
    int top = 0;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        top = std::max(top, it.key());
    // With requests 3 and 5 open, an item in 3 is covered (5 > 3), one in 5 is not, and one
    // outside every sheet is (5 > 0).
    return top > requestOf(item);
}

void SheetHost::close(QObject *item, const QVariant &result)
{
    const int id = requestOf(item);
    if (id == 0) {
        qCWarning(lcSheet) << "close: the item is not inside an open sheet";
        return;
    }
    complete(id, result);
}

// The holdOpen check applies to this path; close and complete end the request without asking.
// Content that lacks the property reads as false, and so can be dismissed.
void SheetHost::dismiss(int id)
{
    // Content that must not go away now (a sale on its way) says so with `holdOpen`.
    const auto pending = m_pending.value(id);
    if (pending && pending->content && pending->content->property("holdOpen").toBool())
        return;
    complete(id, {});
}

void SheetHost::openFromQml(QString kind, QString source, QVariantMap args, QJSValue done)
{
    QPointer<QObject> layer = m_layer;
    // The lambda captures nothing and gets everything as parameters, because the coroutine frame
    // keeps its parameters across the wait, while captures would vanish with the temporary lambda.
    runDetached(
        [](SheetHost *host, QString kind, QString source, QVariantMap args, QJSValue done,
           QPointer<QObject> layer) -> QCoro::Task<void> {
            const QVariant result = co_await host->show(kind, source, args);
            if (!done.isCallable())
                co_return;
            // Converting the result needs a JS engine, which is reached through the layer. If the
            // layer is gone by now, done is called without an argument, as for a dismissal.
            QJSEngine *engine = layer ? qjsEngine(layer.data()) : nullptr;
            if (engine && result.isValid())
                done.call({engine->toScriptValue(result)});
            else
                done.call();
        }(this, std::move(kind), std::move(source), std::move(args), std::move(done), layer),
        QStringLiteral("sheet"));
}

void SheetHost::openSheet(const QString &source, const QVariantMap &args, const QJSValue &done)
{
    openFromQml(QStringLiteral("sheet"), source, args, done);
}

void SheetHost::openDialog(const QString &source, const QVariantMap &args, const QJSValue &done)
{
    openFromQml(QStringLiteral("dialog"), source, args, done);
}

void SheetHost::openConfirm(const QString &title, bool danger, const QString &ok, const QString &text,
                            const QJSValue &done)
{
    const QVariantMap args = _confirmArgs(title, danger, ok, text);
    // No layer is needed here: a QJSValue can hold a bool without an engine. The callback gets
    // true or false, with a dismissal arriving as false.
    runDetached(
        [](SheetHost *host, QVariantMap args, QJSValue done) -> QCoro::Task<void> {
            const QString kind = QStringLiteral("dialog");
            const QString name = Sheets::ConfirmDialog;
            const QVariant result = co_await host->show(kind, name, args);
            if (done.isCallable())
                done.call({QJSValue(confirmed(result))});
        }(this, args, done),
        QStringLiteral("sheet"));
}
