#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The text of a warranty length: "1 year" for 365, "6 months" for 180, else "@n days" (so 0
// gives "0 days").
QString warrantyLabel(int days);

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

    // One chip per preset then "Other": {"days", "label", "selected", "other"}. The last chip
    // is selected and shows the length when `days` is not a preset.
    Q_INVOKABLE static QVariantList chips(int days, int rev = 0);
    Q_INVOKABLE static QString label(int days, int rev = 0) { return (void)rev, warrantyLabel(days); }
    // The length dialog's start text: the length when it is not a preset, else "".
    Q_INVOKABLE static QString dialogStart(int days);
    // The saved length: the digits read as a whole number (0 when none), held to 0..3650.
    Q_INVOKABLE static int dialogValue(const QString &text);
    // The claim card's options: the hits in order, then "not warranty" (id null):
    // {"id", "title", "subtitle", "selected"}.
    Q_INVOKABLE static QVariantList claimOptions(const QVariantList &items, const QVariant &selected, int rev = 0);

private:
    explicit WarrantyRules(QObject *parent = nullptr) : QObject(parent) {}
};
