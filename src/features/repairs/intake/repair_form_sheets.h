#pragma once

#include <QString>

#include <QCoro/QCoroTask>

// A yes / no question the repair form asks (ConfirmDialog): the title, an optional text
// under it, the danger tone, and the labels of the two buttons (all already translated).
struct FormConfirm
{
    QString title;
    QString text;
    bool danger = false;
    QString ok;
    QString cancel;
};

// Opens the question and gives true only when it was confirmed.
QCoro::Task<bool> askFormConfirm(FormConfirm question);
