#pragma once

#include <QObject>

// Opens once the credential store has answered the start-up read of AppStorage.
class SecretsGate : public QObject
{
    Q_OBJECT
public:
    bool known = true;
    int generation = 0; // of the read in flight; a reset drops older answers

    void open()
    {
        known = true;
        emit answered();
    }

signals:
    void answered();
};
