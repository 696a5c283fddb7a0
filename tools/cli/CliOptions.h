#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qk {

// The command line of quillon-cli: a command and its options.
struct CliOptions
{
    QString command; // models, devices, state, route, send, watch, settings, system, input, output, edid, mv,
                     // walls, wall-upload, relay, rs232, preset, name, log, lock, unlock, locks, undo
    bool help = false; // --help: print the command's help and stop
    bool version = false; // --version (as the first argument): print the version and stop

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

    // system: each empty when not given
    QString ir; // "on" or "off"
    QString panelLock; // "on" or "off"
    QString reserve; // off, backup:N or pairs:N[,N...]
    bool restart = false;
    bool factoryReset = false;
    bool yes = false; // --yes: the restart, factory reset or preset overwrite is meant

    // input N, output N: the port and the codes to apply (empty: not given)
    int port = 0;
    QString audio;
    QString resolution;
    int userResoH = 0; // --user-resolution WxH; 0: not given
    int userResoV = 0;
    QString mode;
    QString noSignal;
    QString rotation;
    QString pattern;

    int routeInput = 0; // route IN OUT[,OUT...]: the first pair
    QList<int> routeOutputs;
    QMap<int, int> routes; // route: every pair, output -> input
    bool force = false; // route, preset recall --force: past locked outputs
    int lockOutput = 0; // lock N, unlock N
    QString commandText; // send: commands separated by "|"
    QString exportPath; // walls --export FILE
    QString wallFile; // wall-upload FILE

    QString edidAction; // edid: decode, read, write or mode
    int edidNumber = 0; // edid read: the output; write, mode: the input
    QString edidFile; // edid decode, read, write
    QString edidCode; // edid mode: the code to set; empty: print the mode
    // mv M: the multiviewer and what to change; -1 = leave as it is.
    struct Mv
    {
        int number = 0;
        int enable = -1; // --on 1, --off 0
        QString layout; // full, pip, quad, big3
        QString audio;
        int window = 0;
        int input = 0;
        QStringList view; // X, Y, LX, LY as typed
        QStringList crop; // CX, CY, CLX, CLY as typed
        bool noCrop = false;
        QString layer; // top, bottom
        int show = -1;
    } mv;

    QString discoveryTarget; // discover, ip: --target ADDR[:PORT] (empty: the settings)
    int localPort = -1; // --local-port (-1: the settings)
    bool serialProbe = false; // discover --serial
    QString ipAction; // ip: get or set
    QString mac; // ip: the module's MAC
    bool dhcp = false; // ip set --dhcp
    QString address; // ip set --address, --mask, --gateway
    QString mask;
    QString gateway;
    QString credentialsFile; // discover, ip, credentials set: two lines, the module's user name and password
    QString credentialsAction; // credentials: set or check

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

    QString nameTarget; // device, internal, input, output
    int nameNumber = 0; // input, output: the number
    QString nameText;

    // log: which lines (empty or invalid: all)
    int logOutput = 0;
    QDateTime logSince;
    QDateTime logUntil;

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
    kExitWallsRefused = 5, // wall-upload: the device did not take every wall
    kExitNotApplied = 5, // ip set: the module did not take the values
    kExitNoSecretStore = 3, // credentials set: no secret store answered, nothing was kept
    kExitNotTaken = 5, // route, undo: the device did not take every route
    kExitLocked = 6, // route, preset recall: a locked output without --force
    kExitUndoRefused = 7, // undo: the outputs were switched since, or nothing to undo
};

// Parses the arguments (program name first). On a usage error returns false with a one-line
// message.
bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error);
// The help of a command, or of the client when command is empty.
QString CliHelpText(const QString &command);

} // namespace qk
