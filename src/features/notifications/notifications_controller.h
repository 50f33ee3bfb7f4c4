#pragma once

#include "core/data/paged_controller.h"

#include <QMetaObject>
#include <QTimer>

// The notifications inbox ("notifications_list", 30 a page, rows by "id"). A first page
// sets the push service's unread counter; the inbox reloads a moment after the push
// service's change counter last moved.
class NotificationsController : public PagedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
public:
    static constexpr int kBumpDelayMs = 400;

    explicit NotificationsController(QObject *parent = nullptr);
    ~NotificationsController() override;

    QString filter() const { return m_filter; }
    // Sets the filter, empties the list and reloads when it differs.
    Q_INVOKABLE void setFilter(const QString &value);

    // Start hook of the base plus the push service's change counter; close hook ends both.
    void start() override;
    void close() override;

    void setBumpDelayMs(int ms) { m_bumpTimer.setInterval(ms); }

signals:
    void filterChanged();

protected:
    QVariantMap query() const override;
    void onPayload(const QVariantMap &answer, bool reset) override;

private:
    QString m_filter = QStringLiteral("all");
    QTimer m_bumpTimer;
    QMetaObject::Connection m_bumpConnection;
};
