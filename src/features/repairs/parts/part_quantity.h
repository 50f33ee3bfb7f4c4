#pragma once

#include <QObject>
#include <QQmlEngine>

// The stepper of the quantity sheet: starts at 1, goes down while 2 or more, up while below
// its maximum.
class PartQuantity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int value READ value NOTIFY changed)
    Q_PROPERTY(int max READ max WRITE setMax NOTIFY changed)
    Q_PROPERTY(bool canDecrease READ canDecrease NOTIFY changed)
    Q_PROPERTY(bool canIncrease READ canIncrease NOTIFY changed)
public:
    explicit PartQuantity(QObject *parent = nullptr) : QObject(parent) {}

    int value() const { return m_value; }
    int max() const { return m_max; }
    // Held to at least 1; the value follows when it is above.
    void setMax(int max);
    bool canDecrease() const { return m_value >= 2; }
    bool canIncrease() const { return m_value < m_max; }

    Q_INVOKABLE void increase();
    Q_INVOKABLE void decrease();

signals:
    void changed();

private:
    int m_value = 1;
    int m_max = 1;
};
