/*
 * Lets a QML page reach its controller through one constant property.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include "features/sales/pos_controller.h"

// QML: the screen's controller (the scoped one).
class PosPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PosController *controller READ controller CONSTANT)
public:
    explicit PosPageState(QObject *parent = nullptr);
    PosController *controller() const { return m_controller; }

private:
    // Doesn't own the controller, and reads as null once that is deleted.
    QPointer<PosController> m_controller;
};
