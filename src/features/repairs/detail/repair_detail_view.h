#pragma once

#include "domain/repairs/repair_ticket.h"
#include "features/repairs/detail/repair_part_line.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// A pill of the hero (kind "status", "received", "due", "technician", "warranty" or "claim";
// tone "", "overdue", "warranty" or "claim"; target: the ticket a claim opens).
class RepairPill
{
    Q_GADGET
    QML_VALUE_TYPE(repairPill)
    Q_PROPERTY(QString kind MEMBER kind FINAL)
    Q_PROPERTY(QString text MEMBER text FINAL)
    Q_PROPERTY(QString tone MEMBER tone FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(int target MEMBER target FINAL)

public:
    QString kind;
    QString text;
    QString tone;
    QString status;
    QString label;
    int target = 0;
};
Q_DECLARE_METATYPE(RepairPill)

// An action tile of the hero (key "status", "whatsapp" or "print").
class RepairHeroTile
{
    Q_GADGET
    QML_VALUE_TYPE(repairHeroTile)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(bool primary MEMBER primary FINAL)

public:
    QString key;
    QString label;
    bool primary = false;
};
Q_DECLARE_METATYPE(RepairHeroTile)

// An entry of the detail's menu.
class RepairMenuEntry
{
    Q_GADGET
    QML_VALUE_TYPE(repairMenuEntry)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(bool danger MEMBER danger FINAL)

public:
    QString key;
    QString label;
    bool danger = false;
};
Q_DECLARE_METATYPE(RepairMenuEntry)

// A device row (kind "text", "ltr", "pass", "pattern" or "chips").
class RepairDeviceRow
{
    Q_GADGET
    QML_VALUE_TYPE(repairDeviceRow)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(QString kind MEMBER kind FINAL)
    Q_PROPERTY(QStringList chips MEMBER chips FINAL)

public:
    QString key;
    QString label;
    QString value;
    QString kind;
    QStringList chips;
};
Q_DECLARE_METATYPE(RepairDeviceRow)

// A step label of the progress track.
class RepairStepLabel
{
    Q_GADGET
    QML_VALUE_TYPE(repairStepLabel)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(bool reached MEMBER reached FINAL)
    Q_PROPERTY(bool current MEMBER current FINAL)

public:
    QString status;
    QString label;
    bool reached = false;
    bool current = false;
};
Q_DECLARE_METATYPE(RepairStepLabel)

// An entry of the status history as shown.
class RepairTimelineItem
{
    Q_GADGET
    QML_VALUE_TYPE(repairTimelineItem)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString when MEMBER when FINAL)
    Q_PROPERTY(bool newest MEMBER newest FINAL)
    Q_PROPERTY(bool last MEMBER last FINAL)

public:
    QString status;
    QString label;
    QString when;
    bool newest = false;
    bool last = false;
};
Q_DECLARE_METATYPE(RepairTimelineItem)

// A part line as shown: the part, "×n", its name, its cost ("" when hidden).
class RepairPartView
{
    Q_GADGET
    QML_VALUE_TYPE(repairPartView)
    Q_PROPERTY(RepairPartLine line MEMBER line FINAL)
    Q_PROPERTY(QString qty MEMBER qty FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString cost MEMBER cost FINAL)
    Q_PROPERTY(bool canReturn MEMBER canReturn FINAL)

public:
    RepairPartLine line;
    QString qty;
    QString name;
    QString cost;
    bool canReturn = false;
};
Q_DECLARE_METATYPE(RepairPartView)

// The money card's texts and figures.
class RepairMoneyView
{
    Q_GADGET
    QML_VALUE_TYPE(repairMoneyView)
    Q_PROPERTY(QString total MEMBER total FINAL)
    Q_PROPERTY(QString paid MEMBER paid FINAL)
    Q_PROPERTY(QString remaining MEMBER remaining FINAL)
    Q_PROPERTY(double share MEMBER share FINAL)
    Q_PROPERTY(bool owing MEMBER owing FINAL)
    Q_PROPERTY(bool finance MEMBER finance FINAL)
    Q_PROPERTY(QString cost MEMBER cost FINAL)
    Q_PROPERTY(QString partsCost MEMBER partsCost FINAL)
    Q_PROPERTY(QString profit MEMBER profit FINAL)
    Q_PROPERTY(bool loss MEMBER loss FINAL)

public:
    QString total;
    QString paid;
    QString remaining;
    double share = 0; // paid of total, 0..1
    bool owing = false;
    bool finance = false;
    QString cost;      // "" when hidden
    QString partsCost; // "" when hidden
    QString profit;    // "" when hidden
    bool loss = false;
};

// The approval box: whether it shows, the state, its tone ("success", "danger", "warning"),
// the title, the hint and the button's text ("" for none).
class RepairApprovalView
{
    Q_GADGET
    QML_VALUE_TYPE(repairApprovalView)
    Q_PROPERTY(bool shown MEMBER shown FINAL)
    Q_PROPERTY(QString state MEMBER state FINAL)
    Q_PROPERTY(QString tone MEMBER tone FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString hint MEMBER hint FINAL)
    Q_PROPERTY(QString button MEMBER button FINAL)

public:
    bool shown = false;
    QString state;
    QString tone;
    QString title;
    QString hint;
    QString button;
};

// The client card's texts.
class RepairClientView
{
    Q_GADGET
    QML_VALUE_TYPE(repairClientView)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    Q_PROPERTY(QString address MEMBER address FINAL)
    Q_PROPERTY(QString initial MEMBER initial FINAL)

public:
    QString name;
    QString phone;
    QString address;
    QString initial;
};

// What the repair detail screen shows of a ticket, and who sees what. The screen's QML only
// lays these out; every rule lives here. Functions taking `rev` read the session or the
// translations: QML passes a revision so bindings re-run.
class RepairDetailView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int wideFrom READ wideFrom CONSTANT)
    Q_PROPERTY(QStringList steps READ steps CONSTANT)
    // What cards show before their controller is set.
    Q_PROPERTY(RepairTicket emptyTicket READ emptyTicket CONSTANT)
public:
    static RepairDetailView &I();
    static RepairDetailView *create(QQmlEngine *, QJSEngine *);

    // Body width from which the cards sit in two columns.
    static constexpr double kWideFrom = 860;
    int wideFrom() const { return int(kWideFrom); }
    Q_INVOKABLE static bool isWide(double bodyWidth) { return bodyWidth >= kWideFrom; }
    RepairTicket emptyTicket() const { return {}; }

    // --- frame ---
    // "#" + track once there is a ticket, else the "Repair" title.
    Q_INVOKABLE static QString title(const RepairTicket &ticket, bool loaded, int rev = 0);
    // The edit button: the ticket is editable and "repairs_edit" is true or absent.
    Q_INVOKABLE static bool showEdit(const RepairTicket &ticket, int rev = 0);
    Q_INVOKABLE static bool showInvoice(int rev = 0);
    Q_INVOKABLE static bool showDelete(int rev = 0);
    // Cost, parts cost, profit and each part's cost.
    Q_INVOKABLE static bool showFinance(int rev = 0);
    // The menu entries in order (RepairMenuEntry values); keys "copy_track", "share_link",
    // "open_tracking", "invoice", "delete".
    Q_INVOKABLE static QVariantList menuEntries(int rev = 0);

    // --- hero ---
    // The device line ("—" when empty).
    Q_INVOKABLE static QString deviceTitle(const RepairTicket &ticket);
    // The pills in order (RepairPill values).
    Q_INVOKABLE static QVariantList heroPills(const RepairTicket &ticket, int rev = 0);
    // The action tiles (RepairHeroTile values): "status" (editable tickets only),
    // "whatsapp", "print".
    Q_INVOKABLE static QVariantList heroActions(bool canEdit, int rev = 0);
    // The warranty pill's text from the ticket's warranty.
    Q_INVOKABLE static QString warrantyText(const RepairWarranty &warranty, int rev = 0);

    // --- progress ---
    // The four steps of the path.
    static const QStringList &steps();
    // The position on the path (0..3); special statuses map onto it, unknown ones give 0.
    Q_INVOKABLE static int progressStep(const QString &status);
    // "awaiting", "rejected" and "unrepairable" carry a note under the track.
    Q_INVOKABLE static bool hasNote(const QString &status);
    // The note's lead (the status name) and its advice.
    Q_INVOKABLE static QString noteLead(const QString &status, int rev = 0);
    Q_INVOKABLE static QString noteText(const QString &status, int rev = 0);
    // The step labels with their state (RepairStepLabel values).
    Q_INVOKABLE static QVariantList stepLabels(int step, int rev = 0);
    // How long a circle takes to change its look.
    Q_INVOKABLE static int circleMs(int index) { return 300 + 180 * index; }

    // --- approval box ---
    Q_INVOKABLE static RepairApprovalView approvalBox(const RepairTicket &ticket, bool canEdit, int rev = 0);

    // --- cards ---
    // The client card (a client that is not a map reads as none).
    Q_INVOKABLE static RepairClientView client(const RepairTicket &ticket);
    // The first character of the trimmed name in upper case, "?" when empty.
    Q_INVOKABLE static QString initial(const QString &name);
    // The device rows that have a value (RepairDeviceRow values).
    Q_INVOKABLE static QVariantList deviceRows(const RepairTicket &ticket, int rev = 0);
    // The money card.
    Q_INVOKABLE static RepairMoneyView money(const RepairTicket &ticket, double partsCost, int rev = 0);
    // The paid bar's share: paid / total bounded to 0..1; with no total, full when
    // anything was paid.
    static double paidShare(double total, double paid);
    // The part lines (RepairPartLine values) as shown (RepairPartView values).
    Q_INVOKABLE static QVariantList partLines(const QVariantList &parts, const RepairTicket &ticket, int rev = 0);
    // The status history (RepairLogEntry values) newest first (RepairTimelineItem values).
    Q_INVOKABLE static QVariantList timeline(const QVariantList &log, int rev = 0);
    // The text shared with the tracking link.
    Q_INVOKABLE static QString shareText(const QString &trackingUrl, int rev = 0);

    // Codes and numbers read left to right inside any paragraph direction.
    Q_INVOKABLE static QString ltr(const QString &text);
    // Text made safe inside styled text.
    Q_INVOKABLE static QString escape(const QString &text) { return text.toHtmlEscaped(); }
    // Plain text as a rich-text paragraph with the given line height (1.55 = 155 %).
    Q_INVOKABLE static QString paragraph(const QString &text, double lineHeight = 1.55);



private:
    explicit RepairDetailView(QObject *parent = nullptr) : QObject(parent) {}
};
