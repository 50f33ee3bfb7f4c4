#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The text of a warranty length: "1 year" for 365, "6 months" for 180, else "@n days" (so 0
// gives "0 days").
QString warrantyLabel(int days);

// A ticket of the picked client still under warranty ("repairs_warranty_check" "items"):
// "id", "track", "device", "problem", "end_txt".
class WarrantyHit
{
    Q_GADGET
    QML_VALUE_TYPE(warrantyHit)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString track MEMBER track FINAL)
public:
    static WarrantyHit fromJson(const QVariantMap &m);
    bool operator==(const WarrantyHit &) const = default;

    qint64 id = 0;
    QString track;
    QString device;
    QString problem;
    QString endText;
};

// A warranty length chip; the "Other" chip opens the length dialog.
class WarrantyChip
{
    Q_GADGET
    QML_VALUE_TYPE(warrantyChip)
    Q_PROPERTY(int days MEMBER days FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)
    Q_PROPERTY(bool other MEMBER other FINAL)
public:
    int days = 0;
    QString label;
    bool selected = false;
    bool other = false;
};

// An option of the warranty-claim card: a hit, or "not warranty" (`none`).
class WarrantyClaimOption
{
    Q_GADGET
    QML_VALUE_TYPE(warrantyClaimOption)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(bool none MEMBER none FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString subtitle MEMBER subtitle FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)
public:
    qint64 id = 0;
    bool none = false;
    QString title;
    QString subtitle;
    bool selected = false;
};

// The warranty pieces of the repair form: the length chips with their "Other" dialog, and
// the options of the warranty-claim card under a picked client.
class WarrantyRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr int kMaxDays = 3650;
    static const QList<int> &presets(); // 0, 7, 30, 90, 180, 365

    static WarrantyRules &I();
    static WarrantyRules *create(QQmlEngine *, QJSEngine *);

    // One chip per preset then "Other". The last chip is selected and shows the length when
    // `days` is not a preset.
    static QList<WarrantyChip> chipList(int days);
    Q_INVOKABLE static QVariantList chips(int days, int rev = 0);
    Q_INVOKABLE static QString label(int days, int rev = 0) { return (void)rev, warrantyLabel(days); }
    // The length dialog's start text: the length when it is not a preset, else "".
    Q_INVOKABLE static QString dialogStart(int days);
    // The saved length: the digits read as a whole number (0 when none), held to 0..3650.
    Q_INVOKABLE static int dialogValue(const QString &text);
    // The claim card's options: the hits in order, then "not warranty"; `selected` is the
    // claimed ticket, none for no claim.
    static QList<WarrantyClaimOption> claimOptionList(const QList<WarrantyHit> &hits, std::optional<qint64> selected);
    // QML: the hits as warrantyHit values, the selected id or null.
    Q_INVOKABLE static QVariantList claimOptions(const QVariantList &items, const QVariant &selected, int rev = 0);

private:
    explicit WarrantyRules(QObject *parent = nullptr) : QObject(parent) {}
};

Q_DECLARE_METATYPE(WarrantyHit)
Q_DECLARE_METATYPE(WarrantyChip)
Q_DECLARE_METATYPE(WarrantyClaimOption)
