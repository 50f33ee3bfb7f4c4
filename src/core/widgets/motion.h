#pragma once

#include <QObject>
#include <QQmlEngine>

#include <optional>

// The animation switch: entrance and page animations run only while `on` is true, that is
// while the stored "motion" flag is on and the system does not ask for reduced motion.
class Motion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool systemReduced READ systemReduced NOTIFY changed)
    Q_PROPERTY(bool on READ on NOTIFY changed)
public:
    static Motion &I();
    static Motion *create(QQmlEngine *, QJSEngine *);

    bool enabled() const;
    bool systemReduced() const { return m_systemReduced; }
    bool on() const { return enabled() && !m_systemReduced; }

    // Flips the switch and stores it as "motion".
    Q_INVOKABLE void toggle();
    // Sets the switch without storing it (tests, and the stored value at start-up).
    void setEnabled(bool on);
    // Fed by the platform when it reports the accessibility setting.
    void setSystemReduced(bool reduced);

signals:
    void changed();

private:
    explicit Motion(QObject *parent = nullptr) : QObject(parent) {}
    std::optional<bool> m_enabled; // unset: read the store
    bool m_systemReduced = false;
};
