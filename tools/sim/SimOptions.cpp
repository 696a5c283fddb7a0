#include "SimOptions.h"

#include <QCommandLineParser>

namespace qk {

namespace {

struct OptionInfo
{
    const char *name;
    const char *valueName; // nullptr: a switch
    const char *description;
};

const OptionInfo kOptions[] = {
    { "help", nullptr, "Show this help and exit." },
    { "catalogue", "FILE", "Model catalogue (default: Quillon_Kestrelix_Devices.ini beside the program)." },
    { "model", "NAME", "Model to simulate, as named in the catalogue (default: the first model)." },
    { "list-models", nullptr, "List the models of the catalogue and exit." },
    { "tcp", "ADDR:PORT",
        "Serve the text protocol on TCP (default 127.0.0.1:2323; port 0 picks a free port)." },
    { "no-tcp", nullptr, "Do not serve TCP." },
    { "udp", "ADDR:PORT",
        "Also serve the text protocol on UDP; replies go to the sender of the last command." },
    { "pty", nullptr, "Also serve it on a pseudo-terminal; its device path is printed." },
    { "pty-link", "PATH", "Symbolic link to the pseudo-terminal's device end (implies --pty)." },
    { "config-udp", "ADDR:PORT", "UDP configuration port of the network module (default 127.0.0.1:1901)." },
    { "no-config-udp", nullptr, "Do not answer on the configuration port." },
    { "control", "ADDR:PORT", "Accept front-panel commands on this TCP address (loopback addresses only)." },
    { "no-stdin", nullptr, "Do not read front-panel commands from standard input." },
    { "mac", "XX:XX:XX:XX:XX:XX", "MAC address of the network module (default 02:51:4B:00:00:01)." },
    { "module-ip", "ADDR", "IPv4 address the module reports (default: the TCP address)." },
    { "module-user", "TEXT", "User name of the network module, 5 ASCII characters (default admin)." },
    { "module-password", "TEXT", "Password of the network module, 5 ASCII characters (default admin)." },
    { "restart-ms", "MS", "How long the module stays silent after a restart request (default 1000)." },
    { "serial", "TEXT", "Serial number (default SIM0000001)." },
    { "firmware", "MAJOR.MINOR", "Firmware version (default 2.14)." },
    { "device-name", "TEXT", "Initial internal device name (default: the model name)." },
    { "factory-name", "TEXT",
        "Answer with this factory name instead of the model's (a wrong-device fault)." },
    { "seed", "N", "Seed of every random fault (default 1)." },
    { "latency", "MS", "Delay every reply by MS milliseconds." },
    { "jitter", "MS", "Add a random 0..MS milliseconds to every reply's delay." },
    { "drop", "RATE", "Share 0..1 of replies that are never sent." },
    { "garbage", "RATE", "Share 0..1 of replies preceded by a line of noise." },
    { "binary", "RATE", "Share 0..1 of replies preceded by a {{...}} binary block." },
    { "split", "RATE", "Share 0..1 of replies written in two or three pieces." },
    { "echo", nullptr, "Echo every command before its replies." },
    { "close-after", "N", "Close each TCP connection after N commands." },
    { "baud", "SPEED", "Throttle every link to the byte rate of a serial line at SPEED bit/s (8N1)." },
    { "verbose", nullptr, "Print every command and its replies." },
};

bool toInt(const QString &text, int low, int high, int *value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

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
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    int port = 0;
    if (!toInt(text.mid(colon + 1), 0, 65535, &port))
        return false;
    endpoint->enabled = true;
    endpoint->address = address;
    endpoint->port = quint16(port);
    return true;
}

QString SimHelpText()
{
    QString text
        = QStringLiteral("Usage: quillon-sim [options]\n"
                         "A simulated switcher of any model of the catalogue. It answers the GET/SET text\n"
                         "protocol on TCP, UDP and a pseudo-terminal, and the network module's UDP\n"
                         "configuration protocol. It binds only to the addresses it is given; every\n"
                         "default is a loopback address.\n\nOptions:\n");
    for (const OptionInfo &o : kOptions) {
        QString left = QStringLiteral("  --") + QLatin1String(o.name);
        if (o.valueName)
            left += u' ' + QLatin1String(o.valueName);
        text += left.leftJustified(32) + u' ' + QLatin1String(o.description) + u'\n';
    }
    text += u'\n';
    text += QStringLiteral("Front-panel commands are read from standard input and the control socket:\n");
    text += QStringLiteral("route I O[,O...] | signal I on|off|2 | display O on|off | recall N | save N |\n"
                           "relay N on|off | state | help | quit\n");
    return text;
}

bool ParseSimOptions(const QStringList &arguments, SimOptions *options, QString *error, bool *help)
{
    *help = false;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionInfo &o : kOptions) {
        QCommandLineOption option(QString::fromLatin1(o.name), QString::fromLatin1(o.description));
        if (o.valueName)
            option.setValueName(QString::fromLatin1(o.valueName));
        parser.addOption(option);
    }
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        *help = true;
        return true;
    }
    auto value = [&parser](const char *name) { return parser.value(QString::fromLatin1(name)); };
    auto isSet = [&parser](const char *name) { return parser.isSet(QString::fromLatin1(name)); };
    auto bad = [error](const char *name, const QString &v, const char *expected) {
        *error = QStringLiteral("invalid value \"%1\" for --%2: expected %3")
                     .arg(v, QString::fromLatin1(name), QString::fromLatin1(expected));
        return false;
    };

    SimOptions &o = *options;
    o.cataloguePath = value("catalogue");
    o.modelName = value("model");
    o.listModels = isSet("list-models");
    if (isSet("tcp") && !ParseEndpoint(value("tcp"), &o.tcp))
        return bad("tcp", value("tcp"), "ADDR:PORT");
    if (isSet("no-tcp"))
        o.tcp.enabled = false;
    if (isSet("udp") && !ParseEndpoint(value("udp"), &o.udp))
        return bad("udp", value("udp"), "ADDR:PORT");
    o.ptyLink = value("pty-link");
    o.pty = isSet("pty") || !o.ptyLink.isEmpty();
    if (isSet("config-udp") && !ParseEndpoint(value("config-udp"), &o.configUdp))
        return bad("config-udp", value("config-udp"), "ADDR:PORT");
    if (isSet("no-config-udp"))
        o.configUdp.enabled = false;
    if (isSet("control")) {
        if (!ParseEndpoint(value("control"), &o.control))
            return bad("control", value("control"), "ADDR:PORT");
        // Front-panel access has no password: it stays on this machine.
        if (!o.control.address.isLoopback())
            return bad("control", value("control"), "a loopback address");
    }
    o.readStdin = !isSet("no-stdin");
    o.verbose = isSet("verbose");

    if (isSet("mac") && !SimConfigModule::parseMac(value("mac"), &o.module.mac))
        return bad("mac", value("mac"), "six hexadecimal bytes joined by ':'");
    if (isSet("module-ip")) {
        QHostAddress a;
        if (!a.setAddress(value("module-ip")) || a.protocol() != QAbstractSocket::IPv4Protocol)
            return bad("module-ip", value("module-ip"), "an IPv4 address");
        o.moduleIp = a.toString();
    }
    for (const char *name : { "module-user", "module-password" }) {
        if (!isSet(name))
            continue;
        const QString v = value(name);
        bool ascii = v.size() == 5;
        for (const QChar c : v)
            ascii = ascii && c.unicode() > 32 && c.unicode() < 127;
        if (!ascii)
            return bad(name, v, "5 printable ASCII characters");
        (qstrcmp(name, "module-user") == 0 ? o.module.user : o.module.password) = v.toLatin1();
    }
    if (isSet("restart-ms") && !toInt(value("restart-ms"), 0, 600000, &o.restartMs))
        return bad("restart-ms", value("restart-ms"), "milliseconds 0..600000");

    if (isSet("serial"))
        o.device.serial = value("serial");
    if (isSet("firmware")) {
        const QStringList parts = value("firmware").split(u'.');
        if (parts.size() != 2 || !toInt(parts.at(0), 0, 255, &o.device.versionMajor)
            || !toInt(parts.at(1), 0, 255, &o.device.versionMinor))
            return bad("firmware", value("firmware"), "MAJOR.MINOR, each 0..255");
    }
    if (isSet("device-name"))
        o.device.deviceName = value("device-name");
    if (isSet("factory-name")) {
        if (value("factory-name").isEmpty())
            return bad("factory-name", value("factory-name"), "a name");
        o.device.factoryName = value("factory-name");
    }

    SimFaultOptions &f = o.faults;
    int seed = 1;
    if (isSet("seed")) {
        if (!toInt(value("seed"), 0, 2147483647, &seed))
            return bad("seed", value("seed"), "a number 0..2147483647");
        f.seed = quint32(seed);
    }
    if (isSet("latency") && !toInt(value("latency"), 0, 60000, &f.latencyMs))
        return bad("latency", value("latency"), "milliseconds 0..60000");
    if (isSet("jitter") && !toInt(value("jitter"), 0, 60000, &f.jitterMs))
        return bad("jitter", value("jitter"), "milliseconds 0..60000");
    if (isSet("drop") && !toRate(value("drop"), &f.dropRate))
        return bad("drop", value("drop"), "a share 0..1");
    if (isSet("garbage") && !toRate(value("garbage"), &f.garbageRate))
        return bad("garbage", value("garbage"), "a share 0..1");
    if (isSet("binary") && !toRate(value("binary"), &f.binaryRate))
        return bad("binary", value("binary"), "a share 0..1");
    if (isSet("split") && !toRate(value("split"), &f.splitRate))
        return bad("split", value("split"), "a share 0..1");
    f.echo = isSet("echo");
    if (isSet("close-after") && !toInt(value("close-after"), 1, 1000000000, &f.closeAfter))
        return bad("close-after", value("close-after"), "a number of commands, 1 or more");
    if (isSet("baud") && !toInt(value("baud"), 50, 4000000, &f.baud))
        return bad("baud", value("baud"), "a speed 50..4000000");

    if (!o.tcp.enabled && !o.udp.enabled && !o.pty && !o.listModels) {
        *error = QStringLiteral("no link left: give --tcp, --udp or --pty");
        return false;
    }
    return true;
}

} // namespace qk
