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
    parser.process(app);

    TestService service;
    DemoData::install(service);
    if (!service.start(quint16(parser.value(portOpt).toUInt()))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << parser.value(portOpt) << "\n";
        return 1;
    }
    QTextStream(stdout) << "Morvelta test service on " << service.base() << "\n"
                        << "Sign in with owner@demo.test / demo1234\n";
    return app.exec();
}
