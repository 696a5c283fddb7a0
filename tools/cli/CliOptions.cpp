/*
 * Turns the command line into a CliOptions and builds the help text, both from the same tables.
 * kCommands names each command with its arguments and summary, and optionsOf gives the options
 * each command accepts. ParseCliOptions finds the command word first, using takesValue to step
 * over the values of options placed before it. It then registers that command's options with
 * QCommandLineParser, so an option only another command owns is a parse error. Last it reads the
 * common and device options and checks each command's values and positional arguments, stopping at
 * the first problem with a message in error.
 */
#include "CliOptions.h"

#include <QCommandLineParser>

#include <tuple>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// One row per command. arguments is appended to the usage line as it stands, so it starts with a
// blank whenever it is not empty.
struct CommandSpec
{
    const char16_t *name;
    const char16_t *arguments;
    const char16_t *summary;
};

// The set of known commands: findCommand accepts only these names, and the general help lists them
// in this order.
const CommandSpec kCommands[] = {
    { u"models", u"", u"List the models of the catalogue with their sizes." },
    { u"devices", u"", u"List the known devices with their connection strings." },
    { u"state", u"", u"Read the device's whole state once and print it." },
    { u"route", u" IN OUT[,OUT...] [IN OUT[,OUT...]...] [--force]",
        u"Switch inputs to outputs (one command per input) and print the routing the device reports. "
        u"Locked outputs are refused unless --force is given; the switch is logged." },
    { u"lock", u" N", u"Lock output N of the device: routing refuses it (kept in the device's file)." },
    { u"unlock", u" N", u"Unlock output N of the device." },
    { u"locks", u"", u"Print the locked outputs of the device." },
    { u"undo", u"",
        u"Revert the newest switch made by the client or the application on the device and not "
        u"undone yet (from the switching log), unless its outputs were switched since." },
    { u"send", u" \"COMMAND[|COMMAND...]\"", u"Send commands as they are and print the replies." },
    { u"watch", u"", u"Read the state, then print replies and state changes until interrupted." },
    { u"settings", u"",
        u"Read the device's settings (version, serial number, an input's and an output's settings, "
        u"input reserve, infrared, panel lock) as the settings dialog does, and print them." },
    { u"system", u"",
        u"Set the infrared remote, the panel lock or the input reserve, or restart or reset the "
        u"device, as the settings dialog's common page does, and print what the device reports." },
    { u"input", u" N",
        u"Set input N's audio source as the settings dialog's inputs page does, and print what the "
        u"device reports." },
    { u"output", u" N",
        u"Set output N's resolution, user resolution, mode, no-signal picture, rotation or test "
        u"pattern as the settings dialog's outputs page does, and print what the device reports." },
    { u"edid", u" decode FILE | read OUT FILE | write IN FILE | mode IN [CODE]",
        u"EDID: decode a file (no device needed), read the EDID of the display on an output into "
        u"a file, write a file to an input in 16 acknowledged parts (input 0: every input, on "
        u"models without an input choice), or print or set an input's EDID mode." },
    { u"mv",
        u" M [--on|--off] [--layout full|pip|quad|big3] [--audio CODE] [--window W [--input I] "
        u"[--view X,Y,LX,LY] [--crop CX,CY,CLX,CLY|--no-crop] [--layer top|bottom] [--show on|off]]",
        u"Change multiviewer M as its editor does, upload the changes, read it back and print it." },
    { u"walls", u"", u"Read the video walls as the wall editor does and print them." },
    { u"wall-upload", u" FILE",
        u"Upload the video walls of FILE (as walls --export writes it) as the wall editor does, "
        u"then read them back and report those the device did not take." },
    { u"discover", u"",
        u"Search the network for devices once and print each one's IP, MAC, factory name, model, "
        u"version and whether it is known." },
    { u"add", u" ADDRESS[:PORT]",
        u"Find the network module at ADDRESS, read the device over TCP and keep it as a known device." },
    { u"ip", u" get MAC | set MAC (--dhcp | --address A --mask M --gateway G)",
        u"Read or change a device's IP parameters through its network module, by MAC address." },
    { u"credentials", u" set --credentials-file PATH | check",
        u"Keep the network modules' user name and password (the file's two lines) in the desktop's "
        u"secret store, or say whether such credentials are kept. The values are never printed." },
    { u"relay", u" [N [on|off]]",
        u"Print the relay contacts, or close or open relay N and print them again." },
    { u"rs232", u" TEXT",
        u"Send a line out of the device's serial ports (escapes \\xFF \\n \\r \\\\) and print the bytes "
        u"sent." },
    { u"preset", u" list | recall N | save N | name N TEXT | show N on|off",
        u"List, recall or overwrite presets; name them and show or hide them in the preset list "
        u"(names and flags go to the device's file)." },
    { u"name", u" device TEXT | internal TEXT | input N TEXT | output N TEXT",
        u"Set the device's user name or the name of an input or output (kept in the device's file), or "
        u"write the internal name to the device." },
    { u"log", u"", u"Print the switching log, oldest first: every routing change and who made it." },
};

const CommandSpec *findCommand(const QString &name)
{
    // A linear search by exact, case-sensitive name; nullptr for anything else.
    for (const CommandSpec &c : kCommands) {
        if (name == QStringView(c.name))
            return &c;
    }
    return nullptr;
}

struct OptionSpec
{
    const char16_t *name;
    const char16_t *valueName; // nullptr: a switch
    const char16_t *description;
};

// Offered to every command, ahead of the command's own options.
const OptionSpec kCommonOptions[] = {
    { u"settings", u"PATH",
        u"Settings file to use instead of the user's own (its device files lie beside it)." },
    { u"log", u"PATH", u"Append the exchange with the device to this log file." },
    { u"timeout", u"S", u"Give up after S seconds without the answer awaited (default 10)." },
    { u"help", nullptr, u"Show this help." },
};

// Added only for the commands that pass the early returns in optionsOf.
const OptionSpec kDeviceOptions[] = {
    { u"device", u"KEY", u"A known device, by its key (MAC address, or serial port as 001..255)." },
    { u"model", u"NAME", u"The model of a device that is not known yet (use with --connect)." },
    { u"connect", u"TEXT", u"Connection: \"tcp ADDRESS [PORT]\" or \"com PORT [SPEED]\"." },
};

// Builds the option list of one command. The list serves both the parser and the help, so an
// option is accepted exactly when it is listed here for that command. Some names change meaning by
// command: --input picks the input for settings but the window's input for mv, and --all reads
// every port for settings but shows poll answers for watch.
QList<OptionSpec> optionsOf(const QString &command)
{
    QList<OptionSpec> list(std::begin(kCommonOptions), std::end(kCommonOptions));
    // models and devices take only the common options; add, credentials, discover, ip and log add
    // their own, take no device options and return early.
    if (command == u"models"_s || command == u"devices"_s)
        return list;
    if (command == u"add"_s) {
        list.append(
            { u"local-port", u"P", u"Local UDP port the module's reply comes back to (default 1901)." });
        return list;
    }
    if (command == u"credentials"_s) {
        list.append({ u"credentials-file", u"PATH",
            u"set: the module's user name and password, one a line (1..5 printable ASCII characters "
            u"each)." });
        return list;
    }
    if (command == u"discover"_s || command == u"ip"_s) {
        list.append({ u"target", u"ADDR[:PORT]",
            u"Where the query goes: a broadcast address or one module's address (default: the "
            u"settings, 255.255.255.255:1901)." });
        list.append({ u"local-port", u"P", u"Local UDP port the replies come back to (default 1901)." });
        list.append({ u"credentials-file", u"PATH",
            u"The module's user name and password, one a line (default: the kept or factory values)." });
        list.append({ u"json", nullptr, u"Print JSON instead of text." });
        if (command == u"discover"_s)
            list.append({ u"serial", nullptr, u"Also probe the serial port of the settings." });
        if (command == u"ip"_s) {
            list.append({ u"dhcp", nullptr, u"set: the module takes its parameters from DHCP." });
            list.append({ u"address", u"A", u"set: the static IP address." });
            list.append({ u"mask", u"M", u"set: the subnet mask." });
            list.append({ u"gateway", u"G", u"set: the gateway (0.0.0.0: none)." });
        }
        return list;
    }
    if (command == u"log"_s) {
        list.append({ u"device", u"KEY", u"Only the lines of this device, by its key." });
        list.append({ u"output", u"N", u"Only the lines of output N." });
        list.append({ u"since", u"DATE",
            u"Only lines from DATE on: YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS], local time unless it ends in Z "
            u"or an offset." });
        list.append({ u"until", u"DATE", u"Only lines up to DATE (a date alone: to the end of that day)." });
        list.append({ u"json", nullptr, u"Print the lines as one JSON array." });
        return list;
    }
    // From here on every remaining command also takes --device, --model and --connect.
    list += QList<OptionSpec>(std::begin(kDeviceOptions), std::end(kDeviceOptions));
    if (command == u"state"_s || command == u"route"_s || command == u"settings"_s || command == u"edid"_s
        || command == u"mv"_s || command == u"walls"_s)
        list.append({ u"json", nullptr, u"Print JSON instead of text." });
    if (command == u"walls"_s)
        list.append({ u"export", u"FILE", u"Also write the walls to FILE, for wall-upload." });
    if (command == u"mv"_s) {
        list.append({ u"on", nullptr, u"Switch the multiviewer on." });
        list.append({ u"off", nullptr, u"Switch the multiviewer off." });
        list.append({ u"layout", u"NAME", u"Lay the windows out: full, pip, quad or big3." });
        list.append({ u"audio", u"CODE", u"The audio source, a code of the model's list (e.g. WIN1)." });
        list.append({ u"window", u"W", u"The window 1..4 the options below change." });
        list.append({ u"input", u"I", u"Route input I to the window's output." });
        list.append({ u"view", u"X,Y,LX,LY", u"Position and size in output pixels (clamped)." });
        list.append({ u"crop", u"CX,CY,CLX,CLY", u"Crop in percent (clamped)." });
        list.append({ u"no-crop", nullptr, u"Show the whole source picture." });
        list.append({ u"layer", u"top|bottom", u"Put the window on top of or below the others." });
        list.append({ u"show", u"on|off", u"Show or hide the window." });
    }
    if (command == u"settings"_s) {
        list.append({ u"input", u"N", u"The input whose settings are read (default 1)." });
        list.append({ u"output", u"N", u"The output whose settings are read (default 1)." });
        list.append({ u"all", nullptr, u"Read the settings of every input and output in turn." });
    }
    if (command == u"route"_s)
        list.append({ u"force", nullptr, u"Switch locked outputs too (logged as forced)." });
    if (command == u"system"_s) {
        list.append({ u"ir", u"on|off", u"Allow the infrared remote, or not." });
        list.append({ u"panel-lock", u"on|off", u"Lock the front panel's buttons, or free them." });
        list.append({ u"reserve", u"MODE",
            u"Input reserve: off, backup:N (input N backs up all others) or pairs:N[,N...] (the pairs "
            u"named by their first, odd input are bound)." });
        list.append({ u"restart", nullptr, u"Restart the device (needs --yes)." });
        list.append({ u"factory-reset", nullptr, u"Load the factory settings and restart (needs --yes)." });
        list.append({ u"yes", nullptr, u"Confirm --restart or --factory-reset." });
    }
    if (command == u"input"_s)
        list.append({ u"audio", u"CODE", u"The input's audio source, by a code of the model's list." });
    if (command == u"output"_s) {
        list.append({ u"resolution", u"CODE", u"The output resolution (USER: the user resolution)." });
        list.append({ u"user-resolution", u"WxH",
            u"Load the user resolution, W and H 480..4096; with --resolution USER also apply it." });
        list.append({ u"mode", u"CODE", u"The output mode." });
        list.append({ u"no-signal", u"CODE", u"What the output shows without a signal." });
        list.append({ u"rotation", u"CODE", u"The output's rotation." });
        list.append({ u"pattern", u"CODE", u"The test pattern." });
    }
    if (command == u"send"_s)
        list.append({ u"wait", u"MS", u"Collect replies for MS milliseconds (default 1000)." });
    if (command == u"watch"_s)
        list.append({ u"all", nullptr, u"Also print the answers to the poll's own queries." });
    if (command == u"rs232"_s) {
        list.append({ u"port", u"P", u"The serial port, by its code in the catalogue (default the first)." });
        list.append({ u"speed", u"BAUD", u"The speed, one of the port's (default the port's default)." });
        list.append({ u"cr", nullptr, u"Append a carriage return." });
        list.append({ u"lf", nullptr, u"Append a line feed." });
    }
    if (command == u"preset"_s) {
        list.append({ u"yes", nullptr, u"Confirm that save overwrites the preset on the device." });
        list.append({ u"force", nullptr,
            u"Recall even when the device has locked outputs (the device applies a preset whole)." });
    }
    return list;
}

// Each line is "  --name VALUE" padded to 20 characters, then the description; a longer left part
// pushes the description further right.
QString optionsHelp(const QList<OptionSpec> &options)
{
    QString text;
    for (const OptionSpec &o : options) {
        QString left = u"  --"_s + QString::fromUtf16(o.name);
        if (o.valueName)
            left += u' ' + QString::fromUtf16(o.valueName);
        text += left.leftJustified(20) + u' ' + QString::fromUtf16(o.description) + u'\n';
    }
    return text;
}

// An option that is followed by a value, of any command.
bool takesValue(const QString &name)
{
    // Must name every option that has a value name in optionsOf. The pre-scan uses this list
    // before the command is known, and an option missing here would have its value taken as the
    // command.
    static const QStringList names { u"settings"_s, u"log"_s, u"timeout"_s, u"device"_s, u"model"_s,
        u"connect"_s, u"wait"_s, u"input"_s, u"output"_s, u"ir"_s, u"panel-lock"_s, u"reserve"_s, u"audio"_s,
        u"resolution"_s, u"user-resolution"_s, u"mode"_s, u"no-signal"_s, u"rotation"_s, u"pattern"_s,
        u"layout"_s, u"window"_s, u"view"_s, u"crop"_s, u"layer"_s, u"show"_s, u"export"_s, u"port"_s,
        u"speed"_s, u"target"_s, u"local-port"_s, u"address"_s, u"mask"_s, u"gateway"_s,
        u"credentials-file"_s, u"since"_s, u"until"_s };
    return names.contains(name);
}

// Accepts only a whole number within low..high, both ends included; value is written only on
// success.
bool toInt(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    value = v;
    return true;
}

// An unset option leaves value untouched and passes. A set one is trimmed and lowercased, so "ON"
// is accepted, while the error quotes the text as typed.
bool onOff(const QCommandLineParser &parser, const QString &name, QString &value, QString &error)
{
    if (!parser.isSet(name))
        return true;
    value = parser.value(name).trimmed().toLower();
    if (value == u"on"_s || value == u"off"_s)
        return true;
    error = u"--%1 wants on or off, not \"%2\""_s.arg(name, parser.value(name));
    return false;
}

bool parseSystem(const QCommandLineParser &parser, CliOptions &options, QString &error)
{
    if (!onOff(parser, u"ir"_s, options.ir, error)
        || !onOff(parser, u"panel-lock"_s, options.panelLock, error))
        return false;
    // reserve is only lowercased here; its form is checked by reserveOf once the device and its
    // model are known.
    options.reserve = parser.value(u"reserve"_s).trimmed().toLower();
    options.restart = parser.isSet(u"restart"_s);
    options.factoryReset = parser.isSet(u"factory-reset"_s);
    options.yes = parser.isSet(u"yes"_s);
    // True when any of the three values was given; restart and reset may not be combined with any
    // of them.
    const bool settings = !options.ir.isEmpty() || !options.panelLock.isEmpty() || !options.reserve.isEmpty();
    // The checks run in this order, so "--restart --factory-reset" reports the conflict before a
    // missing --yes.
    if (options.restart && options.factoryReset) {
        error = u"--restart and --factory-reset exclude each other"_s;
        return false;
    }
    if ((options.restart || options.factoryReset) && settings) {
        error = u"--restart and --factory-reset stand alone: set the other values first"_s;
        return false;
    }
    if ((options.restart || options.factoryReset) && !options.yes) {
        error = u"%1 needs --yes"_s.arg(options.restart ? u"--restart"_s : u"--factory-reset"_s);
        return false;
    }
    return true;
}

bool parseOutput(const QCommandLineParser &parser, CliOptions &options, QString &error)
{
    // The codes are trimmed but keep their case, since they are matched against the model's lists
    // later.
    options.resolution = parser.value(u"resolution"_s).trimmed();
    options.mode = parser.value(u"mode"_s).trimmed();
    options.noSignal = parser.value(u"no-signal"_s).trimmed();
    options.rotation = parser.value(u"rotation"_s).trimmed();
    options.pattern = parser.value(u"pattern"_s).trimmed();
    if (!parser.isSet(u"user-resolution"_s))
        return true;
    const QString text = parser.value(u"user-resolution"_s).trimmed();
    // The text is lowercased before the split, so "1920X1080" is accepted too. "1920x1080" gives
    // 1920 and 1080, both within 480..4096, while "1920x1080x2" has three parts and is refused.
    const QStringList parts = text.toLower().split(u'x');
    const int low = 480, high = 4096;
    if (parts.size() != 2 || !toInt(parts.at(0), low, high, options.userResoH)
        || !toInt(parts.at(1), low, high, options.userResoV)) {
        error = u"--user-resolution wants WxH with W and H 480..4096, not \"%1\""_s.arg(text);
        return false;
    }
    return true;
}

// edid decode FILE | read OUT FILE | write IN FILE | mode IN [CODE]
bool parseEdidArguments(const QStringList &positional, CliOptions &options, QString &error)
{
    // value(0) gives an empty action when there are no arguments; it matches no form and ends in
    // the error below.
    const QString action = positional.value(0);
    options.edidAction = action;
    const qsizetype n = positional.size();
    if (action == u"decode"_s && n == 2) {
        options.edidFile = positional.at(1);
        return true;
    }
    if ((action == u"read"_s || action == u"write"_s) && n == 3) {
        // read names an output and needs at least 1; write names an input and also allows 0, for
        // every input, which run checks against the model.
        const int low = action == u"read"_s ? 1 : 0;
        if (!toInt(positional.at(1), low, 999, options.edidNumber)) {
            error = u"not %1 number: \"%2\""_s.arg(
                action == u"read"_s ? u"an output"_s : u"an input"_s, positional.at(1));
            return false;
        }
        options.edidFile = positional.at(2);
        return true;
    }
    if (action == u"mode"_s && (n == 2 || n == 3)) {
        if (!toInt(positional.at(1), 1, 999, options.edidNumber)) {
            error = u"not an input number: \"%1\""_s.arg(positional.at(1));
            return false;
        }
        // Without a third argument edidCode stays empty and the mode is only read; with one, the
        // mode is set.
        options.edidCode = positional.value(2).trimmed();
        return true;
    }
    error = u"edid wants decode FILE, read OUT FILE, write IN FILE or mode IN [CODE]"_s;
    return false;
}

// Four comma-separated numbers, as typed.
bool fourNumbers(const QString &text, QStringList &numbers)
{
    // The parts are trimmed in place and kept as text, and each must parse as a number, decimals
    // included. "10, 20,30,40" gives 10, 20, 30 and 40; "10,20,30" is refused.
    numbers = text.split(u',');
    if (numbers.size() != 4)
        return false;
    for (QString &n : numbers) {
        n = n.trimmed();
        bool ok = false;
        n.toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// A template, so it can take the has and value lambdas of ParseCliOptions, which look options up
// by a char16_t name.
template<typename Has, typename Value>
bool parseMvOptions(const Has &has, const Value &value, CliOptions::Mv &mv, QString &error)
{
    if (has(u"on") && has(u"off")) {
        error = u"--on and --off exclude each other"_s;
        return false;
    }
    // enable is changed only when --on or --off is given: 1 for on, 0 for off.
    if (has(u"on") || has(u"off"))
        mv.enable = has(u"on") ? 1 : 0;
    static const QStringList layouts { u"full"_s, u"pip"_s, u"quad"_s, u"big3"_s };
    if (has(u"layout")) {
        mv.layout = value(u"layout").trimmed().toLower();
        if (!layouts.contains(mv.layout)) {
            error = u"--layout wants full, pip, quad or big3, not \"%1\""_s.arg(value(u"layout"));
            return false;
        }
    }
    // audio is read even when unset, giving an empty string; only a given --audio must be one
    // non-empty code without "|".
    mv.audio = value(u"audio").trimmed();
    if (has(u"audio") && (mv.audio.isEmpty() || mv.audio.contains(u'|'))) {
        error = u"--audio wants one audio source code, not \"%1\""_s.arg(value(u"audio"));
        return false;
    }
    // Each of these options needs --window. Since --window accepts only 1..4, a window still at 0
    // here means it was not given.
    const bool windowOption
        = has(u"input") || has(u"view") || has(u"crop") || has(u"no-crop") || has(u"layer") || has(u"show");
    if (has(u"window") && !toInt(value(u"window"), 1, 4, mv.window)) {
        error = u"--window wants a window 1..4, not \"%1\""_s.arg(value(u"window"));
        return false;
    }
    if (windowOption && mv.window == 0) {
        error = u"--input, --view, --crop, --no-crop, --layer and --show need --window"_s;
        return false;
    }
    if (has(u"input") && !toInt(value(u"input"), 1, 999, mv.input)) {
        error = u"--input wants an input number, not \"%1\""_s.arg(value(u"input"));
        return false;
    }
    if (has(u"view") && !fourNumbers(value(u"view"), mv.view)) {
        error = u"--view wants four numbers X,Y,LX,LY, not \"%1\""_s.arg(value(u"view"));
        return false;
    }
    if (has(u"crop") && has(u"no-crop")) {
        error = u"--crop and --no-crop exclude each other"_s;
        return false;
    }
    if (has(u"crop") && !fourNumbers(value(u"crop"), mv.crop)) {
        error = u"--crop wants four numbers CX,CY,CLX,CLY, not \"%1\""_s.arg(value(u"crop"));
        return false;
    }
    // The check above keeps --crop and --no-crop apart, so at most one of crop and noCrop is
    // filled.
    mv.noCrop = has(u"no-crop");
    if (has(u"layer")) {
        mv.layer = value(u"layer").trimmed().toLower();
        if (mv.layer != u"top"_s && mv.layer != u"bottom"_s) {
            error = u"--layer wants top or bottom, not \"%1\""_s.arg(value(u"layer"));
            return false;
        }
    }
    if (has(u"show")) {
        const QString show = value(u"show").trimmed().toLower();
        if (show != u"on"_s && show != u"off"_s) {
            error = u"--show wants on or off, not \"%1\""_s.arg(value(u"show"));
            return false;
        }
        // show is set to 1 or 0 only when --show is given.
        mv.show = show == u"on"_s ? 1 : 0;
    }
    return true;
}

// A time of the log's filter: an ISO date (its start, or with endOfDay its last millisecond) or
// date and time, with "T" or a blank between them.
bool parseLogTime(const QString &text, bool endOfDay, QDateTime &time)
{
    // A text of exactly ten characters is tried as a date alone; anything longer, or a
    // ten-character text that is not a valid date, goes on as a date and time.
    const QString t = text.trimmed();
    // QDate's ISO parsing would take the date of a date and time alone.
    const QDate date = t.size() == 10 ? QDate::fromString(t, Qt::ISODate) : QDate();
    if (date.isValid()) {
        // endOfDay gives the day's last millisecond, so --until with a date alone keeps the whole
        // day.
        time = endOfDay ? date.endOfDay() : date.startOfDay();
        return true;
    }
    QString iso = t;
    // A blank at position 10, between date and time, becomes the "T" that ISO parsing wants; a
    // trailing Z or offset is read by ISODateWithMs itself.
    if (iso.size() > 10 && iso.at(10) == u' ')
        iso[10] = u'T';
    time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return time.isValid();
}

} // namespace

// These commands work on one device: run selects a device for them, and the parser reads --device,
// --model and --connect only for them. edid decode works on a file and is left out.
bool CliOptions::needsDevice() const
{
    return command == u"state"_s || command == u"route"_s || command == u"send"_s || command == u"watch"_s
        || command == u"settings"_s || command == u"system"_s || command == u"input"_s
        || command == u"output"_s || (command == u"edid"_s && edidAction != u"decode"_s) || command == u"mv"_s
        || command == u"walls"_s || command == u"wall-upload"_s || command == u"relay"_s
        || command == u"rs232"_s || command == u"preset"_s || command == u"name"_s || command == u"lock"_s
        || command == u"unlock"_s || command == u"locks"_s || command == u"undo"_s;
}

// Preset recall and save, and naming the internal name, need a connection. The other preset and
// name actions, and the three lock commands, are handled without one.
bool CliOptions::needsLink() const
{
    if (command == u"preset"_s)
        return presetAction == u"recall"_s || presetAction == u"save"_s;
    if (command == u"name"_s)
        return nameTarget == u"internal"_s;
    if (command == u"lock"_s || command == u"unlock"_s || command == u"locks"_s)
        return false;
    return needsDevice();
}

QString CliHelpText(const QString &command)
{
    // An unknown or empty command gives the general help, with every command of kCommands and the
    // common options. A known one gives its usage line, summary and its own options.
    const CommandSpec *spec = findCommand(command);
    if (!spec) {
        QString text = u"Usage: quillon-cli COMMAND [options]\n"
                       "Controls a matrix switcher from the command line, with the application's "
                       "catalogue, settings and known devices.\n\nCommands:\n"_s;
        for (const CommandSpec &c : kCommands)
            text += (u"  "_s + QString::fromUtf16(c.name)).leftJustified(12) + u' '
                + QString::fromUtf16(c.summary) + u'\n';
        text += u"\nCommon options:\n"_s
            + optionsHelp(QList<OptionSpec>(std::begin(kCommonOptions), std::end(kCommonOptions)));
        text += u"\nWithout --device or --model the device used last in the application is used.\n"
                "Exit codes: 0 done, 2 bad usage, 3 no link or no answer, 4 wrong device model,\n"
                "5 walls the device did not take (wall-upload), the values the module did not take\n"
                "(ip set), or routes the device did not take (route, undo), 6 a locked output (route\n"
                "without --force), 7 nothing to undo or its outputs were switched since (undo).\n"
                "Run quillon-cli COMMAND --help for a command's options, quillon-cli --version for the\n"
                "version.\n"_s;
        return text;
    }
    return u"Usage: quillon-cli "_s + QString::fromUtf16(spec->name) + u" [options]"_s
        + QString::fromUtf16(spec->arguments) + u"\n"_s + QString::fromUtf16(spec->summary)
        + u"\n\nOptions:\n"_s + optionsHelp(optionsOf(command));
}

bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error)
{
    // Starts from defaults on each call, so nothing is left over from an earlier parse.
    options = CliOptions {};
    // The command is the first word that is neither an option nor an option's value, so the
    // common options may come before it too.
    qsizetype at = 1;
    // The pre-scan steps over options and their values up to the command. For "--timeout 5 route 2
    // 1" it moves from --timeout over 5 and stops at route. "--timeout=5" holds "=" and counts as
    // one word. --help and -h stop the scan and are taken as the command word below.
    while (at < arguments.size() && arguments.at(at).startsWith(u'-') && arguments.at(at) != u"--help"_s
        && arguments.at(at) != u"-h"_s) {
        const QString name = arguments.at(at).mid(arguments.at(at).startsWith(u"--"_s) ? 2 : 1);
        at += takesValue(name) && !name.contains(u'=') ? 2 : 1;
    }
    // --version counts only as the very first argument; anywhere else it goes to the parser.
    if (arguments.size() >= 2 && arguments.at(1) == u"--version"_s) {
        options.version = true;
        return true;
    }
    if (at >= arguments.size()) {
        error = u"no command given"_s;
        return false;
    }
    const QString first = arguments.at(at);
    // "help" as a word, --help or -h before any command gives the general help.
    if (first == u"--help"_s || first == u"-h"_s || first == u"help"_s) {
        options.help = true;
        return true;
    }
    if (!findCommand(first)) {
        error = u"unknown command: %1"_s.arg(first);
        return false;
    }
    options.command = first;

    QCommandLineParser parser;
    // Single-dash words are long options, so -timeout means --timeout.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionSpec &o : optionsOf(first)) {
        QCommandLineOption option(QString::fromUtf16(o.name), QString::fromUtf16(o.description));
        if (o.valueName)
            option.setValueName(QString::fromUtf16(o.valueName));
        parser.addOption(option);
    }
    QStringList rest = arguments;
    // Only the command word is removed. rest keeps the program name first, as parse expects,
    // followed by the options and positional arguments.
    rest.removeAt(at);
    if (!parser.parse(rest)) {
        error = parser.errorText();
        return false;
    }
    // --help after the command gives that command's help; options.command is already set for it.
    if (parser.isSet(u"help"_s)) {
        options.help = true;
        return true;
    }

    const QStringList positional = parser.positionalArguments();
    // edid's positional arguments are taken here; those of the other commands are checked further
    // down.
    if (first == u"edid"_s && !parseEdidArguments(positional, options, error))
        return false;

    // has and value look options up by name. value gives an empty string for an option not set,
    // which the plain assignments below rely on.
    auto has = [&parser](const char16_t *name) { return parser.isSet(QString::fromUtf16(name)); };
    auto value = [&parser](const char16_t *name) { return parser.value(QString::fromUtf16(name)); };
    options.settingsFile = value(u"settings");
    options.logPath = value(u"log");
    // Without --timeout, timeoutSeconds keeps its default; a given value must be 1..3600.
    if (has(u"timeout") && !toInt(value(u"timeout"), 1, 3600, options.timeoutSeconds)) {
        error = u"--timeout wants a number of seconds 1..3600, not \"%1\""_s.arg(value(u"timeout"));
        return false;
    }
    if (options.needsDevice()) {
        options.deviceKey = value(u"device").trimmed();
        options.modelName = value(u"model").trimmed();
        // simplified collapses runs of blanks, so the single-blank count below holds: "com 3" has
        // one blank and passes, "tcp" alone has none and is refused.
        options.connection = value(u"connect").simplified();
        if (!options.deviceKey.isEmpty() && !options.modelName.isEmpty()) {
            error = u"--device and --model exclude each other"_s;
            return false;
        }
        if (!options.modelName.isEmpty() && options.connection.isEmpty()) {
            error = u"--model needs --connect"_s;
            return false;
        }
        if (!options.connection.isEmpty()) {
            // The kind is compared in any case; only the kind and the presence of a second word
            // are checked here.
            const QString kind = options.connection.section(u' ', 0, 0).toLower();
            if ((kind != u"tcp"_s && kind != u"com"_s) || options.connection.count(u' ') < 1) {
                error = u"--connect wants \"tcp ADDRESS [PORT]\" or \"com PORT [SPEED]\", not \"%1\""_s.arg(
                    options.connection);
                return false;
            }
        }
    }
    // Only the commands that list --json read it here; discover, ip and log read it in their own
    // blocks.
    if (first == u"state"_s || first == u"route"_s || first == u"settings"_s || first == u"edid"_s
        || first == u"mv"_s || first == u"walls"_s)
        options.json = has(u"json");
    if (first == u"walls"_s)
        options.exportPath = value(u"export");
    if (first == u"settings"_s) {
        options.settingsAll = has(u"all");
        if (has(u"input") && !toInt(value(u"input"), 1, 999, options.settingsInput)) {
            error = u"--input wants an input number, not \"%1\""_s.arg(value(u"input"));
            return false;
        }
        if (has(u"output") && !toInt(value(u"output"), 1, 999, options.settingsOutput)) {
            error = u"--output wants an output number, not \"%1\""_s.arg(value(u"output"));
            return false;
        }
        // --all and a named port exclude each other.
        if (options.settingsAll && (has(u"input") || has(u"output"))) {
            error = u"--all reads every input and output: leave out --input and --output"_s;
            return false;
        }
    }
    if (first == u"system"_s && !parseSystem(parser, options, error))
        return false;
    if (first == u"output"_s && !parseOutput(parser, options, error))
        return false;
    if (first == u"input"_s)
        options.audio = value(u"audio").trimmed();
    if (first == u"watch"_s)
        options.allReplies = has(u"all");
    if (first == u"rs232"_s) {
        options.rs232Port = value(u"port").trimmed();
        options.rs232Speed = value(u"speed").trimmed();
        options.rs232Cr = has(u"cr");
        options.rs232Lf = has(u"lf");
    }
    if (first == u"preset"_s) {
        options.yes = has(u"yes");
        options.force = has(u"force");
    }
    // --wait is read for send only and takes 0..3600000 milliseconds.
    if (first == u"send"_s && has(u"wait") && !toInt(value(u"wait"), 0, 3600000, options.waitMs)) {
        error = u"--wait wants a number of milliseconds, not \"%1\""_s.arg(value(u"wait"));
        return false;
    }

    // log reads --device itself, since it is not a device command. since and until go through one
    // loop, and until uses endOfDay, so a date alone covers its whole day.
    if (first == u"log"_s) {
        options.deviceKey = value(u"device").trimmed();
        options.json = has(u"json");
        if (has(u"output") && !toInt(value(u"output"), 1, 999, options.logOutput)) {
            error = u"--output wants an output number, not \"%1\""_s.arg(value(u"output"));
            return false;
        }
        for (const auto &[name, time, endOfDay] : { std::tuple { u"since", &options.logSince, false },
                 std::tuple { u"until", &options.logUntil, true } }) {
            if (has(name) && !parseLogTime(value(name), endOfDay, *time)) {
                error = u"--%1 wants a date YYYY-MM-DD or a date and time YYYY-MM-DDTHH:MM[:SS], not \"%2\""_s
                            .arg(QString::fromUtf16(name), value(name));
                return false;
            }
        }
    }
    // edid returns here because parseEdidArguments has taken its positional arguments, and the
    // closing branch below would call them unexpected.
    if (first == u"edid"_s)
        return true;
    if (first == u"discover"_s || first == u"ip"_s) {
        options.discoveryTarget = value(u"target").trimmed();
        options.credentialsFile = value(u"credentials-file");
        options.json = has(u"json");
        // The whole range 0..65535 is accepted, 0 included.
        if (has(u"local-port") && !toInt(value(u"local-port"), 0, 65535, options.localPort)) {
            error = u"--local-port wants a port 0..65535, not \"%1\""_s.arg(value(u"local-port"));
            return false;
        }
    }
    if (first == u"discover"_s)
        options.serialProbe = has(u"serial");
    if (first == u"add"_s && has(u"local-port")
        && !toInt(value(u"local-port"), 0, 65535, options.localPort)) {
        error = u"--local-port wants a port 0..65535, not \"%1\""_s.arg(value(u"local-port"));
        return false;
    }
    if (first == u"route"_s) {
        options.force = has(u"force");
        // The arguments come in pairs: an input, then a comma-separated list of outputs.
        if (positional.isEmpty() || positional.size() % 2 != 0) {
            error
                = u"route wants an input and a list of outputs, e.g. route 2 1,3 (or several: route 2 1,3 4 2)"_s;
            return false;
        }
        // For "route 2 1,3 4 2", routes maps outputs 1 and 3 to input 2 and output 2 to input 4,
        // while routeInput and routeOutputs keep only the first pair: 2, and 1 and 3. An output
        // given twice with the same input passes; given with two different inputs it is refused.
        for (qsizetype k = 0; k < positional.size(); k += 2) {
            int input = 0;
            if (!toInt(positional.at(k), 1, 999, input)) {
                error = u"not an input number: \"%1\""_s.arg(positional.at(k));
                return false;
            }
            for (const QString &item : positional.at(k + 1).split(u',')) {
                int o = 0;
                if (!toInt(item.trimmed(), 1, 999, o)) {
                    error = u"not an output number: \"%1\""_s.arg(item);
                    return false;
                }
                if (options.routes.contains(o) && options.routes.value(o) != input) {
                    error = u"output %1 is given two inputs"_s.arg(o);
                    return false;
                }
                options.routes.insert(o, input);
                if (k == 0)
                    options.routeOutputs.append(o);
            }
            if (k == 0)
                options.routeInput = input;
        }
    } else if (first == u"lock"_s || first == u"unlock"_s) {
        // Exactly one output number, 1..999; whether the device has it is not checked here.
        if (positional.size() != 1 || !toInt(positional.at(0), 1, 999, options.lockOutput)) {
            error = u"%1 wants one output number, e.g. %1 2"_s.arg(first);
            return false;
        }
    } else if (first == u"send"_s) {
        if (positional.size() != 1 || positional.at(0).trimmed().isEmpty()) {
            error = u"send wants one argument: the commands, separated by \"|\""_s;
            return false;
        }
        options.commandText = positional.at(0);
        // "!" ends a command on the wire: inside one it would cut it in two.
        if (options.commandText.contains(u'!')) {
            error = u"a command cannot contain \"!\""_s;
            return false;
        }
    } else if (first == u"input"_s || first == u"output"_s) {
        // Exactly one port number, 1..999; checkChoices compares it with the device's counts.
        if (positional.size() != 1 || !toInt(positional.at(0), 1, 999, options.port)) {
            error = u"%1 wants one %1 number, e.g. %1 2"_s.arg(first);
            return false;
        }
    } else if (first == u"wall-upload"_s) {
        if (positional.size() != 1 || positional.at(0).isEmpty()) {
            error = u"wall-upload wants one argument: the file of walls"_s;
            return false;
        }
        options.wallFile = positional.at(0);
    } else if (first == u"mv"_s) {
        // The multiviewer number comes first, then its options are checked by parseMvOptions.
        if (positional.size() != 1 || !toInt(positional.at(0), 1, 999, options.mv.number)) {
            error = u"mv wants the number of a multiviewer, e.g. mv 2"_s;
            return false;
        }
        if (!parseMvOptions(has, value, options.mv, error))
            return false;
    } else if (first == u"add"_s) {
        if (positional.size() != 1) {
            error = u"add wants one address, e.g. add 192.168.0.247 or add 192.168.0.247:4001"_s;
            return false;
        }
        options.address = positional.at(0).trimmed();
    } else if (first == u"credentials"_s) {
        if (positional.size() != 1 || (positional.at(0) != u"set"_s && positional.at(0) != u"check"_s)) {
            error = u"credentials wants set or check"_s;
            return false;
        }
        options.credentialsAction = positional.at(0);
        options.credentialsFile = value(u"credentials-file");
        // The values themselves never come from the command line: it shows in the process list.
        if (options.credentialsAction == u"set"_s && options.credentialsFile.isEmpty()) {
            error = u"credentials set wants --credentials-file PATH (two lines: user name, password)"_s;
            return false;
        }
        if (options.credentialsAction == u"check"_s && has(u"credentials-file")) {
            error = u"credentials check takes no file"_s;
            return false;
        }
    } else if (first == u"ip"_s) {
        if (positional.size() != 2 || (positional.at(0) != u"get"_s && positional.at(0) != u"set"_s)) {
            error = u"ip wants get MAC or set MAC"_s;
            return false;
        }
        options.ipAction = positional.at(0);
        options.mac = positional.at(1);
        options.dhcp = has(u"dhcp");
        options.address = value(u"address");
        options.mask = value(u"mask");
        options.gateway = value(u"gateway");
        const bool anyStatic = has(u"address") || has(u"mask") || has(u"gateway");
        const bool allStatic = has(u"address") && has(u"mask") && has(u"gateway");
        // dhcp == anyStatic refuses both --dhcp with static values and neither of them; a partial
        // static set is refused too. For example, --dhcp alone passes, and so does all three
        // static values.
        if (options.ipAction == u"set"_s && (options.dhcp == anyStatic || (anyStatic && !allStatic))) {
            error = u"ip set wants --dhcp, or --address, --mask and --gateway"_s;
            return false;
        }
        if (options.ipAction == u"get"_s && (options.dhcp || anyStatic)) {
            error = u"ip get takes no values"_s;
            return false;
        }
    } else if (first == u"relay"_s) {
        // Up to two arguments: a relay number 1..100, then on or off. With no arguments
        // relayNumber is untouched.
        if (positional.size() > 2
            || (!positional.isEmpty() && !toInt(positional.at(0), 1, 100, options.relayNumber))) {
            error = u"relay wants nothing, a relay number, or a relay number and on or off"_s;
            return false;
        }
        if (positional.size() == 2) {
            const QString state = positional.at(1).toLower();
            if (state != u"on"_s && state != u"off"_s) {
                error = u"relay %1 wants on or off, not \"%2\""_s.arg(options.relayNumber)
                            .arg(positional.at(1));
                return false;
            }
            options.relaySwitch = state == u"on"_s ? 1 : 0;
        }
    } else if (first == u"rs232"_s) {
        if (positional.size() != 1 || positional.at(0).isEmpty()) {
            error = u"rs232 wants one argument: the text to send"_s;
            return false;
        }
        options.rs232Text = positional.at(0);
    } else if (first == u"preset"_s) {
        const QString action = positional.value(0).toLower();
        options.presetAction = action;
        // wanted is the exact argument count of each action, 0 for an unknown one: list 1, recall
        // and save 2, name and show 3. Every action but list needs a number 1..999 as its second
        // argument.
        const qsizetype wanted = action == u"list"_s         ? 1
            : (action == u"recall"_s || action == u"save"_s) ? 2
            : (action == u"name"_s || action == u"show"_s)   ? 3
                                                             : 0;
        if (wanted == 0 || positional.size() != wanted
            || (wanted > 1 && !toInt(positional.at(1), 1, 999, options.presetNumber))) {
            error = u"preset wants list, recall N, save N, name N TEXT or show N on|off"_s;
            return false;
        }
        if (action == u"name"_s)
            options.presetText = positional.at(2);
        if (action == u"show"_s) {
            const QString state = positional.at(2).toLower();
            if (state != u"on"_s && state != u"off"_s) {
                error = u"preset show wants on or off, not \"%1\""_s.arg(positional.at(2));
                return false;
            }
            options.presetShown = state == u"on"_s;
        }
    } else if (first == u"name"_s) {
        const QString target = positional.value(0).toLower();
        options.nameTarget = target;
        // input and output take a number and then text, device and internal take text alone; in
        // every case the text is the last argument.
        const bool numbered = target == u"input"_s || target == u"output"_s;
        const bool plain = target == u"device"_s || target == u"internal"_s;
        if ((!numbered && !plain) || positional.size() != (numbered ? 3 : 2)
            || (numbered && !toInt(positional.at(1), 1, 999, options.nameNumber))) {
            error = u"name wants device TEXT, internal TEXT, input N TEXT or output N TEXT"_s;
            return false;
        }
        options.nameText = positional.last();
    } else if (!positional.isEmpty()) {
        error = u"unexpected argument: %1"_s.arg(positional.at(0));
        return false;
    }
    return true;
}

} // namespace qk
