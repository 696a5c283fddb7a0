// quillon-sim: a simulated switcher for tests, demonstrations and integrators.

#include "SimApp.h"
#include "SimCatalogue.h"
#include "SimOptions.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace qk;

namespace {

void printLine(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillon-sim"));

    SimOptions options;
    QString error;
    bool help = false;
    if (!ParseSimOptions(QCoreApplication::arguments(), &options, &error, &help)) {
        printLine(
            stderr, QStringLiteral("quillon-sim: ") + error + QStringLiteral("\nTry quillon-sim --help."));
        return 2;
    }
    if (help) {
        std::fputs(SimHelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    const QString catalogue
        = options.cataloguePath.isEmpty() ? DefaultCataloguePath() : options.cataloguePath;
    if (options.listModels) {
        const QStringList names = SimModelNames(catalogue, &error);
        if (!error.isEmpty()) {
            printLine(stderr, QStringLiteral("quillon-sim: ") + error);
            return 1;
        }
        for (const QString &name : names)
            printLine(stdout, name);
        return 0;
    }
    DeviceModel model;
    if (!LoadSimModel(catalogue, options.modelName, &model, &error)) {
        printLine(stderr, QStringLiteral("quillon-sim: ") + error);
        return 1;
    }

    SimApp sim(model, options);
    sim.setLog([](const QString &line) { printLine(stdout, line); });
    if (!sim.start(&error)) {
        printLine(stderr, QStringLiteral("quillon-sim: ") + error);
        return 1;
    }
    const SimState &s = sim.device().state();
    printLine(stdout,
        QStringLiteral("quillon-sim: %1 (factory name %2), %3 inputs, %4 outputs, %5 audio outputs")
            .arg(model.model, s.factoryName)
            .arg(s.inputs)
            .arg(s.outputs)
            .arg(s.audioOutputs));
    if (options.tcp.enabled)
        printLine(stdout, QStringLiteral("tcp %1:%2").arg(options.tcp.address.toString()).arg(sim.tcpPort()));
    if (options.udp.enabled)
        printLine(stdout, QStringLiteral("udp %1:%2").arg(options.udp.address.toString()).arg(sim.udpPort()));
    if (options.pty)
        printLine(stdout,
            QStringLiteral("pty %1").arg(sim.ptyPath())
                + (options.ptyLink.isEmpty() ? QString()
                                             : QStringLiteral(" (link %1)").arg(options.ptyLink)));
    if (options.configUdp.enabled)
        printLine(stdout,
            QStringLiteral("config-udp %1:%2")
                .arg(options.configUdp.address.toString())
                .arg(sim.configPort()));
    if (options.control.enabled)
        printLine(stdout,
            QStringLiteral("control %1:%2").arg(options.control.address.toString()).arg(sim.controlPort()));

    QObject::connect(&sim, &SimApp::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    // Front panel on standard input; end of input leaves the simulator running.
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    stdinNotifier.setEnabled(options.readStdin);
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &sim, [&] {
        char buffer[1024];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            stdinNotifier.setEnabled(false);
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            const SimFrontPanel::Result result = sim.panel(line);
            if (!result.message.isEmpty())
                std::fputs(result.message.endsWith(u'\n')
                        ? result.message.toLocal8Bit().constData()
                        : (result.message + u'\n').toLocal8Bit().constData(),
                    stdout);
            else if (!result.unsolicited.isEmpty())
                printLine(stdout, QStringLiteral("sent: ") + result.unsolicited.join(QStringLiteral(" | ")));
            std::fflush(stdout);
        }
    });
    return app.exec();
}
