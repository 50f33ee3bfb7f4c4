#pragma once

#include <QMap>
#include <QString>

#include <memory>

// A print job as the system's print service takes it: a PDF file handed over unchanged,
// with the job's options (CUPS option names: "media", "copies", "page-ranges", ...).
struct PrintJob
{
    QString printer; // "" = the system's default destination
    QString file;
    QString title;
    QMap<QString, QString> options;
};

// The system's print service. submit() may block (it talks to the print server), so the
// print service calls it off the UI thread; implementations keep no UI-thread state.
class PrintSystem
{
public:
    struct Result
    {
        int job = 0;   // the job's id; 0 when it was not handed over
        QString error; // why not, when job is 0
    };

    virtual ~PrintSystem() = default;
    virtual Result submit(const PrintJob &job) = 0;
};

// The print system of Linux and macOS, through libcups.
std::shared_ptr<PrintSystem> makeCupsPrintSystem();
