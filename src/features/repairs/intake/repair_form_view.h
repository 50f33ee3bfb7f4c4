#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The repair form screen's small display rules: which chips a long choice list shows, the
// device grid's columns, the phone hint, the options of the search sheet, the step
// badges' states, and a new step opening at the top of the page.
class RepairFormView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr int kChipLimit = 14;

    static RepairFormView &I();
    static RepairFormView *create(QQmlEngine *, QJSEngine *);

    // {"rows": the rows that get a chip, "more": how many are left out}. Up to 14 rows all
    // show; more than 14: the first 13, with the selected row in front when it is not
    // among them. Rows are the form's values (RepairBrand, RepairModel), matched by id.
    Q_INVOKABLE static QVariantMap chips(const QVariantList &rows, const QVariant &selectedId);
    // 5 columns above 560 px, 4 above 380, else 3.
    Q_INVOKABLE static int deviceColumns(double width);
    // The calling code followed by " 5xx xxx xx xx".
    Q_INVOKABLE static QString phoneHint(const QString &callingCode);
    // Search sheet options: {value: row, label: the row's name}.
    Q_INVOKABLE static QVariantList options(const QVariantList &rows);
    // A step badge against the current step: "done", "current" or "later".
    Q_INVOKABLE static QString stepState(int index, int current);
    // An id as a whole number: a number cut, a text parsed, anything else 0.
    Q_INVOKABLE static qint64 idOf(const QVariant &value);
    // The "id" / "name" of one of the form's values, or of a map.
    static qint64 rowId(const QVariant &row);
    static QString rowName(const QVariant &row);
    // Scrolls the nearest flickable holding `item` back to its top (a step opens there).
    Q_INVOKABLE static void toTop(QQuickItem *item);

private:
    explicit RepairFormView(QObject *parent = nullptr) : QObject(parent) {}
};
