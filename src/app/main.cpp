// quillon-kestrelix: controls a Quillon matrix switcher.

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "Version.h"
#include "app/AppRunner.h"
#include "app/ShowWindows.h"
#include "session/CommandLine.h"

using namespace Qt::StringLiterals;

namespace {

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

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
    const QString windows = qk::ShowWindowNames().join(u", "_s);
    if (commandLine.showHelp) {
        std::fputs(qPrintable(qk::CommandLineUsage(program)), stdout);
        std::printf("\nWindows for --show: %s\n", qPrintable(windows));
        return 0;
    }
    if (!commandLine.showWindow.isEmpty()) {
        if (!qk::FindShowWindow(commandLine.showWindow)) {
            std::fprintf(stderr, "%s: unknown window \"%s\" for --show; the windows are: %s\n",
                qPrintable(program), qPrintable(commandLine.showWindow), qPrintable(windows));
            return 2;
        }
        if (commandLine.screenshotPath.isEmpty()) {
            std::fprintf(stderr, "%s: --show needs --screenshot FILE\n", qPrintable(program));
            return 2;
        }
    }
    if (commandLine.showVersion) {
        std::printf("%s %d.%d.%d\n", qPrintable(QString::fromUtf16(qk::kProductName)), qk::kVersionMajor,
            qk::kVersionMinor, qk::kVersionRevision);
        return 0;
    }
    // Writing the template and taking a screenshot show nothing on a screen: without a
    // display they run on the offscreen platform.
    if ((commandLine.writeLanguageTemplate || !commandLine.screenshotPath.isEmpty()) && !haveDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"quillon-kestrelix"_s);
    // Ties the windows to the menu entry (and its icon) on Wayland.
    QGuiApplication::setDesktopFileName(u"org.quillon.Kestrelix"_s);
    QApplication::setApplicationVersion(
        u"%1.%2.%3"_s.arg(qk::kVersionMajor).arg(qk::kVersionMinor).arg(qk::kVersionRevision));

    qk::AppRunner runner(commandLine);
    if (commandLine.writeLanguageTemplate)
        return runner.writeLanguageTemplate();
    return runner.run();
}
