#pragma once

#include <QString>
#include <QVariant>

// Form validators: each gives the translated message, or an empty text when the input is
// valid. Forms call them when submitted.
class V
{
public:
    // Not missing and not blank after trimming.
    static QString required(const QVariant &value);
    // Required, then the trimmed text looks like name@host.tld.
    static QString email(const QVariant &value);
    // Required, then at least 7 digits once everything else is removed.
    static QString phone(const QVariant &value);
    // Present and at least 6 characters (blanks count).
    static QString password(const QVariant &value);
};

// 0..4: one point each for 6+ characters, 10+ characters, both A-Z and a-z, both a digit
// and a character that is not a Latin letter or digit.
int passwordStrength(const QString &text);
