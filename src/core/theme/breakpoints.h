#pragma once

#include <QObject>
#include <QQmlEngine>

// The width at which the shell switches from its phone-like frame to the wide frame.
class Breakpoints
{
public:
    static constexpr int kWide = 992;
    // At least 992 logical pixels wide (992 itself is wide).
    static constexpr bool isWide(double width) { return width >= kWide; }
};

// QML face: `Breakpoints.isWide(window.width)`.
class BreakpointsQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Breakpoints)
    QML_SINGLETON
    Q_PROPERTY(int wide READ wide CONSTANT)
public:
    static BreakpointsQml &I()
    {
        static auto *instance = new BreakpointsQml();
        return *instance;
    }
    static BreakpointsQml *create(QQmlEngine *, QJSEngine *)
    {
        QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
        return &I();
    }
    int wide() const { return Breakpoints::kWide; }
    Q_INVOKABLE bool isWide(qreal width) const { return Breakpoints::isWide(width); }

private:
    explicit BreakpointsQml(QObject *parent = nullptr) : QObject(parent) {}
};
