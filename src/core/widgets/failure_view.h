#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <exception>
#include <optional>

class ApiException;

// How a failure reads on screen. Failures cross into QML as plain values: a service failure
// as the map {"code", "status", "network", "text"} (see failureValue), anything else as its
// text.
struct FailureView
{
    bool api = false;     // a service failure (ApiException)
    bool network = false; // no connection, time-out or TLS failure
    QString code;         // the service or client code, for service failures
    QString text;         // the user text of a service failure, else the failure's own text
};

FailureView describeFailure(const ApiException &e);
FailureView describeFailure(std::exception_ptr failure);
// A map with "code" is a service failure; a QObject with a "code" property too; any other
// value is read as text.
FailureView describeFailure(const QVariant &failure);

// The plain value of a failure for QML (`error` properties of controllers, `ErrorView.error`).
QVariantMap failureValue(const ApiException &e);
QVariant failureValue(std::exception_ptr failure);
// The error value ErrorView shows for a kept service failure: {"code"}, or null for none.
QVariant errorViewValue(const std::optional<ApiException> &e);

// QML face: the texts and icon kinds of the failure views.
class FailureText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static FailureText &I();
    static FailureText *create(QQmlEngine *, QJSEngine *);

    // The failed-load view of a failure: {"title", "offline"}. The title is the translated
    // "err." text of a service failure and "err.generic" for anything else; offline is true
    // for network failures. `revision` only makes bindings re-run on a language change.
    Q_INVOKABLE QVariantMap errorView(const QVariant &failure, int revision = 0) const;
    // The toast text of a failure: the service failure's translated text, else its own text.
    Q_INVOKABLE QString toastText(const QVariant &failure) const;

private:
    explicit FailureText(QObject *parent = nullptr) : QObject(parent) {}
};
