#pragma once

#include "support/qml_harness.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <memory>

class QQuickItem;

// The shell's section navigator in an offscreen window, with the sheet layer and the toasts
// above it, and the helpers screen tests reach its items and type into its fields with. A test
// class derives from it beside QObject.
class ShellScreen
{
public:
    static const QByteArray kShell;

    std::unique_ptr<QmlHarness> h;

    // Loads the shell in `language` and waits for it to mount.
    void load(QSize size, const QString &language);
    // Loads it and goes to `route` as the shell's own navigation does.
    void open(QSize size, const QString &language, const QString &route);

    // Closes the window and ends what it left: the scoped controllers, the navigation, any
    // scripted sheet answers (so the next open starts afresh).
    void close();

    // The shown item named `name` anywhere in the window (sheets live beside the page).
    QQuickItem *item(const QString &name) const;
    // Focuses the field's editor and types.
    void type(const QString &field, const QString &text);
    void type(QQuickItem *field, const QString &text);
    QString fieldText(const QString &field) const;
    QString fieldError(const QString &field) const;
};
