#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <optional>

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>

#include "features/sales/customer_pick.h"
#include "features/sales/pos_cart.h"
#include "features/sales/pos_shown.h"
#include "features/sales/receipt_settings.h"
#include "features/sales/sale_record.h"

// The point of sale: the catalogue ("sales_products": "data" parts, "devices", "receipt"),
// its filters, the cart, the sale's customer, method and discount, and the request id of the
// next sale. One per signed-in run (Scoped); it does not follow the data-change bus: the
// catalogue reloads on a pull, a retry, and after a product was added from an unknown code,
// and follows each sale locally.
class PosController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("reached through PosPageState")
    Q_PROPERTY(int partCount READ partCount NOTIFY catalogChanged)
    Q_PROPERTY(int deviceCount READ deviceCount NOTIFY catalogChanged)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY filterChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY filterChanged)
    Q_PROPERTY(QString query READ query NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY catalogChanged)
    Q_PROPERTY(PosShown *shownModel READ shownModel CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(ReceiptSettings receipt READ receipt NOTIFY catalogChanged)
    Q_PROPERTY(PosCart *cart READ cart CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY cartChanged)
    Q_PROPERTY(double subtotal READ subtotal NOTIFY totalsChanged)
    Q_PROPERTY(double total READ total NOTIFY totalsChanged)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY totalsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalsChanged)
    Q_PROPERTY(SaleClient client READ client NOTIFY clientChanged)
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY clientChanged)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY methodChanged)
    Q_PROPERTY(double discount READ discount WRITE setDiscount NOTIFY totalsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY totalsChanged)
public:
    explicit PosController(QObject *parent = nullptr);
    ~PosController() override;

    // The one controller of the signed-in run (found or created; the first one loads).
    static PosController *scoped();

    // --- catalogue ---
    const QList<Part> &parts() const { return m_parts; }
    const QList<PosDevice> &devices() const { return m_devices; }
    int partCount() const { return int(m_parts.size()); }
    int deviceCount() const { return int(m_devices.size()); }
    ReceiptSettings receipt() const { return m_receipt; }
    bool loading() const { return m_loading; }
    bool hasError() const { return bool(m_error); }
    std::exception_ptr error() const { return m_error; }
    QVariant errorValue() const;
    // Loads the catalogue; never throws. A failure keeps what was there.
    QCoro::Task<void> loadTask();
    Q_INVOKABLE void load();
    // The grid's pull: a task that settles when the load ends.
    Q_INVOKABLE QCoro::QmlTask refresh();
    // The grid: max(1, ceil(width / 220)) columns of (width − 10 × (columns − 1)) / columns.
    Q_INVOKABLE static int columnsFor(double width);
    Q_INVOKABLE static double tileWidthFor(double width);

    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    QString category() const { return m_category; }
    void setCategory(const QString &category);
    QString query() const { return m_query; }
    // The search field's text; `query` follows it trimmed.
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // The distinct trimmed categories of the parts, by their lower-case forms.
    QStringList categories() const;
    // The rows to show: devices (unless a category or the "p" tab), then the parts that pass
    // the category and the search text.
    QList<PosRow> shown() const;
    PosShown *shownModel() const { return m_shown; }

    // --- codes ---
    // Looks a code up: a device serial, a barcode or SKU, the one shown row when the code is
    // what the field holds, the service, then the add-product offer (or "not found").
    QCoro::Task<void> code(QString text);
    // Enter in the search field: the field empties at once and its text is looked up; a code
    // found nowhere comes back into the field while it is still empty. Text that is no code
    // and that several shown rows match stays, and the keys go into the rows (chooseResult).
    Q_INVOKABLE void submit(const QString &fieldText);
    // The camera scanner in pick mode; its code goes to `code`.
    QCoro::Task<void> scanTask();
    Q_INVOKABLE void scan();

    // --- cart ---
    PosCart *cart() const { return m_cart; }
    void add(const Part &part);
    void toggleDevice(const PosDevice &device);
    void dec(const Part &part);
    Q_INVOKABLE void setQty(int index, qint64 qty);
    Q_INVOKABLE void setPrice(int index, double price);
    void addFree(const QString &name, double price);
    // Shown rows, by their index in shownModel: add / dec a stock item, toggle a device.
    Q_INVOKABLE void tapRow(int row);
    Q_INVOKABLE void decRow(int row);
    // The cart's figures (what a line holds, the stock left: ask cart()).
    int count() const;
    double subtotal() const;
    double total() const;
    QString subtotalText() const;
    QString totalText() const;
    QString currency() const;

    // --- sale ---
    // The sale's customer (an empty one without).
    SaleClient client() const { return m_client.value_or(SaleClient()); }
    bool hasClient() const { return m_client.has_value(); }
    void setClient(const std::optional<SaleClient> &client);
    Q_INVOKABLE void clearClient() { setClient(std::nullopt); }
    QString method() const { return m_method; }
    void setMethod(const QString &method);
    double discount() const { return m_discount; }
    void setDiscount(double discount);
    bool busy() const { return m_busy; }
    QString requestId() const { return m_requestId; }
    // The "sales_create" body for the cart as it stands, with `paidNow` for account sales.
    QVariantMap saleBody(double paidNow) const;
    // Sends the sale; the answer, or nothing when nothing was sent or it failed (shown).
    // On success the catalogue follows the sale (sold devices gone, stock lowered).
    QCoro::Task<std::optional<SaleMade>> checkout(double paidNow);
    // Empties the cart and the customer, method "cash", discount 0, a new request id.
    Q_INVOKABLE void reset();
    // "a" + microseconds since the epoch in base 36 + a random number below 2^30 in base 36.
    static QString _rid();

    // --- checkout flow ---
    // The checkout sheet (F9, the checkout buttons); nothing with an empty cart or while one
    // is open. When pay() closes it with the sale, what follows a sale comes next.
    QCoro::Task<void> openCheckoutTask();
    Q_INVOKABLE void openCheckout();
    // The checkout's complete button: sends the sale and, on success, closes the checkout
    // with it (or, when the checkout is gone by then, goes on with what follows itself).
    QCoro::Task<bool> payTask(QString paidNowText);
    Q_INVOKABLE void pay(const QString &paidNowText);
    // After a recorded sale: reset, the automatic receipt, the done sheet, the search focus.
    QCoro::Task<void> afterSale(SaleMade made);
    // The price dialog of a cart line.
    QCoro::Task<void> editLinePriceTask(int index);
    Q_INVOKABLE void editLinePrice(int index);
    // The customer pick sheet; a picked customer becomes the sale's.
    QCoro::Task<void> pickClientTask();
    Q_INVOKABLE void pickClient();
    // The free-item dialog.
    QCoro::Task<void> freeItemTask();
    Q_INVOKABLE void freeItem();
    // The checkout's fields, as typed: the discount, the change shown for cash received (""
    // when none), the on-account note for the amount paid now.
    Q_INVOKABLE QString discountInput() const;
    Q_INVOKABLE void setDiscountText(const QString &text);
    Q_INVOKABLE QString changeText(const QString &receivedText) const;
    Q_INVOKABLE QString accountNote(const QString &paidNowText) const;
    // The below-zero toast of a checkout line's plus, then one more.
    Q_INVOKABLE void plusLine(int index);
    Q_INVOKABLE void openHistory();

    // Replaces how the add-product offer opens the part form (tests; the default opens it).
    using PartFormOpener = std::function<QCoro::Task<std::optional<Part>>(QString barcode)>;
    void setPartFormOpener(PartFormOpener opener) { m_partForm = std::move(opener); }
    // Replaces how a receipt prints after a sale (tests; the default prints it).
    using ReceiptPrinter = std::function<QCoro::Task<void>(Sale sale, ReceiptSettings receipt)>;
    void setReceiptPrinter(ReceiptPrinter printer) { m_printer = std::move(printer); }

signals:
    void catalogChanged();
    void filterChanged();
    void searchTextChanged();
    void loadingChanged();
    void errorChanged();
    void cartChanged();
    void totalsChanged();
    void clientChanged();
    void methodChanged();
    void busyChanged();
    // The search field takes the keyboard (after a sale, Enter).
    void focusSearch();
    // The keys go into the shown rows, to pick one of those the search matched.
    void chooseResult();

private:
    void setParts(const QList<Part> &parts);
    void setDevices(const QList<PosDevice> &devices);
    void setLoading(bool on);
    void setError(std::exception_ptr error);
    void setBusy(bool on);
    void updateShown();
    void onCartChanged();
    void putDevice(const PosDevice &device);
    // The device whose serial, and the part whose barcode or SKU, is the code.
    std::optional<PosDevice> deviceOfSerial(const QString &code) const;
    std::optional<Part> partOfCode(const QString &code) const;
    // Local finds of steps 2 to 4; true when something went into the cart.
    bool findLocal(const QString &code, const std::optional<PosRow> &soleRow);
    QCoro::Task<bool> findRemote(QString code);
    QCoro::Task<void> lookup(QString code, std::optional<PosRow> soleRow, bool fromField);
    QCoro::Task<void> offerProduct(QString code);
    void followSale();

    QList<Part> m_parts;
    QList<std::shared_ptr<const Part>> m_partRows; // the parts as shown rows share them
    QList<PosDevice> m_devices;
    QList<std::shared_ptr<const PosDevice>> m_deviceRows; // the devices as shown rows share them
    QStringList m_partText;   // per part: name, category, barcode, SKU, lower-cased
    QStringList m_deviceText; // per device: name, serial, "specs" values, lower-cased
    QString m_tab;
    bool m_loading = true;
    std::exception_ptr m_error;
    QString m_query;
    QString m_searchText;
    QString m_category;
    ReceiptSettings m_receipt;
    PosCart *m_cart;
    PosShown *m_shown;
    std::optional<SaleClient> m_client;
    QString m_method = QStringLiteral("cash");
    double m_discount = 0;
    QString m_discountError;
    bool m_busy = false;
    QString m_requestId;
    int m_checkout = 0; // the open checkout's sheet request
    int m_load = 0;
    PartFormOpener m_partForm;
    ReceiptPrinter m_printer;
};
