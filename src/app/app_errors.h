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
    // Why start-up stopped ("" while it did not): the root screen shows it instead of the app.
    Q_PROPERTY(QString startupFailure READ startupFailure NOTIFY startupFailureChanged)
public:
    static AppErrors &I();
    static AppErrors *create(QQmlEngine *, QJSEngine *);

    void record(const QList<QQmlError> &errors);
    Q_INVOKABLE QString lastLoadError(const QUrl &source) const;

    QString startupFailure() const { return m_startupFailure; }
    void setStartupFailure(const QString &text);

signals:
    void startupFailureChanged();

private:
    explicit AppErrors(QObject *parent = nullptr) : QObject(parent) {}
    QHash<QUrl, QString> m_byUrl;
    QString m_last;
    QString m_startupFailure;
};
