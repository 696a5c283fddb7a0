#include "CliOptions.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

struct CommandSpec
{
    const char16_t *name;
    const char16_t *arguments;
    const char16_t *summary;
};

const CommandSpec kCommands[] = {
    { u"models", u"", u"List the models of the catalogue with their sizes." },
    { u"devices", u"", u"List the known devices with their connection strings." },
    { u"state", u"", u"Read the device's whole state once and print it." },
    { u"route", u" IN OUT[,OUT...]",
        u"Switch input IN to the outputs and print the routing the device reports." },
    { u"send", u" \"COMMAND[|COMMAND...]\"", u"Send commands as they are and print the replies." },
    { u"watch", u"", u"Read the state, then print replies and state changes until interrupted." },
    { u"settings", u"",
        u"Read the device's settings (version, serial number, an input's and an output's settings, "
        u"input reserve, infrared, panel lock) as the settings dialog does, and print them." },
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
};

const CommandSpec *findCommand(const QString &name)
{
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

const OptionSpec kCommonOptions[] = {
    { u"settings", u"PATH",
        u"Settings file to use instead of the user's own (its device files lie beside it)." },
    { u"log", u"PATH", u"Append the exchange with the device to this log file." },
    { u"timeout", u"S", u"Give up after S seconds without the answer awaited (default 10)." },
    { u"help", nullptr, u"Show this help." },
};

const OptionSpec kDeviceOptions[] = {
    { u"device", u"KEY", u"A known device, by its key (MAC address, or serial port as 001..255)." },
    { u"model", u"NAME", u"The model of a device that is not known yet (use with --connect)." },
    { u"connect", u"TEXT", u"Connection: \"tcp ADDRESS [PORT]\" or \"com PORT [SPEED]\"." },
};

QList<OptionSpec> optionsOf(const QString &command)
{
    QList<OptionSpec> list(std::begin(kCommonOptions), std::end(kCommonOptions));
    if (command == u"models"_s || command == u"devices"_s)
        return list;
    list += QList<OptionSpec>(std::begin(kDeviceOptions), std::end(kDeviceOptions));
    if (command == u"state"_s || command == u"route"_s || command == u"settings"_s)
        list.append({ u"json", nullptr, u"Print JSON instead of text." });
    if (command == u"settings"_s) {
        list.append({ u"input", u"N", u"The input whose settings are read (default 1)." });
        list.append({ u"output", u"N", u"The output whose settings are read (default 1)." });
        list.append({ u"all", nullptr, u"Read the settings of every input and output in turn." });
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
    if (command == u"preset"_s)
        list.append({ u"yes", nullptr, u"Confirm that save overwrites the preset on the device." });
    return list;
}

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
    static const QStringList names { u"settings"_s, u"log"_s, u"timeout"_s, u"device"_s, u"model"_s,
        u"connect"_s, u"wait"_s, u"input"_s, u"output"_s, u"port"_s, u"speed"_s };
    return names.contains(name);
}

bool toInt(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    value = v;
    return true;
}

} // namespace

bool CliOptions::needsDevice() const
{
    return command == u"state"_s || command == u"route"_s || command == u"send"_s || command == u"watch"_s
        || command == u"settings"_s || command == u"relay"_s || command == u"rs232"_s
        || command == u"preset"_s || command == u"name"_s;
}

bool CliOptions::needsLink() const
{
    if (command == u"preset"_s)
        return presetAction == u"recall"_s || presetAction == u"save"_s;
    if (command == u"name"_s)
        return nameTarget == u"internal"_s;
    return needsDevice();
}

QString CliHelpText(const QString &command)
{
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
                "Exit codes: 0 done, 2 bad usage, 3 no link or no answer, 4 wrong device model.\n"
                "Run quillon-cli COMMAND --help for a command's options.\n"_s;
        return text;
    }
    return u"Usage: quillon-cli "_s + QString::fromUtf16(spec->name) + u" [options]"_s
        + QString::fromUtf16(spec->arguments) + u"\n"_s + QString::fromUtf16(spec->summary)
        + u"\n\nOptions:\n"_s + optionsHelp(optionsOf(command));
}

bool ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error)
{
    options = CliOptions {};
    // The command is the first word that is neither an option nor an option's value, so the
    // common options may come before it too.
    qsizetype at = 1;
    while (at < arguments.size() && arguments.at(at).startsWith(u'-') && arguments.at(at) != u"--help"_s
        && arguments.at(at) != u"-h"_s) {
        const QString name = arguments.at(at).mid(arguments.at(at).startsWith(u"--"_s) ? 2 : 1);
        at += takesValue(name) && !name.contains(u'=') ? 2 : 1;
    }
    if (at >= arguments.size()) {
        error = u"no command given"_s;
        return false;
    }
    const QString first = arguments.at(at);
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
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionSpec &o : optionsOf(first)) {
        QCommandLineOption option(QString::fromUtf16(o.name), QString::fromUtf16(o.description));
        if (o.valueName)
            option.setValueName(QString::fromUtf16(o.valueName));
        parser.addOption(option);
    }
    QStringList rest = arguments;
    rest.removeAt(at);
    if (!parser.parse(rest)) {
        error = parser.errorText();
        return false;
    }
    if (parser.isSet(u"help"_s)) {
        options.help = true;
        return true;
    }

    auto has = [&parser](const char16_t *name) { return parser.isSet(QString::fromUtf16(name)); };
    auto value = [&parser](const char16_t *name) { return parser.value(QString::fromUtf16(name)); };
    options.settingsFile = value(u"settings");
    options.logPath = value(u"log");
    if (has(u"timeout") && !toInt(value(u"timeout"), 1, 3600, options.timeoutSeconds)) {
        error = u"--timeout wants a number of seconds 1..3600, not \"%1\""_s.arg(value(u"timeout"));
        return false;
    }
    if (options.needsDevice()) {
        options.deviceKey = value(u"device").trimmed();
        options.modelName = value(u"model").trimmed();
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
            const QString kind = options.connection.section(u' ', 0, 0).toLower();
            if ((kind != u"tcp"_s && kind != u"com"_s) || options.connection.count(u' ') < 1) {
                error = u"--connect wants \"tcp ADDRESS [PORT]\" or \"com PORT [SPEED]\", not \"%1\""_s.arg(
                    options.connection);
                return false;
            }
        }
    }
    if (first == u"state"_s || first == u"route"_s || first == u"settings"_s)
        options.json = has(u"json");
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
        if (options.settingsAll && (has(u"input") || has(u"output"))) {
            error = u"--all reads every input and output: leave out --input and --output"_s;
            return false;
        }
    }
    if (first == u"watch"_s)
        options.allReplies = has(u"all");
    if (first == u"rs232"_s) {
        options.rs232Port = value(u"port").trimmed();
        options.rs232Speed = value(u"speed").trimmed();
        options.rs232Cr = has(u"cr");
        options.rs232Lf = has(u"lf");
    }
    if (first == u"preset"_s)
        options.yes = has(u"yes");
    if (first == u"send"_s && has(u"wait") && !toInt(value(u"wait"), 0, 3600000, options.waitMs)) {
        error = u"--wait wants a number of milliseconds, not \"%1\""_s.arg(value(u"wait"));
        return false;
    }

    const QStringList positional = parser.positionalArguments();
    if (first == u"route"_s) {
        if (positional.size() != 2 || !toInt(positional.at(0), 1, 999, options.routeInput)) {
            error = u"route wants an input and a list of outputs, e.g. route 2 1,3"_s;
            return false;
        }
        for (const QString &item : positional.at(1).split(u',')) {
            int o = 0;
            if (!toInt(item.trimmed(), 1, 999, o)) {
                error = u"not an output number: \"%1\""_s.arg(item);
                return false;
            }
            options.routeOutputs.append(o);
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
    } else if (first == u"relay"_s) {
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
