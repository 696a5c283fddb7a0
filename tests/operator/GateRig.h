/*
 * Sets up a RoutingGate over fake link services, with a DeviceSession that has one known 8 x 8
 * device selected and a FakeSwitcher that answers whenever the fake wait service pumps.
 * FakeSwitcher reads the transport's writes from where it last stopped. It applies SET commands to
 * its own route table and answers matrix queries from that table. GateRig::sent hands out the
 * commands written since its previous call. Members are built in declaration order: session needs
 * home, transports, wait and ports, log needs home, and gate needs session and log.
 */
#pragma once

#include "operator/RoutingGate.h"
#include "operator/SwitchLog.h"
#include "session/DeviceSession.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

#include <QRegularExpression>
#include <QSet>

namespace qk::test {

using namespace Qt::StringLiterals;

// A switcher of 8 x 8 behind the fake transport: it answers routing commands and the matrix
// query during the waits, and leaves the outputs in `ignored` as they are.
struct FakeSwitcher
{
    // Indexed by output number, so slot 0 is padding and is never reported; all eight outputs
    // start on input 1.
    QList<int> route = { 0, 1, 1, 1, 1, 1, 1, 1, 1 };
    // Outputs here are acknowledged but keep their input, so the read that follows shows a route
    // the device did not take.
    QSet<int> ignored;
    bool silent = false;
    // Index of the first write not yet handled; it persists across pumps so each command is
    // answered once.
    qsizetype seen = 0;

    void pump(FakeTransport &t)
    {
        while (seen < t.writes.size()) {
            // Drops the two framing bytes at the end; a silent switcher still advances past the
            // write.
            const QString command = QString::fromLatin1(t.writes.at(seen++)).chopped(2);
            if (silent)
                continue;
            static const QRegularExpression set(u"^SET IN(\\d+) VIDEO OUT([\\d,]+)$"_s);
            if (const auto m = set.match(command); m.hasMatch()) {
                // Example: with ignored = {5}, "SET IN3 VIDEO OUT1,5" sets route[1] to 3, leaves
                // route[5], and still echoes "IN3 VIDEO OUT1,5!".
                for (const QString &o : m.captured(2).split(u','))
                    if (!ignored.contains(o.toInt()))
                        route[o.toInt()] = m.captured(1).toInt();
                t.receive(u"IN%1 VIDEO OUT%2!\r\n"_s.arg(m.captured(1), m.captured(2)).toLatin1());
            } else if (command == u"GET SYS ROUTE-MATRIX"_s) {
                QStringList items;
                // Reports outputs 1..8 in order, e.g. "SYS ROUTE-MATRIX 1 1 1 1 1 1 1 1!" at
                // start.
                for (int o = 1; o < route.size(); ++o)
                    items << QString::number(route.at(o));
                t.receive((u"SYS ROUTE-MATRIX "_s + items.join(u' ') + u"!\r\n"_s).toLatin1());
            }
        }
    }
};

struct GateRig
{
    GateRig()
    {
        // Eight outputs make 1..8 the valid range that locks and routing checks against.
        for (const auto &[key, value] : { std::pair { u"model"_s, u"QK-HM88M"_s }, { u"inputs"_s, u"8"_s },
                 { u"outputs"_s, u"8"_s }, { u"presets"_s, u"8"_s } })
            ApplyCatalogueLine(session.catalogue, key, value);
        DeviceRecord d;
        d.Typ = 1;
        d.Name = u"Hall"_s;
        d.MAC = u"00:1A:2B:3C:4D:5E"_s;
        d.LastCONN = u"tcp 127.0.0.1 4001"_s;
        session.registry.KnownDevices.append(d);
        session.selectDevice(1);
        // The session starts with the switcher's routing, so the first comparison sees no change.
        session.state.Route = device.route;
        // Replies arrive during the gate's own waits, as a real device's would.
        wait.setOnPump([this] { device.pump(transports.tcp()); });
    }

    // What went out since the last call, without framing.
    QStringList sent()
    {
        QStringList commands;
        for (const QString &w : transports.allWrites().mid(m_read))
            commands << w.chopped(2);
        // Moves the cursor to the end so the next call returns only newer commands.
        m_read = int(transports.allWrites().size());
        return commands;
    }
    QList<SwitchLogEntry> lines() const { return log.read(); }

    TempHome home;
    FakeTransportFactory transports;
    FakeWaitService wait;
    FakeSerialPortList ports;
    DeviceSession session { LinkServices { transports, wait, ports }, home.path(),
        home.file(u"Quillon_Kestrelix.ini"_s), 1 };
    SwitchLog log { home.file(u"switching-log"_s) };
    RoutingGate gate { session, log, u"operator1"_s };
    FakeSwitcher device;
    int m_read = 0;
};

} // namespace qk::test
