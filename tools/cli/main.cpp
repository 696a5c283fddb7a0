// quillon-cli: the switcher's control from the command line, on the application's own core.

#include "CliCommands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>

namespace {

void onStopSignal(int)
{
    qk::CliCommands::requestStop();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillon-cli"));
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    QTextStream out(stdout);
    QTextStream err(stderr);
    qk::CliCommands commands(out, err);
    return commands.run(QCoreApplication::arguments());
}
