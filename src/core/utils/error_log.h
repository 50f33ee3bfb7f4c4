#pragma once

#include <QString>

#include <exception>

// The fatal-error log: a console line "[FATAL] ..." and a record appended to
// "morvelta_error.log" in the temporary folder. Never throws.
class ErrorLog
{
public:
    static void logError(const QString &error, const QString &stack = {});
    // Logs whatever the current exception is (call inside a catch block).
    static void logCurrentException(const QString &context = {});
    static QString describe(const std::exception_ptr &e);

    static QString path();
    // Tests point the log elsewhere; an empty path restores the default.
    static void setPath(const QString &path);

    // Formats one record as written to the file.
    static QByteArray record(const QString &error, const QString &stack);
};
