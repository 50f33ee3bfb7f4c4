#pragma once

#include "features/repairs/repairs_controller.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QSet>
#include <QVariant>

// The repairs page's own state: the scoped list controller (found or created at set-up),
// the route argument applied to it once the page is built, the ticket ids this page has
// shown (the entrance animation plays once per id), and the row and header actions.
class RepairsPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(RepairsController *controller READ controller CONSTANT)
    Q_PROPERTY(QVariant args READ args WRITE setArgs NOTIFY argsChanged)
public:
    // Rows below this index enter with the animation the first time they are shown.
    static constexpr int kEnteringRows = 12;

    explicit RepairsPageState(QObject *parent = nullptr);

    RepairsController *controller() const { return m_controller; }
    QVariant args() const { return m_args; }
    void setArgs(const QVariant &args);

    void classBegin() override {}
    // Set-up: the argument goes to the controller.
    void componentComplete() override;

    // True the first time ticket `rId` is shown on this page at a row index below 12.
    Q_INVOKABLE bool enters(const QVariant &rId, int index);
    // Opens the ticket's detail on the shell navigator: its "r_id", or the ticket map.
    Q_INVOKABLE void open(const QVariant &ticket);
    // The header's scan and add buttons (full-screen routes, no argument).
    Q_INVOKABLE void scan();
    Q_INVOKABLE void add();

signals:
    void argsChanged();

private:
    QPointer<RepairsController> m_controller;
    QVariant m_args;
    QSet<int> m_shown;
};
