#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "core/widgets/input_rules.h"

// QML face of the kit's small rules: amount fields, input filters, the shell marker and the
// payment methods.
class Kit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList moneyFormatters READ moneyFormatters CONSTANT)
    Q_PROPERTY(QStringList payMethods READ payMethods CONSTANT)
public:
    static Kit &I();
    static Kit *create(QQmlEngine *, QJSEngine *);

    QStringList moneyFormatters() const;
    // The payment methods in their fixed order: "cash", "card", "transfer".
    QStringList payMethods() const;

    Q_INVOKABLE double parseMoney(const QString &text) const;
    Q_INVOKABLE QString moneyInput(double value) const;
    // The message of an amount field's text (moneyError), empty when it is within bounds.
    Q_INVOKABLE QString moneyError(const QString &text, int revision = 0) const;
    // A name badge's letter (initialOf).
    Q_INVOKABLE QString initial(const QString &name) const;
    // The filters of a text field (see fieldFilters) applied to its text, then held to
    // `maxChars` (capText; 0: no limit).
    Q_INVOKABLE FilteredText filterField(bool password, const QStringList &formatters, const QString &text,
                                         int cursor, int maxChars = 0) const;
    // The most characters of a one-line and of a several-line field.
    Q_INVOKABLE int maxChars(bool multiLine) const { return multiLine ? kMaxMultiLineChars : kMaxLineChars; }
    // Whether `item` lies below a SectionScope (the shell's section panel).
    Q_INVOKABLE bool insideShell(QQuickItem *item) const;
    // The entrance delay of row `index`: 20 ms per row, rows past 6 share 120 ms.
    Q_INVOKABLE int enterDelay(int index) const;
    // Whether a list row enters with the animation (the first 12 rows).
    Q_INVOKABLE bool rowEnters(int index) const { return index >= 0 && index < 12; }
    // Blend of two colours: t = 0 gives a, 1 gives b.
    Q_INVOKABLE QColor blend(const QColor &a, const QColor &b, qreal t) const;
    // Bar lists: each row's share of the largest value ({"value"} maps), the colour of bar
    // i of n (from `base` towards the lime accent) and its growth time.
    Q_INVOKABLE QVariantList barFractions(const QVariantList &rows) const;
    Q_INVOKABLE QColor barColor(const QColor &base, int i, int n) const;
    Q_INVOKABLE int barDuration(int i) const;
    // Horizontal rows (RowScroll): the offset after a wheel turn, the offset that shows an
    // item whole, and the offset at the row's reading start.
    Q_INVOKABLE double rowWheel(double contentX, QPointF angleDelta, QPointF pixelDelta, double contentWidth,
                                double viewWidth, bool rightToLeft) const;
    Q_INVOKABLE double rowReveal(double contentX, double itemX, double itemWidth, double viewWidth,
                                 double contentWidth) const;
    Q_INVOKABLE double rowStart(double contentWidth, double viewWidth, bool rightToLeft) const;

private:
    explicit Kit(QObject *parent = nullptr) : QObject(parent) {}
};
