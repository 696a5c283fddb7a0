/*
 * Defines quillon-sim's command-line options in one table, kOptions. SimHelpText uses it to lay
 * out the usage text, and ParseSimOptions uses it to register the options with QCommandLineParser.
 * ParseSimOptions then reads the options one by one into SimOptions, validating endpoints,
 * numbers, rates and strings with small helpers. It stops at the first bad value with a message
 * naming the option and what it expects. Options that are not given leave the defaults already set
 * in SimOptions.
 */
#include "SimOptions.h"

#include <QCommandLineParser>

namespace qk {

using namespace Qt::StringLiterals;

namespace {

// This is one row of kOptions. An empty valueName makes the option a flag with no value, both in
// the help layout and in the parser.
struct OptionInfo
{
    QString name;
    QString valueName; // empty: a switch
    QString description;
};

// The order of the rows is the order of the help text. A new option needs a row here and a
// matching read in ParseSimOptions; without the read it is accepted but has no effect.
const OptionInfo kOptions[] = {
    { u"help"_s, {}, u"Show this help and exit."_s },
    { u"catalogue"_s, u"FILE"_s,
        u"Model catalogue (default: Quillon_Kestrelix_Devices.ini beside the program)."_s },
    { u"model"_s, u"NAME"_s, u"Model to simulate, as named in the catalogue (default: the first model)."_s },
    { u"list-models"_s, {}, u"List the models of the catalogue and exit."_s },
    { u"tcp"_s, u"ADDR:PORT"_s,
        u"Serve the text protocol on TCP (default 127.0.0.1:2323; port 0 picks a free port)."_s },
    { u"no-tcp"_s, {}, u"Do not serve TCP."_s },
    { u"udp"_s, u"ADDR:PORT"_s,
        u"Also serve the text protocol on UDP; replies go to the sender of the last command."_s },
    { u"pty"_s, {}, u"Also serve it on a pseudo-terminal; its device path is printed."_s },
    { u"pty-link"_s, u"PATH"_s, u"Symbolic link to the pseudo-terminal's device end (implies --pty)."_s },
    { u"config-udp"_s, u"ADDR:PORT"_s,
        u"UDP configuration port of the network module (default 127.0.0.1:1901)."_s },
    { u"no-config-udp"_s, {}, u"Do not answer on the configuration port."_s },
    { u"control"_s, u"ADDR:PORT"_s,
        u"Accept front-panel commands on this TCP address (loopback addresses only)."_s },
    { u"no-stdin"_s, {}, u"Do not read front-panel commands from standard input."_s },
    { u"mac"_s, u"XX:XX:XX:XX:XX:XX"_s, u"MAC address of the network module (default 02:51:4B:00:00:01)."_s },
    { u"module-ip"_s, u"ADDR"_s, u"IPv4 address the module reports (default: the TCP address)."_s },
    { u"module-user"_s, u"TEXT"_s,
        u"User name of the network module, 5 ASCII characters (default admin)."_s },
    { u"module-password"_s, u"TEXT"_s,
        u"Password of the network module, 5 ASCII characters (default admin)."_s },
    { u"restart-ms"_s, u"MS"_s,
        u"How long the module stays silent after a restart request (default 1000)."_s },
    { u"serial"_s, u"TEXT"_s, u"Serial number (default SIM0000001)."_s },
    { u"firmware"_s, u"MAJOR.MINOR"_s, u"Firmware version (default 2.14)."_s },
    { u"device-name"_s, u"TEXT"_s, u"Initial internal device name (default: the model name)."_s },
    { u"factory-name"_s, u"TEXT"_s,
        u"Answer with this factory name instead of the model's (a wrong-device fault)."_s },
    { u"seed"_s, u"N"_s, u"Seed of every random fault (default 1)."_s },
    { u"latency"_s, u"MS"_s, u"Delay every reply by MS milliseconds."_s },
    { u"jitter"_s, u"MS"_s, u"Add a random 0..MS milliseconds to every reply's delay."_s },
    { u"drop"_s, u"RATE"_s, u"Share 0..1 of replies that are never sent."_s },
    { u"garbage"_s, u"RATE"_s, u"Share 0..1 of replies preceded by a line of noise."_s },
    { u"binary"_s, u"RATE"_s, u"Share 0..1 of replies preceded by a {{...}} binary block."_s },
    { u"split"_s, u"RATE"_s, u"Share 0..1 of replies written in two or three pieces."_s },
    { u"echo"_s, {}, u"Echo every command before its replies."_s },
    { u"close-after"_s, u"N"_s, u"Close each TCP connection after N commands."_s },
    { u"baud"_s, u"SPEED"_s,
        u"Throttle every link to the byte rate of a serial line at SPEED bit/s (8N1)."_s },
    { u"verbose"_s, {}, u"Print every command and its replies."_s },
};

// Bounds are inclusive. *value is written only on success, so a rejected text leaves the previous
// value in place.
bool toInt(const QString &text, int low, int high, int *value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// A rate must parse as a double in the inclusive range 0..1, so both 0 and 1 are accepted.
bool toRate(const QString &text, double *value)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v < 0 || v > 1)
        return false;
    *value = v;
    return true;
}

} // namespace

bool ParseEndpoint(const QString &text, SimEndpoint *endpoint)
{
    // lastIndexOf finds the port separator even when an IPv6 address holds colons: "[::1]:2323"
    // splits at the colon before 2323. colon <= 0 rejects text with no colon and text like ":2323"
    // with an empty host.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    // Brackets are stripped only as a matching pair, so "[::1]" becomes "::1" before QHostAddress
    // reads it.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    QHostAddress address;
    // setAddress parses numeric address text only; a host name is refused here.
    if (!address.setAddress(host))
        return false;
    int port = 0;
    // Port 0 is within range and is kept as given, to be bound as a free port later.
    if (!toInt(text.mid(colon + 1), 0, 65535, &port))
        return false;
    // The endpoint is written only after every part is valid, so a failed parse leaves the
    // previous endpoint unchanged.
    endpoint->enabled = true;
    endpoint->address = address;
    endpoint->port = quint16(port);
    return true;
}

QString SimHelpText()
{
    QString text = u"Usage: quillon-sim [options]\n"
                   u"A simulated switcher of any model of the catalogue. It answers the GET/SET text\n"
                   u"protocol on TCP, UDP and a pseudo-terminal, and the network module's UDP\n"
                   u"configuration protocol. It binds only to the addresses it is given; every\n"
                   u"default is a loopback address.\n\nOptions:\n"_s;
    for (const OptionInfo &o : kOptions) {
        QString left = u"  --"_s + o.name;
        if (!o.valueName.isEmpty())
            left += u' ' + o.valueName;
        // The option column is padded to 32 characters. leftJustified does not truncate by
        // default, so a longer column pushes its description right instead of being cut.
        text += left.leftJustified(32) + u' ' + o.description + u'\n';
    }
    text += u'\n';
    text += u"Front-panel commands are read from standard input and the control socket:\n"_s;
    text += u"route I O[,O...] | signal I on|off|2 | display O on|off | recall N | save N |\n"
            u"relay N on|off | audio K I|none | state | help | quit\n"
            u"(audio K none leaves audio output K unrouted: it answers LRAUDIO IN0)\n"_s;
    return text;
}

bool ParseSimOptions(const QStringList &arguments, SimOptions *options, QString *error, bool *help)
{
    *help = false;
    QCommandLineParser parser;
    // Single-dash words are read as long option names, so -tcp behaves like --tcp.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionInfo &o : kOptions) {
        QCommandLineOption option(o.name, o.description);
        if (!o.valueName.isEmpty())
            option.setValueName(o.valueName);
        parser.addOption(option);
    }
    // parse() is used instead of process() so that errors come back to the caller rather than
    // ending the program.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // No positional arguments are taken; the first one found is named in the error.
    if (!parser.positionalArguments().isEmpty()) {
        *error = u"unexpected argument: %1"_s.arg(parser.positionalArguments().first());
        return false;
    }
    // --help returns before any value is checked, so help is shown even when other options are
    // bad.
    if (parser.isSet(u"help"_s)) {
        *help = true;
        return true;
    }
    auto value = [&parser](const QString &name) { return parser.value(name); };
    auto isSet = [&parser](const QString &name) { return parser.isSet(name); };
    // bad always returns false, so each check can end with a single "return bad(...)".
    auto bad = [error](const QString &name, const QString &v, const QString &expected) {
        *error = u"invalid value \"%1\" for --%2: expected %3"_s.arg(v, name, expected);
        return false;
    };

    SimOptions &o = *options;
    o.cataloguePath = value(u"catalogue"_s);
    o.modelName = value(u"model"_s);
    o.listModels = isSet(u"list-models"_s);
    // --no-tcp is read after --tcp, so giving both leaves TCP off whatever their order on the
    // command line. --no-config-udp works the same way for the configuration port.
    if (isSet(u"tcp"_s) && !ParseEndpoint(value(u"tcp"_s), &o.tcp))
        return bad(u"tcp"_s, value(u"tcp"_s), u"ADDR:PORT"_s);
    if (isSet(u"no-tcp"_s))
        o.tcp.enabled = false;
    if (isSet(u"udp"_s) && !ParseEndpoint(value(u"udp"_s), &o.udp))
        return bad(u"udp"_s, value(u"udp"_s), u"ADDR:PORT"_s);
    o.ptyLink = value(u"pty-link"_s);
    // --pty-link alone turns the pseudo-terminal on.
    o.pty = isSet(u"pty"_s) || !o.ptyLink.isEmpty();
    if (isSet(u"config-udp"_s) && !ParseEndpoint(value(u"config-udp"_s), &o.configUdp))
        return bad(u"config-udp"_s, value(u"config-udp"_s), u"ADDR:PORT"_s);
    if (isSet(u"no-config-udp"_s))
        o.configUdp.enabled = false;
    if (isSet(u"control"_s)) {
        if (!ParseEndpoint(value(u"control"_s), &o.control))
            return bad(u"control"_s, value(u"control"_s), u"ADDR:PORT"_s);
        // Front-panel access has no password: it stays on this machine.
        if (!o.control.address.isLoopback())
            return bad(u"control"_s, value(u"control"_s), u"a loopback address"_s);
    }
    o.readStdin = !isSet(u"no-stdin"_s);
    o.verbose = isSet(u"verbose"_s);

    if (isSet(u"mac"_s) && !SimConfigModule::parseMac(value(u"mac"_s), &o.module.mac))
        return bad(u"mac"_s, value(u"mac"_s), u"six hexadecimal bytes joined by ':'"_s);
    if (isSet(u"module-ip"_s)) {
        QHostAddress a;
        // The protocol test refuses IPv6 text that setAddress accepts, such as "::1".
        if (!a.setAddress(value(u"module-ip"_s)) || a.protocol() != QAbstractSocket::IPv4Protocol)
            return bad(u"module-ip"_s, value(u"module-ip"_s), u"an IPv4 address"_s);
        o.moduleIp = a.toString();
    }
    // The same rule holds for both: exactly five characters, each from 33 to 126, so spaces,
    // control characters and non-ASCII are refused and toLatin1 loses nothing.
    for (const QString &name : { u"module-user"_s, u"module-password"_s }) {
        if (!isSet(name))
            continue;
        const QString v = value(name);
        // ascii starts false for any other length, and the loop can only keep or clear it.
        bool ascii = v.size() == 5;
        for (const QChar c : v)
            ascii = ascii && c.unicode() > 32 && c.unicode() < 127;
        if (!ascii)
            return bad(name, v, u"5 printable ASCII characters"_s);
        (name == u"module-user"_s ? o.module.user : o.module.password) = v.toLatin1();
    }
    // Zero is allowed and means no silent period; the upper bound is ten minutes.
    if (isSet(u"restart-ms"_s) && !toInt(value(u"restart-ms"_s), 0, 600000, &o.restartMs))
        return bad(u"restart-ms"_s, value(u"restart-ms"_s), u"milliseconds 0..600000"_s);

    if (isSet(u"serial"_s))
        o.device.serial = value(u"serial"_s);
    if (isSet(u"firmware"_s)) {
        // "2.14" splits into "2" and "14", giving major 2 and minor 14. "2" or "2.1.0" fails the
        // part count.
        const QStringList parts = value(u"firmware"_s).split(u'.');
        if (parts.size() != 2 || !toInt(parts.at(0), 0, 255, &o.device.versionMajor)
            || !toInt(parts.at(1), 0, 255, &o.device.versionMinor))
            return bad(u"firmware"_s, value(u"firmware"_s), u"MAJOR.MINOR, each 0..255"_s);
    }
    if (isSet(u"device-name"_s))
        o.device.deviceName = value(u"device-name"_s);
    if (isSet(u"factory-name"_s)) {
        if (value(u"factory-name"_s).isEmpty())
            return bad(u"factory-name"_s, value(u"factory-name"_s), u"a name"_s);
        o.device.factoryName = value(u"factory-name"_s);
    }

    SimFaultOptions &f = o.faults;
    // The seed goes through an int because toInt writes an int. The 0..2147483647 range keeps it
    // non-negative before the cast to quint32.
    int seed = 1;
    if (isSet(u"seed"_s)) {
        if (!toInt(value(u"seed"_s), 0, 2147483647, &seed))
            return bad(u"seed"_s, value(u"seed"_s), u"a number 0..2147483647"_s);
        f.seed = quint32(seed);
    }
    if (isSet(u"latency"_s) && !toInt(value(u"latency"_s), 0, 60000, &f.latencyMs))
        return bad(u"latency"_s, value(u"latency"_s), u"milliseconds 0..60000"_s);
    if (isSet(u"jitter"_s) && !toInt(value(u"jitter"_s), 0, 60000, &f.jitterMs))
        return bad(u"jitter"_s, value(u"jitter"_s), u"milliseconds 0..60000"_s);
    if (isSet(u"drop"_s) && !toRate(value(u"drop"_s), &f.dropRate))
        return bad(u"drop"_s, value(u"drop"_s), u"a share 0..1"_s);
    if (isSet(u"garbage"_s) && !toRate(value(u"garbage"_s), &f.garbageRate))
        return bad(u"garbage"_s, value(u"garbage"_s), u"a share 0..1"_s);
    if (isSet(u"binary"_s) && !toRate(value(u"binary"_s), &f.binaryRate))
        return bad(u"binary"_s, value(u"binary"_s), u"a share 0..1"_s);
    if (isSet(u"split"_s) && !toRate(value(u"split"_s), &f.splitRate))
        return bad(u"split"_s, value(u"split"_s), u"a share 0..1"_s);
    f.echo = isSet(u"echo"_s);
    // The range starts at 1 because 0, the default, means never close, and this option cannot ask
    // for that.
    if (isSet(u"close-after"_s) && !toInt(value(u"close-after"_s), 1, 1000000000, &f.closeAfter))
        return bad(u"close-after"_s, value(u"close-after"_s), u"a number of commands, 1 or more"_s);
    // The speed must lie in 50..4000000. 0 stays the unthrottled default when the option is
    // absent.
    if (isSet(u"baud"_s) && !toInt(value(u"baud"_s), 50, 4000000, &f.baud))
        return bad(u"baud"_s, value(u"baud"_s), u"a speed 50..4000000"_s);

    // This runs after every option has been read and counts only links that serve the text
    // protocol. The configuration port and control socket do not count, and --list-models needs no
    // link.
    if (!o.tcp.enabled && !o.udp.enabled && !o.pty && !o.listModels) {
        *error = u"no link left: give --tcp, --udp or --pty"_s;
        return false;
    }
    return true;
}

} // namespace qk
