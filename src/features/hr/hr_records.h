#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The records of the staff answers ("hr"), each decoded once with the forgiving readers
// (missing or oddly typed values read as "", 0 or false unless a member says otherwise).

// An employee: the file the manager edits and the short form the lists carry.
class HrEmployeeRecord
{
    Q_GADGET
    QML_VALUE_TYPE(hrEmployee)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString job MEMBER job FINAL)
    Q_PROPERTY(QString role MEMBER role FINAL)
    Q_PROPERTY(QString payType READ payTypeText FINAL)
    Q_PROPERTY(bool attEnabled MEMBER attEnabled FINAL)

public:
    static HrEmployeeRecord fromJson(const QVariantMap &m);

    qint64 id = 0;
    QVariant idValue; // as received; invalid when the record has no id
    QString name;
    QString phone;
    QString job;
    QString nationalId;
    QString hired;
    QString notes;
    QString role;
    // Present in the record (even empty) or not.
    std::optional<QString> status;
    std::optional<QString> payType;
    std::optional<QString> repCommType;
    std::optional<QString> saleCommType;
    std::optional<QString> attFrom;
    std::optional<QString> attTo;
    double payAmount = 0;
    double allowance = 0;
    double repCommValue = 0;
    double saleCommValue = 0;
    double targetAmount = 0;
    double targetPct = 0;
    bool blank = true; // the record had no member at all (a new employee)
    bool hasUser = false; // linked to a user account (`user_id` present and not null)
    bool attEnabled = false;
    bool attSelf = false;
    std::optional<QList<int>> workDays;

    QString payTypeText() const { return payType.value_or(QString()); }
    // The statement's kind of base pay: the pay type, "monthly" when empty.
    QString payKind() const;
    // A commission type other than "none" (a missing one counts as on).
    bool repairCommissionOn() const { return repCommType.value_or(QString()) != QLatin1String("none"); }
    bool saleCommissionOn() const { return saleCommType.value_or(QString()) != QLatin1String("none"); }
    // The job, else the role's name, else empty.
    QString subtitle() const;
    // The page title: "Add employee" for a page id of 0, else the name or "Employees".
    QString title(qint64 pageId) const;

    friend bool operator==(const HrEmployeeRecord &, const HrEmployeeRecord &) = default;
};
Q_DECLARE_METATYPE(HrEmployeeRecord)

// One payment of the month.
struct HrPayment
{
    QVariant id; // as received
    QString date;
    std::optional<QDateTime> at; // the date when it reads as one
    double cash = 0;
    double advances = 0;
    QString by;
    QString note;
    static HrPayment fromJson(const QVariantMap &m);
};

// An open advance.
struct HrAdvance
{
    QString date;
    std::optional<QDateTime> at;
    QString note;
    double amount = 0;
    static HrAdvance fromJson(const QVariantMap &m);
};

// A repair or a sale the commission came from.
struct HrWorkRow
{
    QString track;   // repairs
    QString device;  // repairs
    qint64 no = 0;   // sales
    QString date;
    std::optional<QDateTime> at;
    double profit = 0;
    double commission = 0;
    static HrWorkRow fromJson(const QVariantMap &m);
};

// One day of the month's attendance.
class HrDay
{
    Q_GADGET
    QML_VALUE_TYPE(hrDay)
    Q_PROPERTY(QString date MEMBER date FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)

public:
    static HrDay fromJson(const QVariantMap &m);

    QVariant dateValue; // as received, sent back when the day is edited
    QString date;
    qint64 dow = 0;
    QString status;
    QString in;
    QString out;
    QString note;
    qint64 late = 0;
    bool edited = false;

    friend bool operator==(const HrDay &, const HrDay &) = default;
};
Q_DECLARE_METATYPE(HrDay)

// The month's attendance figures.
class HrAttendanceTotals
{
    Q_GADGET
    QML_VALUE_TYPE(hrAttendanceTotals)
    Q_PROPERTY(qint64 worked MEMBER worked FINAL)

public:
    static HrAttendanceTotals fromJson(const QVariantMap &m);
    qint64 worked = 0;
    double hours = 0;
    qint64 absent = 0;
    qint64 lateMin = 0;

    friend bool operator==(const HrAttendanceTotals &, const HrAttendanceTotals &) = default;
};
Q_DECLARE_METATYPE(HrAttendanceTotals)

// An employee's month: pay lines, what was paid, payments, advances, commissions and days.
class HrStatement
{
    Q_GADGET
    QML_VALUE_TYPE(hrStatement)
    Q_PROPERTY(QString month MEMBER month FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(HrAttendanceTotals totals MEMBER totals FINAL)
    Q_PROPERTY(QVariantList days READ daysValue FINAL)

public:
    static HrStatement fromJson(const QVariantMap &m);

    bool hasCurrency = false; // the key is there, even empty
    QString currency;
    QString month;
    QString status;
    double gross = 0;
    double remaining = 0;
    double advancesOpen = 0;
    // lines
    double base = 0;
    QString baseNote;
    double allowance = 0;
    double repairCommission = 0;
    double saleCommission = 0;
    double targetBonus = 0;
    // paid
    double paidCash = 0;
    double paidAdvances = 0;
    // suggest
    double suggestDeduct = 0;
    double suggestCash = 0;
    qint64 repairsCount = 0;
    qint64 salesCount = 0;
    QList<HrPayment> payments;
    QList<HrAdvance> advances;
    QList<HrWorkRow> repairs;
    QList<HrWorkRow> sales;
    HrAttendanceTotals totals;
    QList<HrDay> days;

    QVariantList daysValue() const;
    // The statement's currency when it names one (even empty), else the store's.
    QString currencyOr(const QString &storeCurrency) const { return hasCurrency ? currency : storeCurrency; }
    // What the own view says he should receive, in cents: remaining − open advances, never
    // below 0 nor above Money::kMaxCents.
    qint64 expectedCents() const;
};
Q_DECLARE_METATYPE(HrStatement)

// The "employee" and "my" answers: the record, the month's statement, the store flag
// (`att_on`, kept only when it is a boolean) and whether the own view shows earnings.
struct HrEmployeeAnswer
{
    HrEmployeeRecord employee;
    HrStatement statement;
    std::optional<bool> attOn;
    bool showEarnings = false;
    static HrEmployeeAnswer fromJson(const QVariantMap &answer);
};

// The punch card's day ("me" of "status" and "punch").
class HrMe
{
    Q_GADGET
    QML_VALUE_TYPE(hrMe)
    Q_PROPERTY(QString next MEMBER next FINAL)
    Q_PROPERTY(QString in MEMBER in FINAL)
    Q_PROPERTY(QString out MEMBER out FINAL)

public:
    static HrMe fromJson(const QVariantMap &m);
    QString next;
    QString in;
    QString out;
    QString shift;
    QString now;
    bool geoRequired = false;
    qint64 radius = 0;
    bool canSelf = false;
};
Q_DECLARE_METATYPE(HrMe)

// One row of the day board.
struct HrBoardEntry
{
    HrEmployeeRecord employee;
    QString status;
    QString in;
    QString out;
    qint64 late = 0;
    QString inSrc;
    std::optional<qint64> inDist; // present and not null
    QString next;
    static HrBoardEntry fromJson(const QVariantMap &m);
};

// The "board" answer.
struct HrBoard
{
    bool attOn = true; // on unless `att_on` is the boolean false
    QList<HrBoardEntry> rows;
    QList<HrEmployeeRecord> noAttendance;
    static HrBoard fromJson(const QVariantMap &answer);
};

// One employee's line of the payroll month.
struct HrPayrollEntry
{
    qint64 id = 0;
    QString name;
    double gross = 0;
    double commissions = 0;
    double advancesOpen = 0;
    double remaining = 0;
    QString status;
    static HrPayrollEntry fromJson(const QVariantMap &m);
};

// The "payroll" answer.
struct HrPayroll
{
    QString currency;
    QString month;
    double gross = 0;
    double paid = 0;
    double remaining = 0;
    QList<HrPayrollEntry> rows;
    static HrPayroll fromJson(const QVariantMap &answer);
};

// The store's attendance rules ("settings" of the "settings" answer).
class HrSettings
{
    Q_GADGET
    QML_VALUE_TYPE(hrSettings)
    Q_PROPERTY(bool attOn MEMBER attOn FINAL)

public:
    static HrSettings fromJson(const QVariantMap &m);
    bool attOn = false;
    bool geoOn = false;
    bool showEarnings = false;
    double geoRadius = 0;
    QString tz = QStringLiteral("Europe/Istanbul"); // when missing or null
    QString geoLat; // as the field shows it
    QString geoLng;
    qint64 graceMin = 0;
};
Q_DECLARE_METATYPE(HrSettings)

// The "settings" answer, read and written alike: the rules and the staff.
struct HrSettingsAnswer
{
    HrSettings settings;
    QList<HrEmployeeRecord> employees;
    static HrSettingsAnswer fromJson(const QVariantMap &answer);
};

// The "status" and "punch" answers: the card's day when "me" is an object, the manager flag
// and the service's message.
struct HrMeAnswer
{
    std::optional<HrMe> me;
    bool canManage = false;
    QString message;
    static HrMeAnswer fromJson(const QVariantMap &answer);
};

// The staff as a list value for QML and back.
QVariantList hrEmployeesValue(const QList<HrEmployeeRecord> &employees);
QList<HrEmployeeRecord> hrEmployeesOf(const QVariantList &list);
