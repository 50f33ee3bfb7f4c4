#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// The engine's error texts by the file they came from, so the error panel can show why a page
// or a screen part failed to build. Start-up connects the engine's warnings to `record`.
class LoadErrors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static LoadErrors &I();
    static LoadErrors *create(QQmlEngine *, QJSEngine *);

    void record(const QList<QQmlError> &errors);
    // The errors of `source`, else the newest error of any file.
    Q_INVOKABLE QString lastLoadError(const QUrl &source) const;

private:
    explicit LoadErrors(QObject *parent = nullptr) : QObject(parent) {}
    QHash<QUrl, QString> m_byUrl;
    QString m_last;
};
