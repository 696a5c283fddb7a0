#include <QApplication>
#include <QLabel>

#include <cstdio>

#include "Version.h"
#include "app/CommandLine.h"

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // The command line is read before any window system is touched, so --help and
    // --version work on a machine without a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const qk::CommandLine commandLine = qk::ParseCommandLine(arguments);
    const QString program = u"quillon-kestrelix"_s;
    for (const QString &warning : commandLine.warnings)
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(warning));
    if (commandLine.showHelp) {
        std::fputs(qPrintable(qk::CommandLineUsage(program)), stdout);
        return 0;
    }
    if (commandLine.showVersion) {
        std::printf("%s %d.%d.%d\n", qPrintable(QString::fromUtf16(qk::kProductName)), qk::kVersionMajor,
                    qk::kVersionMinor, qk::kVersionRevision);
        return 0;
    }

    QApplication app(argc, argv);
    QLabel label(qk::MainWindowTitle(commandLine));
    label.setObjectName(u"frmMAIN_MDI"_s);
    label.resize(400, 200);
    label.show();
    return app.exec();
}
