#pragma once

// Command line of quillon-sim.

#include "SimConfigModule.h"
#include "SimDevice.h"
#include "SimFaultOptions.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace qk {

struct SimEndpoint
{
    bool enabled = false;
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;
};

struct SimOptions
{
    QString cataloguePath; // empty: the shipped catalogue beside the program
    QString modelName; // empty: the first model of the catalogue
    bool listModels = false;

    SimEndpoint tcp { true, QHostAddress(QHostAddress::LocalHost), 2323 };
    SimEndpoint udp;
    bool pty = false;
    QString ptyLink;
    SimEndpoint configUdp { true, QHostAddress(QHostAddress::LocalHost), 1901 };
    SimEndpoint control;
    bool readStdin = true;
    bool verbose = false;

    QString moduleIp; // empty: the TCP address (or 127.0.0.1)
    int restartMs = 1000;
    SimModuleOptions module;
    SimDeviceOptions device;
    SimFaultOptions faults;
};

// Parses the arguments (program name first). On failure returns false with
// a message for the user; `help` is set when --help was asked for.
bool ParseSimOptions(const QStringList &arguments, SimOptions *options, QString *error, bool *help);
QString SimHelpText();
// "ADDR:PORT" with a numeric IPv4 address (or [IPv6]); port 0 picks a free one.
bool ParseEndpoint(const QString &text, SimEndpoint *endpoint);

} // namespace qk
