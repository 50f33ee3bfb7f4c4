#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// Remembers the engine's error texts so the error panel can show why a part failed.
class AppErrors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static AppErrors &I();
    static AppErrors *create(QQmlEngine *, QJSEngine *);

    void record(const QList<QQmlError> &errors);
    Q_INVOKABLE QString lastLoadError(const QUrl &source) const;

private:
    explicit AppErrors(QObject *parent = nullptr) : QObject(parent) {}
    QHash<QUrl, QString> m_byUrl;
    QString m_last;
};
