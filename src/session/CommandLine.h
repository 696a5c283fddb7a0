#pragma once

// The program's command line. Options are written "/" + letter, and for options
// with a value ":" + value, one option per argument, so a value may contain "/"
// (as every path does). The same options have Linux spellings (--lang CODE ...).

#include <QString>
#include <QStringList>

namespace qk {

struct CommandLine
{
    QString LanguageOverride; // /l:CODE, --lang CODE
    QString TitleOverride; // /t:TEXT, --title TEXT
    QString SettingsFileName; // /i:PATH, --settings PATH
    QString ExchangeLogPath; // /p:PATH, --log PATH
    int AdminMode = 1; // /u, --user: 0 = end-user mode
    bool ServiceMode = false; // /m, --service

    bool showHelp = false; // --help, -h
    bool showVersion = false; // --version
    bool writeLanguageTemplate = false; // --write-language-template
    QString screenshotPath; // --screenshot FILE
    QString showWindow; // --show WINDOW: the window pictured instead of the main window

    // One line per malformed argument, for standard error.
    QStringList warnings;
};

// Reads the arguments (without the program name). Unknown options are ignored;
// a malformed one is skipped with a warning. A later occurrence of an option
// overwrites an earlier one.
CommandLine ParseCommandLine(const QStringList &arguments);

// The usage text printed by --help.
QString CommandLineUsage(const QString &programName);

// The window title: the /t text when given, else the product name and its version.
QString MainWindowTitle(const CommandLine &commandLine);

} // namespace qk
