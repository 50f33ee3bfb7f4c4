#pragma once

#include <QList>
#include <QString>

#include <functional>

#include <QCoro/QCoroTask>

class QQmlEngine;
class QQuickWindow;
class ChannelRegistry;

// The start-up sequence: named steps run one after another; a step that throws stops the
// sequence there, the failure goes to the fatal-error log and later steps do not run.
class Startup
{
public:
    struct Step
    {
        QString name;
        std::function<QCoro::Task<void>()> run;
    };

    // The application's steps in their fixed order.
    static QList<Step> defaultSteps();
    // Runs the steps; returns the names of the steps that completed.
    static QCoro::Task<QStringList> run(QList<Step> steps);
};

namespace App {
// The library's entry point, called by the runner once its event loop runs, after the
// native services are registered. Returns at once; start-up continues asynchronously.
void main(QQmlEngine *engine, QQuickWindow *window, ChannelRegistry *registry);

// Installs the error hooks: std::terminate, Qt fatal messages and the engine's warnings.
void installErrorHooks(QQmlEngine *engine);
// What core asks of the features: the maintenance screen and notification routing.
void installFeatureHooks();

// Starts compiling the root screen and its first page on the engine's loader thread, so
// that runs while the window is made and the start-up steps run. Optional; once.
void preloadRoot(QQmlEngine *engine);
// Shows the root screen in the window (the last start-up step).
void showRoot(QQmlEngine *engine, QQuickWindow *window);
}
