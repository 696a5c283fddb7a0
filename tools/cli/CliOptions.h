#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

// The command line of quillon-cli: a command and its options.
struct CliOptions
{
    QString command; // models, devices, state, route, send, watch, settings
    bool help = false; // --help: print the command's help and stop

    QString settingsFile; // --settings: the settings file instead of the user's own
    QString logPath; // --log: the exchange log
    int timeoutSeconds = 10;

    QString deviceKey; // --device: a known device by its key
    QString modelName; // --model: the model of a device not known yet
    QString connection; // --connect: "tcp ADDRESS [PORT]" or "com PORT [SPEED]"

    bool json = false; // state, route: print JSON
    int waitMs = 1000; // send: how long replies are collected
    bool allReplies = false; // watch: also the answers to the poll's queries
    int settingsInput = 1; // settings: the input and output read
    int settingsOutput = 1;
    bool settingsAll = false; // settings: every input and output in turn

    int routeInput = 0; // route IN OUT[,OUT...]
    QList<int> routeOutputs;
    QString commandText; // send: commands separated by "|"

    QString discoveryTarget; // discover, ip: --target ADDR[:PORT] (empty: the settings)
    int localPort = -1; // --local-port (-1: the settings)
    bool serialProbe = false; // discover --serial
    QString ipAction; // ip: get or set
    QString mac; // ip: the module's MAC
    bool dhcp = false; // ip set --dhcp
    QString address; // ip set --address, --mask, --gateway
    QString mask;
    QString gateway;
    QString credentialsFile; // discover, ip: two lines, the module's user name and password

    // The command talks to a device.
    bool needsDevice() const;
};

// Exit codes of the client.
enum CliExit {
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 2,
    kExitNoLink = 3,
    kExitWrongModel = 4,
    kExitNotApplied = 5, // ip set: the module did not take the values
};

// Parses the arguments (program name first). On a usage error returns false with a one-line
// message.
bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error);
// The help of a command, or of the client when command is empty.
QString CliHelpText(const QString &command);

} // namespace qk
