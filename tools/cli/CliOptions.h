#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

// The command line of quillon-cli: a command and its options.
struct CliOptions
{
    QString command; // models, devices, state, route, send, watch, settings, relay, rs232, preset, name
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

    int relayNumber = 0; // relay [N [on|off]]: 0 = every relay
    int relaySwitch = -1; // 1 close, 0 open, -1 only print

    QString rs232Text; // rs232 TEXT: the data line, escapes as typed
    QString rs232Port; // --port: a port code of the model; empty = its first port
    QString rs232Speed; // --speed: empty = the port's default speed
    bool rs232Cr = false;
    bool rs232Lf = false;

    QString presetAction; // list, recall, save, name, show
    int presetNumber = 0;
    QString presetText; // name: the name
    bool presetShown = false; // show: on or off
    bool yes = false; // --yes: confirms an overwrite

    QString nameTarget; // device, internal, input, output
    int nameNumber = 0; // input, output: the number
    QString nameText;

    // The command needs an answering device (else it only reads and writes the device's file).
    bool needsLink() const;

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
};

// Parses the arguments (program name first). On a usage error returns false with a one-line
// message.
bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error);
// The help of a command, or of the client when command is empty.
QString CliHelpText(const QString &command);

} // namespace qk
