#pragma once

// The application settings record: one field per key of the settings file,
// each starting at its default.

#include <QMap>
#include <QString>

namespace qk {

struct Settings
{
    // Main window rectangle in twips.
    int MainX = 500;
    int MainY = 500;
    int MainLX = 5300;
    int MainLY = 3500;
    // Interface language code, upper case.
    QString Tongue = QStringLiteral("RU");
    int ComPort = 1;
    int PollConnection = 1;
    QString LastFileEDID;
    int MVPreviewHidden = 1;
    int MVAutoApply = 0;
    // Last pass-through text, in escape syntax.
    QString LastRSTxt;
    // Last pass-through speed as text.
    QString LastRSBaud = QStringLiteral("0");
    int LastRScr = 0;
    int LastRSlf = 0;
    int USERShowAdminLOG = 0;
    int USERAllowFNPresets = 1;
    int USERCrossDoubleWidth = 0;
    int USERAllowAlterLayouts = 1;
    int USERShowPresets = 1;
    int USERAllowAlterPresets = 1;
    int USERShowLOG = 0;
    int USERShowAudio = 1;
    // Serial port number -> device path (e.g. 3 -> /dev/ttyUSB0), "ComPortPath=" lines.
    QMap<int, QString> ComPortPaths;
    // Where the network modules' discovery query goes (a broadcast address or one module's
    // address), its port, and the local port the replies come back to.
    QString DiscoveryTarget = QStringLiteral("255.255.255.255");
    int DiscoveryPort = 1901;
    int DiscoveryLocalPort = 1901;
    // Take mode: clicks in the crosspoint stage routes, and a take sends them together.
    int TakeMode = 0;

    friend bool operator==(const Settings &, const Settings &) = default;
};

} // namespace qk
