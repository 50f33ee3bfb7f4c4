#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "features/repairs/parts/repair_parts.h"

// A destination the dialog offers: its key and the translation keys of its title and hint.
class PartDestOption
{
    Q_GADGET
    QML_VALUE_TYPE(partDestOption)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString hint MEMBER hint FINAL)
public:
    QString key;
    QString title;
    QString hint;
};

// A supplier chip: the supplier, whether it is the suggested one and whether it is chosen.
class PartSupplierChip
{
    Q_GADGET
    QML_VALUE_TYPE(partSupplierChip)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(bool suggested MEMBER suggested FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)
public:
    qint64 id = 0;
    QString name;
    bool suggested = false;
    bool selected = false;
};
Q_DECLARE_METATYPE(PartDestOption)
Q_DECLARE_METATYPE(PartSupplierChip)

#include <optional>

// The state of the dialog that asks where a removed part goes, built on the
// "remove_options" answer: the destination (starting as "stock"), the chosen supplier
// (starting as the suggested one when that is a number) and the rules of its confirm button.
class PartDestinationController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PartRemoveOptions options READ options WRITE setOptions NOTIFY optionsChanged)
    // The part line: the name, with " ×" and the quantity when it is 2 or more.
    Q_PROPERTY(QString partTitle READ partTitle NOTIFY optionsChanged)
    // The part's cost as money in the answer's currency.
    Q_PROPERTY(QString costText READ costText NOTIFY optionsChanged)
    // The destinations offered (PartDestOption); "supplier" only when the answer's
    // "can_supplier" is the boolean true.
    Q_PROPERTY(QVariantList destinations READ destinations NOTIFY optionsChanged)
    Q_PROPERTY(QString dest READ dest NOTIFY choiceChanged)
    // The chosen supplier id, or null.
    Q_PROPERTY(QVariant supplier READ supplier NOTIFY choiceChanged)
    // Supplier chips (PartSupplierChip).
    Q_PROPERTY(QVariantList suppliers READ suppliers NOTIFY choiceChanged)
    Q_PROPERTY(bool hasSuppliers READ hasSuppliers NOTIFY optionsChanged)
public:
    static constexpr int kNoteMax = 200;

    explicit PartDestinationController(QObject *parent = nullptr);

    PartRemoveOptions options() const { return m_options; }
    void setOptions(const PartRemoveOptions &options);

    QString partTitle() const;
    QString costText() const;
    QVariantList destinations() const;
    QList<PartDestOption> destinationList() const;
    bool canSupplier() const { return m_options.canSupplier; }
    QString dest() const { return m_dest; }
    QVariant supplier() const { return m_supplier ? QVariant(*m_supplier) : QVariant(); }
    QVariantList suppliers() const;
    bool hasSuppliers() const { return !m_options.suppliers.isEmpty(); }

    // Chooses a destination that is offered.
    Q_INVOKABLE void choose(const QString &dest);
    // Chooses a supplier by its id (compared as an integer).
    Q_INVOKABLE void pickSupplier(const QVariant &id);
    // What the confirm button closes with: {"dest", "supplier" (only for "supplier"),
    // "note" (trimmed, at most 200 characters)}. With "supplier" and none chosen, an error
    // toast asks for one and the result is null (the dialog stays open).
    Q_INVOKABLE QVariant confirm(const QString &note);

signals:
    void optionsChanged();
    void choiceChanged();

private:
    PartRemoveOptions m_options;
    QString m_dest;
    std::optional<qint64> m_supplier;
};
