#pragma once

#include "features/repairs/repairs_controller.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>

// The repairs page's own state: the scoped list controller (found or created at set-up,
// which starts its rows' entrance afresh), the route argument applied to it once the page
// is built, and the header actions.
class RepairsPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(RepairsController *controller READ controller CONSTANT)
    Q_PROPERTY(QVariant args READ args WRITE setArgs NOTIFY argsChanged)
public:
    explicit RepairsPageState(QObject *parent = nullptr);

    RepairsController *controller() const { return m_controller; }
    QVariant args() const { return m_args; }
    void setArgs(const QVariant &args);

    void classBegin() override {}
    // Set-up: the argument goes to the controller.
    void componentComplete() override;

    // The header's scan and add buttons (full-screen routes, no argument).
    Q_INVOKABLE void scan();
    Q_INVOKABLE void add();

signals:
    void argsChanged();

private:
    QPointer<RepairsController> m_controller;
    QVariant m_args;
};
