#pragma once

#include "core/data/one_reply_controller.h"
#include "domain/catalog/part.h"
#include "features/purchases/purchase_records.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// One line of a purchase invoice being edited: a stock item (`partId`) or a new item the
// service creates (no `partId`), with its texts as typed.
struct PurchaseLine
{
    std::optional<qint64> partId;
    qint64 stock = 0;
    QString name;
    QString barcode;
    QString qty = QStringLiteral("1");
    QString cost;
    QString price;
    int key = 0; // stable identity of the line on screen

    bool isNew() const { return !partId.has_value(); }
    // The qty text as a whole number; none when it is not one.
    std::optional<qint64> wholeQty() const;
    // The line in the "items" of "purchases_create".
    QVariantMap item() const;
};

// The lines of the purchase form.
class PurchaseLinesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PurchaseLinesModel belongs to a PurchaseFormController")
public:
    enum Role { KeyRole = Qt::UserRole + 1, IsNewRole, StockRole, NameRole, BarcodeRole, QtyRole, CostRole, PriceRole };
    explicit PurchaseLinesModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<PurchaseLine> &lines() const { return m_lines; }
    void append(PurchaseLine line);
    void remove(int index);
    // Sets a text field ("name", "barcode", "qty", "cost", "price") of line `index`.
    void setText(int index, const QString &field, const QString &text);
    void setQty(int index, const QString &qty) { setText(index, QStringLiteral("qty"), qty); }

private:
    QList<PurchaseLine> m_lines;
    int m_nextKey = 1;
};

// The purchase form ("/purchases/new", optionally with a supplier id): the stock items and the
// suppliers loaded together ("purchases_products", "suppliers_list"; either failure fails the
// load), the supplier, the lines (from the item picker, by scanned code, or new), the live
// total, the method and the paid rule, the checks, and "purchases_create" with the form's
// request id (made once, sent with every attempt).
class PurchaseFormController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant supplierId READ supplierIdValue WRITE setSupplierId NOTIFY supplierChanged)
    Q_PROPERTY(PurchaseLinesModel *lines READ lines CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY linesChanged)
    Q_PROPERTY(bool hasSupplier READ hasSupplier NOTIFY supplierChanged)
    Q_PROPERTY(QString supplierName READ supplierName NOTIFY supplierChanged)
    Q_PROPERTY(QString supplierRef MEMBER m_supplierRef NOTIFY fieldsChanged)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY fieldsChanged)
    Q_PROPERTY(QString paidNow READ paidNow WRITE setPaidNow NOTIFY fieldsChanged)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList methods READ methods CONSTANT)
    Q_PROPERTY(double total READ total NOTIFY linesChanged)
    // The owed note under "paid now": "pur.need_supplier" without a supplier, else "pur.owed_note".
    Q_PROPERTY(QString owedNote READ owedNote NOTIFY owedNoteChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit PurchaseFormController(QObject *parent = nullptr);

    QVariant supplierIdValue() const;
    // The supplier to choose once the lists are loaded (nothing or a number).
    void setSupplierId(const QVariant &id);
    PurchaseLinesModel *lines() { return &m_lines; }
    const PurchaseLinesModel *lines() const { return &m_lines; }
    int lineCount() const { return m_lines.rowCount(); }
    QList<Part> stockItems() const;
    QList<Supplier> suppliers() const { return m_suppliers; }
    Supplier supplier() const { return m_supplier; }
    bool hasSupplier() const { return m_supplier.isKnown(); }
    QString supplierName() const { return m_supplier.name; }
    QString paidNow() const { return m_paidNow; }
    void setPaidNow(const QString &text);
    QString method() const { return m_method; }
    void setMethod(const QString &method);
    QStringList methods() const;
    QString requestId() const { return m_requestId; }
    bool busy() const { return m_busy; }

    // Sum of cost × whole qty over the lines, rounded to cents.
    double total() const;
    // "account": the paid-now amount, at most the total; any other method: the total.
    double paid() const;
    QString owedNote() const;
    // The first refusal of a save as a translation key, "" when it may be sent.
    QString check() const;
    // The body of "purchases_create".
    QVariantMap body() const;

    // Chooses a supplier by id (0: none); an id not listed chooses none.
    Q_INVOKABLE void chooseSupplier(qint64 id);
    // Adds a listed supplier (one just created) and chooses it.
    void addSupplier(const Supplier &supplier);
    // A stock item: counts up its line, or adds a line for it.
    void addProduct(const Part &part);
    // A new-item line (empty name; the barcode when given).
    Q_INVOKABLE void addNew(const QString &barcode = {});
    Q_INVOKABLE void removeLine(int index);
    Q_INVOKABLE void setLineText(int index, const QString &field, const QString &text);
    // A scanned or typed code: the stock item whose barcode or SKU equals it (any case), else
    // a new-item line with it as barcode and an info toast. An empty code does nothing.
    Q_INVOKABLE void code(const QString &code);

    // The item picker ("New product", then the stock items).
    static QVariantList itemOptions(const QList<Part> &items);
    // The supplier picker ("New supplier", "No supplier", then the suppliers).
    static QVariantList supplierOptions(const QList<Supplier> &suppliers);

    QCoro::Task<void> pickTask();
    QCoro::Task<void> pickSupplierTask();
    // The scan page in pick mode; a code it hands back goes to `code`.
    QCoro::Task<void> scanTask();
    // Checks, then posts. True when saved (the form closes with true).
    QCoro::Task<bool> saveTask();
    Q_INVOKABLE void pick();
    Q_INVOKABLE void pickSupplier();
    Q_INVOKABLE void scan();
    Q_INVOKABLE void save();

    // "p", the time in microseconds in base 36, a random number below 2^30 in base 36.
    static QString makeRequestId();

signals:
    void supplierChanged();
    void linesChanged();
    void fieldsChanged();
    void owedNoteChanged();
    void busyChanged();
    void saved();
    // A new line at `index` (not a line counted up): the form puts the keys in its first field.
    void lineAdded(int index);

protected:
    QCoro::Task<QVariantMap> fetch(QVariantMap query) override;
    void onReply(const QVariantMap &reply) override;

private:
    void setBusy(bool on);
    void setSupplier(const Supplier &supplier);

    PurchaseLinesModel m_lines;
    std::optional<qint64> m_preselect;
    QList<Supplier> m_suppliers;
    QList<Part> m_stock;
    Supplier m_supplier;
    QString m_supplierRef;
    QString m_note;
    QString m_paidNow;
    QString m_method = QStringLiteral("cash");
    QString m_requestId;
    bool m_busy = false;
};
