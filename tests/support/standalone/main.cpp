// The loopback test service as a program, answering with demo data, so the client can be
// tried by hand: run it, then start morvelta with MORVELTA_SERVICE_BASE set to the printed base.
#include "support/demo_data.h"
#include "support/test_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Morvelta loopback test service with demo data"));
    parser.addHelpOption();
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 8787)."),
                               QStringLiteral("port"), QStringLiteral("8787"));
    parser.addOption(portOpt);
    QCommandLineOption ticketsOpt(QStringLiteral("tickets"),
                                  QStringLiteral("Number of repair tickets in the demo list (default 320)."),
                                  QStringLiteral("count"), QStringLiteral("320"));
    parser.addOption(ticketsOpt);
    parser.process(app);
    bool ok = false;
    const int tickets = parser.value(ticketsOpt).toInt(&ok);
    if (!ok || tickets < 0 || tickets > 1000000) {
        QTextStream(stderr) << "--tickets wants a count from 0 to 1000000\n";
        return 2;
    }

    TestService service;
    DemoData::install(service, tickets);
    if (!service.start(quint16(parser.value(portOpt).toUInt()))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << parser.value(portOpt) << "\n";
        return 1;
    }
    QTextStream(stdout) << "Morvelta test service on " << service.base() << "\n"
                        << tickets << " repair tickets, dated back from now\n"
                        << "Sign in with owner@demo.test / demo1234 (a technician: tech@demo.test / demo1234)\n";
    return app.exec();
}
