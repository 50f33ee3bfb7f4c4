#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

// What PagedListView shows for a paged list model. The model is any QAbstractListModel with
// the paged-controller properties: `loading`, the failure of the first page in the one
// error shape of lists (`hasError`, `errorCode`, `errorText`), `hasMore` (or `page` and
// `pages`), optionally `loadingMore`, and the methods `loadMore()` and `refresh()` (or
// `load()`).
class PagedListState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *model READ model WRITE setModel NOTIFY modelChanged)
    // "loading" (first load: placeholder rows), "error" (first load failed), "content".
    // A failure or a reload while rows are shown changes nothing.
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY changed)
    // The failure as a value for ErrorView ({"code"} for service failures, else text).
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    // The spinner under the last row while more pages exist or one is loading.
    Q_PROPERTY(bool moreSpinner READ moreSpinner NOTIFY changed)
    // The next page is on its way: the spinner turns only then (and only while in view). For
    // a model without `loadingMore`, whenever the spinner shows: in view, the list is inside
    // the band where every movement asks for the next page.
    Q_PROPERTY(bool fetchingMore READ fetchingMore NOTIFY changed)
public:
    // The next page is asked for when the end of the content is this close below the view.
    static constexpr double kLoadMoreBand = 400;

    explicit PagedListState(QObject *parent = nullptr);

    QObject *model() const { return m_model; }
    void setModel(QObject *model);
    QString mode() const;
    bool hasRows() const { return rowCount() > 0; }
    QVariant error() const;
    bool moreSpinner() const;
    bool fetchingMore() const;

    // Every scroll movement: asks for the next page inside the band before the end.
    Q_INVOKABLE void scrolled(qreal offset, qreal maxOffset);
    // Pull to refresh and the failed-load view's retry.
    Q_INVOKABLE void reload();

signals:
    void modelChanged();
    void changed();

private:
    int rowCount() const;
    QVariant read(const char *name) const;
    bool call(const char *method);

    QPointer<QObject> m_model;
    QList<QMetaObject::Connection> m_connections;
};
