// quillon-sim: a simulated switcher for tests, demonstrations and integrators.

#include "SimApp.h"
#include "SimCatalogue.h"
#include "SimOptions.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace qk;
using namespace Qt::StringLiterals;

namespace {

// Flushes after each line so output reaches a pipe or log file at once, not when the buffer fills.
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
    QCoreApplication::setApplicationName(u"quillon-sim"_s);

    SimOptions options;
    QString error;
    bool help = false;
    // Exit status 2 marks bad command-line options; failures after parsing return 1, while help
    // and the model list return 0.
    if (!ParseSimOptions(QCoreApplication::arguments(), &options, &error, &help)) {
        printLine(stderr, u"quillon-sim: "_s + error + u"\nTry quillon-sim --help."_s);
        return 2;
    }
    if (help) {
        std::fputs(SimHelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    const QString catalogue
        = options.cataloguePath.isEmpty() ? DefaultCataloguePath() : options.cataloguePath;
    if (options.listModels) {
        // The list call reports failure through the error text, not through its return value.
        const QStringList names = SimModelNames(catalogue, &error);
        if (!error.isEmpty()) {
            printLine(stderr, u"quillon-sim: "_s + error);
            return 1;
        }
        for (const QString &name : names)
            printLine(stdout, name);
        return 0;
    }
    DeviceModel model;
    if (!LoadSimModel(catalogue, options.modelName, &model, &error)) {
        printLine(stderr, u"quillon-sim: "_s + error);
        return 1;
    }

    SimApp sim(model, options);
    sim.setLog([](const QString &line) { printLine(stdout, line); });
    if (!sim.start(&error)) {
        printLine(stderr, u"quillon-sim: "_s + error);
        return 1;
    }
    // Printed only after start succeeds, so the sizes come from the live device state.
    const SimState &s = sim.device().state();
    printLine(stdout,
        u"quillon-sim: %1 (factory name %2), %3 inputs, %4 outputs, %5 audio outputs"_s
            .arg(model.model, s.factoryName)
            .arg(s.inputs)
            .arg(s.outputs)
            .arg(s.audioOutputs));
    // Ports are read back from the running simulator rather than taken from the options.
    if (options.tcp.enabled)
        printLine(stdout, u"tcp %1:%2"_s.arg(options.tcp.address.toString()).arg(sim.tcpPort()));
    if (options.udp.enabled)
        printLine(stdout, u"udp %1:%2"_s.arg(options.udp.address.toString()).arg(sim.udpPort()));
    if (options.pty)
        printLine(stdout,
            u"pty %1"_s.arg(sim.ptyPath())
                + (options.ptyLink.isEmpty() ? QString() : u" (link %1)"_s.arg(options.ptyLink)));
    if (options.configUdp.enabled)
        printLine(
            stdout, u"config-udp %1:%2"_s.arg(options.configUdp.address.toString()).arg(sim.configPort()));
    if (options.control.enabled)
        printLine(stdout, u"control %1:%2"_s.arg(options.control.address.toString()).arg(sim.controlPort()));

    // Queued, so quitting waits until the code that emitted quitRequested has returned to the
    // event loop.
    QObject::connect(&sim, &SimApp::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    // Front panel on standard input; end of input leaves the simulator running.
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    // The notifier exists in every case but watches standard input only when the options ask for
    // it.
    stdinNotifier.setEnabled(options.readStdin);
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &sim, [&] {
        char buffer[1024];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero means end of input and a negative value means a read error. Disabling the notifier
        // stops it from firing again on that descriptor, while the other links keep serving.
        if (n <= 0) {
            stdinNotifier.setEnabled(false);
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        // Only complete lines reach the panel; a trailing partial line waits in pending for the
        // next read. Example: reading "a\nb" runs "a" and keeps "b".
        while ((end = pending.indexOf('\n')) >= 0) {
            // Trimming also strips the carriage return from lines that end in CR LF.
            const QString line = QString::fromLocal8Bit(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            const SimFrontPanel::Result result = sim.panel(line);
            // A message is printed with a newline added when it lacks one. Only when there is no
            // message are the unsolicited replies shown, joined by " | ".
            if (!result.message.isEmpty())
                std::fputs(result.message.endsWith(u'\n')
                        ? result.message.toLocal8Bit().constData()
                        : (result.message + u'\n').toLocal8Bit().constData(),
                    stdout);
            else if (!result.unsolicited.isEmpty())
                printLine(stdout, u"sent: "_s + result.unsolicited.join(u" | "_s));
            std::fflush(stdout);
        }
    });
    // The event loop runs until quit, which a quitRequested signal triggers.
    return app.exec();
}
