#pragma once

#include "domain/repairs/repair_ticket.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// An amount typed in a sheet: spaces dropped, commas read as points; 0 when not a number.
double sheetAmount(const QString &text);

// What the service sends with a "need_close" refusal: the figures of the ticket that ends.
class RepairCloseData
{
    Q_GADGET
    QML_VALUE_TYPE(repairCloseData)
    Q_PROPERTY(double total MEMBER total FINAL)
    Q_PROPERTY(double paid MEMBER paid FINAL)
    Q_PROPERTY(int parts MEMBER parts FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString currency MEMBER currency FINAL)

public:
    static RepairCloseData fromJson(const QVariantMap &m);

    double total = 0;
    double paid = 0;
    int parts = 0;
    QString status;
    QString currency;
};
Q_DECLARE_METATYPE(RepairCloseData)

// The delivery sheet's answer: paid in full, or an amount paid now; and how.
class StatusDelivery
{
    Q_GADGET
    QML_VALUE_TYPE(statusDelivery)
    Q_PROPERTY(bool full MEMBER full FINAL)
    Q_PROPERTY(double payNow MEMBER payNow FINAL)
    Q_PROPERTY(QString method MEMBER method FINAL)

public:
    // The keys it adds to "repairs_update_status": {"pay_full": 1} or {"pay_now"}, then
    // "pay_method".
    void addTo(QVariantMap &body) const;

    bool full = false;
    double payNow = 0;
    QString method;
};
Q_DECLARE_METATYPE(StatusDelivery)

// The close sheet's answer: skipped, or the fee, whether the money above it went back and
// whether the used parts go back to stock.
class StatusClose
{
    Q_GADGET
    QML_VALUE_TYPE(statusClose)
    Q_PROPERTY(bool skip MEMBER skip FINAL)
    Q_PROPERTY(double fee MEMBER fee FINAL)
    Q_PROPERTY(bool refund MEMBER refund FINAL)
    Q_PROPERTY(bool partsBack MEMBER partsBack FINAL)

public:
    // The keys it adds to "repairs_update_status": {"close_skip": 1}, or "close_fee" with
    // "close_refund" and "close_parts" as 1 or 0.
    void addTo(QVariantMap &body) const;

    bool skip = false;
    double fee = 0;
    bool refund = true;
    bool partsBack = false;
};
Q_DECLARE_METATYPE(StatusClose)

// The delivery sheet: what the customer pays now and how; the rest goes on his account.
class DeliverySheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RepairTicket ticket READ ticket WRITE setTicket NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(double paid READ paid NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(double payNow READ payNow NOTIFY changed)
    Q_PROPERTY(double rest READ rest NOTIFY changed)
    Q_PROPERTY(bool clientKnown READ clientKnown NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString mainLabel READ mainLabel NOTIFY changed)
    Q_PROPERTY(bool mainEnabled READ mainEnabled NOTIFY changed)
public:
    explicit DeliverySheetState(QObject *parent = nullptr) : QObject(parent) {}

    RepairTicket ticket() const { return m_ticket; }
    void setTicket(const RepairTicket &t);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString method() const { return m_method; }
    void setMethod(const QString &method);

    double total() const;
    double paid() const;
    double remaining() const;
    QString currency() const;
    // The typed amount, clamped to 0 … remaining.
    double payNow() const;
    // remaining − pay now, to the cent.
    double rest() const;
    bool clientKnown() const;
    // The note under the rest ("" while nothing is left).
    QString note() const;
    QString mainLabel() const;
    bool mainEnabled() const;

    Q_INVOKABLE StatusDelivery partResult() const;
    Q_INVOKABLE StatusDelivery fullResult() const;

signals:
    void changed();

private:
    RepairTicket m_ticket;
    QString m_text;
    QString m_method = QStringLiteral("cash");
};

// The close sheet: the fee the customer pays anyway, what happened to the money paid above
// it, and whether the used parts go back to stock.
class CloseSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RepairCloseData data READ data WRITE setData NOTIFY changed)
    Q_PROPERTY(QString feeText READ feeText WRITE setFeeText NOTIFY changed)
    Q_PROPERTY(bool refund READ refund WRITE setRefund NOTIFY changed)
    Q_PROPERTY(bool partsBack READ partsBack WRITE setPartsBack NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(double paid READ paid NOTIFY changed)
    Q_PROPERTY(int parts READ parts NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(double fee READ fee NOTIFY changed)
    Q_PROPERTY(double excess READ excess NOTIFY changed)
    Q_PROPERTY(double newTotal READ newTotal NOTIFY changed)
    Q_PROPERTY(double owed READ owed NOTIFY changed)
public:
    explicit CloseSheetState(QObject *parent = nullptr) : QObject(parent) {}

    RepairCloseData data() const { return m_data; }
    void setData(const RepairCloseData &d);
    QString feeText() const { return m_feeText; }
    void setFeeText(const QString &text);
    bool refund() const { return m_refund; }
    void setRefund(bool on);
    bool partsBack() const { return m_partsBack; }
    void setPartsBack(bool on);

    double total() const;
    double paid() const;
    int parts() const;
    QString status() const;
    QString currency() const;
    double fee() const;
    double excess() const;
    double newTotal() const;
    double owed() const;

    Q_INVOKABLE StatusClose saveResult() const;
    Q_INVOKABLE StatusClose skipResult() const;

signals:
    void changed();

private:
    RepairCloseData m_data;
    QString m_feeText = QStringLiteral("0");
    bool m_refund = true;
    bool m_partsBack = true;
};

// The approval request sheet: the repair price and the way the customer is asked.
class ApprovalSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RepairTicket ticket READ ticket WRITE setTicket NOTIFY ticketChanged)
    // The sheet's root item: the request closes it.
    Q_PROPERTY(QObject *sheet READ sheet WRITE setSheet NOTIFY ticketChanged)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY priceChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool hasPhone READ hasPhone NOTIFY ticketChanged)
public:
    explicit ApprovalSheetController(QObject *parent = nullptr) : QObject(parent) {}

    // The price field's first text: empty for 0 or less, whole numbers bare, else two decimals.
    static QString plain(double amount);
    // The body of "repairs_approval_request".
    static QVariantMap requestBody(qint64 repairId, const QString &mode, const QString &price);

    RepairTicket ticket() const { return m_ticket; }
    void setTicket(const RepairTicket &t);
    QObject *sheet() const { return m_sheet; }
    void setSheet(QObject *s);
    QString price() const { return m_price; }
    void setPrice(const QString &text);
    bool busy() const { return m_busy; }
    bool hasPhone() const;

    // A tap on a mode row ("link", "price", "none"): sends once at a time.
    Q_INVOKABLE void send(const QString &mode);
    QCoro::Task<void> sendTask(QString mode);

signals:
    void ticketChanged();
    void priceChanged();
    void busyChanged();

private:
    void setBusy(bool on);
    RepairTicket m_ticket;
    bool m_hasTicket = false;
    QPointer<QObject> m_sheet;
    QString m_price;
    bool m_busy = false;
};

// One prepared customer message: its title (templates), text and link.
struct RepairMessage
{
    static RepairMessage fromJson(const QVariantMap &m);
    QString title;
    QString text;
    QString url;
};

// The messages the service prepared for a ticket ("whatsapp" of "repairs_detail"): the
// customer's number, the message of the current status, one per status (entries that are
// objects), and the shop's templates.
struct RepairMessages
{
    static RepairMessages fromJson(const QVariantMap &m);
    QString phone;
    RepairMessage current;
    QHash<QString, RepairMessage> byStatus;
    QList<RepairMessage> templates;
};

// A card of the customer message sheet.
class MessageCard
{
    Q_GADGET
    QML_VALUE_TYPE(messageCard)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString text MEMBER text FINAL)
    Q_PROPERTY(QString url MEMBER url FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(bool highlight MEMBER highlight FINAL)
    Q_PROPERTY(bool isTemplate MEMBER isTemplate FINAL)
    Q_PROPERTY(bool heading MEMBER heading FINAL)

public:
    QString title;
    QString text;
    QString url;
    QString status; // "" for the current message and the templates
    bool highlight = false;
    bool isTemplate = false;
    bool heading = false; // the first template, under the templates heading
};
Q_DECLARE_METATYPE(MessageCard)

// The cards of the customer message sheet (MessageCard values), top to bottom: the current
// status message, one per other shown status with a link, then the templates.
QVariantList whatsAppCards(const RepairMessages &whatsapp, const QString &status);

// QML face of the customer message sheet's actions.
class CustomerMessages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static CustomerMessages &I();
    static CustomerMessages *create(QQmlEngine *, QJSEngine *);

    // Closes the sheet that holds `item` and opens the card's link.
    Q_INVOKABLE void open(QObject *item, const QString &url);
    // Copies a card's text.
    Q_INVOKABLE void copy(const QString &text);
    // Opens an empty chat with the customer; the sheet stays open.
    Q_INVOKABLE void emptyChat(const QString &phone);

private:
    explicit CustomerMessages(QObject *parent = nullptr) : QObject(parent) {}
};
