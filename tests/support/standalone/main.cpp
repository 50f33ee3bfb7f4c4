// The loopback test service as a program, answering with demo data, so the client can be
// tried by hand: run it, then start morvelta with MORVELTA_SERVICE_BASE set to the printed base.
// The first line it prints is "Morvelta test service on <base>", so a parent process can read
// the base (--port 0 picks a free port). SIGTERM, SIGINT and SIGHUP stop it with status 0.
#include "core/utils/stop_signals.h"
#include "support/demo_data.h"
#include "support/test_service.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The demo draws pictures with text, which needs a GUI application; it never shows a
    // window, so it needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A stop signal ends the service as a normal exit.
    StopSignals stopSignals([](int) { QCoreApplication::quit(); });
    if (!stopSignals.ok()) {
        QTextStream(stderr) << "cannot set up the signal handlers\n";
        return 1;
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Morvelta loopback test service with demo data"));
    parser.addHelpOption();
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 8787, 0: a free port)."),
                               QStringLiteral("port"), QStringLiteral("8787"));
    parser.addOption(portOpt);
    QCommandLineOption ticketsOpt(QStringLiteral("tickets"),
                                  QStringLiteral("Number of repair tickets in the demo list (default 320)."),
                                  QStringLiteral("count"), QStringLiteral("320"));
    parser.addOption(ticketsOpt);
    QCommandLineOption traceOpt(QStringLiteral("trace"),
                                QStringLiteral("Print a line per request: \"request <endpoint> signed|anonymous\"."));
    parser.addOption(traceOpt);
    parser.process(app);
    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    if (!ok || port > 65535) {
        QTextStream(stderr) << "--port wants a port from 0 to 65535\n";
        return 2;
    }
    const int tickets = parser.value(ticketsOpt).toInt(&ok);
    if (!ok || tickets < 0 || tickets > 1000000) {
        QTextStream(stderr) << "--tickets wants a count from 0 to 1000000\n";
        return 2;
    }

    TestService service;
    DemoData::install(service, tickets);
    if (parser.isSet(traceOpt)) {
        QObject::connect(&service, &TestService::received, &app, [&service] {
            const RecordedRequest &r = service.requests.last();
            const bool signedIn = r.hasHeader("Authorization") || r.hasHeader("X-Auth-Token");
            std::printf("request %s %s\n", qPrintable(r.endpoint), signedIn ? "signed" : "anonymous");
            std::fflush(stdout);
        });
    }
    if (!service.start(quint16(port))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    QTextStream(stdout) << "Morvelta test service on " << service.base() << "\n"
                        << tickets << " repair tickets, dated back from now\n"
                        << "Sign in with owner@demo.test / demo1234; the team signs in with the same password:\n"
                        << "  salma@demo.test (admin), omar@demo.test (cashier), tech@demo.test (technician)\n";
    // stdout is a pipe or file when a parent process reads the base: let it see the lines now.
    std::fflush(stdout);
    return app.exec();
}
