/*
 * Adapts a list model, known only as a QObject, to the view state a paged list needs. Nothing is
 * cached: each getter reads the model's properties by name when asked, and a missing property
 * comes back as an invalid QVariant that the getters treat as absent. Property notify signals and
 * row changes all funnel into one changed() signal, which makes bindings read again. Requests go
 * the other way, as methods invoked by name.
 */
#include "core/widgets/paged_list_state.h"

#include <QAbstractItemModel>
#include <QMetaMethod>

PagedListState::PagedListState(QObject *parent) : QObject(parent) {}

void PagedListState::setModel(QObject *model)
{
    if (model == m_model)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_model = model;
    if (model) {
        // Signals known only at run time connect through QMetaMethod, so the receiving end must be
        // one too.
        const QMetaMethod update = metaObject()->method(metaObject()->indexOfSignal("changed()"));
        const QMetaObject *mo = model->metaObject();
        for (const char *name : {"loading", "loadingMore", "hasError", "hasMore", "page", "pages"}) {
            const int idx = mo->indexOfProperty(name);
            if (idx >= 0 && mo->property(idx).hasNotifySignal())
                m_connections.append(connect(model, mo->property(idx).notifySignal(), this, update));
        }
        if (auto *items = qobject_cast<QAbstractItemModel *>(model)) {
            auto bump = [this] { emit changed(); };
            m_connections.append(connect(items, &QAbstractItemModel::rowsInserted, this, bump));
            m_connections.append(connect(items, &QAbstractItemModel::rowsRemoved, this, bump));
            m_connections.append(connect(items, &QAbstractItemModel::modelReset, this, bump));
            m_connections.append(connect(items, &QAbstractItemModel::layoutChanged, this, bump));
        }
    }
    emit modelChanged();
    emit changed();
}

QVariant PagedListState::read(const char *name) const
{
    return m_model ? m_model->property(name) : QVariant();
}

bool PagedListState::call(const char *method)
{
    if (!m_model)
        return false;
    const QMetaObject *mo = m_model->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        // Matching on zero parameters also finds a method whose parameters all have defaults. The
        // result tells whether the invocation worked, not what the method returned.
        if (m.name() == method && m.parameterCount() == 0)
            return m.invoke(m_model);
    }
    return false;
}

int PagedListState::rowCount() const
{
    if (auto *items = qobject_cast<QAbstractItemModel *>(m_model.data()))
        return items->rowCount();
    return 0;
}

QVariant PagedListState::error() const
{
    if (!read("hasError").toBool())
        return {};
    const QString code = read("errorCode").toString();
    if (!code.isEmpty())
        return QVariantMap{{QStringLiteral("code"), code}};
    return read("errorText");
}

QString PagedListState::mode() const
{
    // Rows win over loading and error, so a reload keeps the list on screen.
    if (rowCount() > 0)
        return QStringLiteral("content");
    if (read("loading").toBool())
        return QStringLiteral("loading");
    if (error().isValid())
        return QStringLiteral("error");
    return QStringLiteral("content");
}

bool PagedListState::moreSpinner() const
{
    if (rowCount() == 0)
        return false;
    if (read("loadingMore").toBool())
        return true;
    const QVariant more = read("hasMore");
    // A valid hasMore decides even when false; otherwise page 2 of 5 gives true and 5 of 5 false.
    if (more.isValid())
        return more.toBool();
    const QVariant page = read("page");
    const QVariant pages = read("pages");
    return page.isValid() && pages.isValid() && page.toInt() < pages.toInt();
}

bool PagedListState::fetchingMore() const
{
    if (!moreSpinner())
        return false;
    const QVariant loadingMore = read("loadingMore");
    return !loadingMore.isValid() || loadingMore.toBool();
}

void PagedListState::scrolled(qreal offset, qreal maxOffset)
{
    // With maxOffset 1000, 601 asks and 600 does not; content that fits the view (maxOffset 0)
    // asks at offset 0.
    if (offset > maxOffset - kLoadMoreBand)
        call("loadMore");
}

void PagedListState::reload()
{
    // load is the fallback for a refresh that can't be invoked, not for one that fails later.
    if (!call("refresh"))
        call("load");
}
