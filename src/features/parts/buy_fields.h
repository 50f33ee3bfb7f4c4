#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// How incoming stock was paid for, when a stock change is booked as a purchase: the modes,
// the last one chosen (stored under "buy_mode"), and the store's suppliers shared by every
// booking block until the signed-in session ends.
// A supplier a booking may name (a row of "suppliers_list").
struct BuySupplier
{
    // A number, or a text read as an integer; 0 otherwise.
    qint64 id = 0;
    QString name;
    static BuySupplier fromJson(const QVariantMap &row);
};

namespace BuyFields {
// "none", "cash", "card", "transfer", "account", in display order.
const QStringList &modes();
// Only users with the "purchases" permission book.
bool allowed();
// "none" when not allowed; else the stored mode when it is one of the modes, else "none".
QString lastMode();
// Stores the mode (also when it did not change).
void remember(const QString &mode);
// The shared suppliers of the last good "suppliers_list" load (empty before).
QList<BuySupplier> suppliers();
// Loads "suppliers_list"; a good answer replaces the shared rows, a failure keeps them.
QCoro::Task<void> loadSuppliers();
}

// A chip of the booking block: a mode (by key) or a supplier (by value, 0 for none).
class BuyChoice
{
    Q_GADGET
    QML_VALUE_TYPE(buyChoice)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(qint64 value MEMBER value FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
public:
    QString key;
    qint64 value = 0;
    QString label;
};

Q_DECLARE_METATYPE(BuyChoice)

// Lives in the scoped registry while the suppliers belong to the signed-in session: clearing
// the registry (sign-out, acting as staff and back, branch switch) empties the shared list.
class BuySuppliersSession : public QObject
{
    Q_OBJECT
public:
    BuySuppliersSession() = default;
    ~BuySuppliersSession() override;
};

// QML face of one booking block: the mode chips and the supplier list. The block holds no
// choice of its own: its owner keeps `mode` and `supplierId` and hears `modeChosen` and
// `supplierChosen`. Made, it shows the shared suppliers and loads them again.
class BuyFieldsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A BuyChoice per mode (by key), in display order.
    Q_PROPERTY(QVariantList modes READ modeItems NOTIFY revisionChanged)
    // A BuyChoice per supplier (by value): "No supplier" (0), then every supplier by name.
    Q_PROPERTY(QVariantList suppliers READ supplierItems NOTIFY revisionChanged)
public:
    explicit BuyFieldsState(QObject *parent = nullptr);

    QVariantList modeItems() const;
    QVariantList supplierItems() const;
    // The hint under the supplier list for a mode.
    Q_INVOKABLE QString hint(const QString &mode) const;
    // A chip: stores the mode and tells the owner.
    Q_INVOKABLE void chooseMode(const QString &mode);
    // The dropdown: 0 tells the owner "none" (null), any other value the id.
    Q_INVOKABLE void chooseSupplier(double value);

signals:
    void revisionChanged();
    void modeChosen(const QString &mode);
    void supplierChosen(const QVariant &supplierId);

private:
    QCoro::Task<void> refresh();
};
