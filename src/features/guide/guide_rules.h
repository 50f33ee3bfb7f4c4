#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// The fault guide's display rules, shared by the guide page, the fault sheet and the
// suggestions of the repair form.
// The shop's own entry on a fault ("my"): each value as its text; a value the entry does not
// have is marked absent.
class GuideEntry
{
    Q_GADGET
    QML_VALUE_TYPE(guideEntry)
    Q_PROPERTY(bool hasPrice MEMBER hasPrice FINAL)
    Q_PROPERTY(QString price MEMBER price FINAL)
    Q_PROPERTY(bool hasMinutes MEMBER hasMinutes FINAL)
    Q_PROPERTY(QString minutes MEMBER minutes FINAL)
    Q_PROPERTY(QString note MEMBER note FINAL)

public:
    static GuideEntry fromJson(const QVariantMap &m);
    bool hasPrice = false;
    QString price;
    bool hasMinutes = false;
    QString minutes;
    QString note;
};
Q_DECLARE_METATYPE(GuideEntry)

// A fault as the lists show it.
class GuideFaultItem
{
    Q_GADGET
    QML_VALUE_TYPE(guideFault)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString summary MEMBER summary FINAL)
    Q_PROPERTY(bool hasNote MEMBER hasNote FINAL)
    Q_PROPERTY(qint64 fit MEMBER fit FINAL)

public:
    static GuideFaultItem fromJson(const QVariantMap &m);
    qint64 id = 0;
    QString icon;
    QString title;
    QString summary;
    bool hasNote = false;
    qint64 fit = 0;
    QString category;
    QString categoryName;

    friend bool operator==(const GuideFaultItem &, const GuideFaultItem &) = default;
};
Q_DECLARE_METATYPE(GuideFaultItem)

// A device chip: "<name> (<count>)"; a count that is not a number is 0.
class GuideDevice
{
    Q_GADGET
    QML_VALUE_TYPE(guideDevice)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString label READ label FINAL)

public:
    static GuideDevice fromJson(const QVariantMap &m);
    qint64 id = 0;
    QString name;
    qint64 count = 0;
    QString label() const;
};
Q_DECLARE_METATYPE(GuideDevice)

// The section words of a fault's sheet, in the request's language.
class GuideFaultLabels
{
    Q_GADGET
    QML_VALUE_TYPE(guideFaultLabels)
    Q_PROPERTY(QString difficulty MEMBER difficulty FINAL)
    Q_PROPERTY(QString time MEMBER time FINAL)
    Q_PROPERTY(QString minutes MEMBER minutes FINAL)
    Q_PROPERTY(QString symptoms MEMBER symptoms FINAL)
    Q_PROPERTY(QString causes MEMBER causes FINAL)
    Q_PROPERTY(QString warning MEMBER warning FINAL)
    Q_PROPERTY(QString steps MEMBER steps FINAL)
    Q_PROPERTY(QString parts MEMBER parts FINAL)
    Q_PROPERTY(QString tips MEMBER tips FINAL)

public:
    static GuideFaultLabels fromJson(const QVariantMap &m);
    QString difficulty, time, minutes, symptoms, causes, warning, steps, parts, tips;
    friend bool operator==(const GuideFaultLabels &, const GuideFaultLabels &) = default;
};
Q_DECLARE_METATYPE(GuideFaultLabels)

// One fault as its sheet shows it; each value as its text, each list as its texts.
class GuideFaultDetail
{
    Q_GADGET
    QML_VALUE_TYPE(guideFaultDetail)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(QString device MEMBER device FINAL)
    Q_PROPERTY(QString categoryName MEMBER categoryName FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString difficultyName MEMBER difficultyName FINAL)
    Q_PROPERTY(QString minutes MEMBER minutes FINAL)
    Q_PROPERTY(bool hasMinutes READ hasMinutes FINAL)
    Q_PROPERTY(QString summary MEMBER summary FINAL)
    Q_PROPERTY(QStringList symptoms MEMBER symptoms FINAL)
    Q_PROPERTY(QStringList causes MEMBER causes FINAL)
    Q_PROPERTY(QString warning MEMBER warning FINAL)
    Q_PROPERTY(QStringList steps MEMBER steps FINAL)
    Q_PROPERTY(QStringList parts MEMBER parts FINAL)
    Q_PROPERTY(QString tips MEMBER tips FINAL)
    Q_PROPERTY(QString url MEMBER url FINAL)
    Q_PROPERTY(GuideFaultLabels labels MEMBER labels FINAL)

public:
    static GuideFaultDetail fromJson(const QVariantMap &m);
    QString icon, device, categoryName, title, difficultyName;
    QString minutes;
    double minutesValue = 0; // 0 when absent or no number
    QString summary;
    QStringList symptoms, causes;
    QString warning;
    QStringList steps, parts;
    QString tips, url;
    GuideFaultLabels labels;
    std::optional<GuideEntry> my; // the shop's own entry when the fault has one
    // A time worth showing: more than zero minutes.
    bool hasMinutes() const { return minutesValue > 0; }
};
Q_DECLARE_METATYPE(GuideFaultDetail)

// One category of faults: the first fault's category name and icon glyph, and its faults
// (guideFault values).
class GuideGroup
{
    Q_GADGET
    QML_VALUE_TYPE(guideGroup)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(QVariantList items READ itemsValue FINAL)

public:
    QString key;
    QString name;
    QString icon;
    QList<GuideFaultItem> items;
    QVariantList itemsValue() const;
};
Q_DECLARE_METATYPE(GuideGroup)

namespace GuideRules {
// The icon-font glyph of a service icon key (exact match); any other key, the empty one
// included, gives the repairs icon.
QString icon(const QString &key);
// Faults grouped by their category in the order of each group's first fault.
QList<GuideGroup> group(const QList<GuideFaultItem> &items);
// 3 columns from 900 px, 2 from 560, else 1.
int columns(double width);
// The shop's entry after a save: nothing when all three texts are empty; the price read
// with "," as "." and the minutes as a whole number are left out when they are not numbers.
std::optional<GuideEntry> entryAfterSave(const QString &price, const QString &minutes, const QString &note);
// Owners and cashiers may write the shop's entry.
bool canNote();
// The suggestions' request key: "<device>-<brand or 0>-<model or 0>".
QString suggestKey(qint64 device, qint64 brand, qint64 model);
} // namespace GuideRules

// Opens one fault's sheet; completes when it closes.
QCoro::Task<void> showGuideFault(qint64 id);

// QML face of the rules above.
class GuideView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString guideGlyph READ guideGlyph CONSTANT)
public:
    static GuideView &I();
    static GuideView *create(QQmlEngine *, QJSEngine *);

    QString guideGlyph() const;
    Q_INVOKABLE static QString icon(const QString &key) { return GuideRules::icon(key); }
    Q_INVOKABLE static int columns(double width) { return GuideRules::columns(width); }
    Q_INVOKABLE static bool canNote(int rev = 0) { return (void)rev, GuideRules::canNote(); }
    // Texts of a fault list as they show: every element by its text form.
    Q_INVOKABLE static QStringList texts(const QVariant &list);
    // A value's text form ("" for none).
    Q_INVOKABLE static QString text(const QVariant &value);
    Q_INVOKABLE void openFault(qint64 id);

private:
    explicit GuideView(QObject *parent = nullptr) : QObject(parent) {}
};
