#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class ShellController;

// Follows the shell's navigator: after a push or replace the new route, after a pop the
// uncovered one, mapped through sectionOf, becomes the controller's section at the end of
// the current frame when it differs.
class SectionObserver : public QObject
{
    Q_OBJECT
public:
    explicit SectionObserver(ShellController *controller);

    void didPush(const QVariantMap &entry) { follow(entry.value(QStringLiteral("name")).toString()); }
    void didReplace(const QVariantMap &entry) { follow(entry.value(QStringLiteral("name")).toString()); }
    // `toId` is the entry that is uncovered.
    void didPop(int toId);

private:
    void follow(const QString &routeName);
    QPointer<ShellController> m_controller;
};
