#pragma once

// Everything a simulated switcher remembers. Lists are 1-based (element 0
// unused) like every list of the device protocol.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qk {

using namespace Qt::StringLiterals;

// The placement of one output in a video wall.
struct SimWallCell
{
    bool placed = false;
    int wall = 0;
    int rows = 1;
    int cols = 1;
    int row = 1;
    int col = 1;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    friend bool operator==(const SimWallCell &, const SimWallCell &) = default;
};

// One multiviewer window, geometry in output pixels and crop as bytes.
struct SimMvWindow
{
    bool show = false;
    int layer = 1;
    int view[4] = { 0, 0, 960, 540 };
    int crop[4] = { 0, 0, 100, 100 };

    friend bool operator==(const SimMvWindow &, const SimMvWindow &) = default;
};

// Multiviewer of the group of four outputs starting at its first output.
struct SimMultiviewer
{
    bool enabled = false;
    QString audioSource;
    SimMvWindow windows[5]; // 1..4

    friend bool operator==(const SimMultiviewer &, const SimMultiviewer &) = default;
};

// What a preset stores and restores.
struct SimScene
{
    QList<int> route;
    QList<SimMultiviewer> multiviewers;
    QList<SimWallCell> walls;
    bool mvInput = false;

    friend bool operator==(const SimScene &, const SimScene &) = default;
};

// Network parameters of the device's network module.
struct SimNetwork
{
    bool dhcp = false;
    QString ip = u"127.0.0.1"_s;
    QString mask = u"255.0.0.0"_s;
    QString gateway = u"127.0.0.1"_s;
    int port = 23;
    QByteArray nameBlock = QByteArray(16, '\0');
};

struct SimState
{
    // Sizes (from the model).
    int inputs = 0;
    int outputs = 0;
    int extraOutputs = 0;
    int audioOutputs = 0;
    // Video outputs including the slots that complete the last group of four.
    int videoSlots() const { return outputs + extraOutputs; }
    int totalOutputs() const { return outputs + extraOutputs + audioOutputs; }

    // System.
    QString deviceName;
    QString factoryName;
    QString version;
    int versionMajor = 0;
    int versionMinor = 0;
    QString serial;
    bool panelLock = false;
    bool ir = true;
    bool autoReport = true;
    bool bind = false;
    QList<int> bindPorts; // odd input of each bound pair, ascending
    bool backup = false;
    int backupPort = 0;
    SimNetwork network;

    // Routing, 1..totalOutputs (audio outputs after the video slots).
    QList<int> route;

    // Inputs 1..inputs.
    QList<int> inState; // wire value: 0 no signal, 1 or 2 signal
    QStringList inSignal; // resolution when a signal is present, e.g. 1920x1080p60
    QStringList inType;
    QStringList inAudio;
    QStringList inEdidIndex;
    QList<QByteArray> inUserEdid; // 256 bytes each

    // Outputs 1..videoSlots.
    QList<int> outState; // 1 = display connected
    QStringList outSignal;
    QList<int> userResoH;
    QList<int> userResoV;
    QStringList outMirror;
    QStringList outType;
    QStringList outVka; // per output; element 0 holds the value for all outputs
    QStringList outTsp;
    QList<bool> freeze;
    QList<bool> blackMute;
    QList<bool> audioMute;
    QList<SimWallCell> wall;
    QList<SimMultiviewer> mv; // indexed by the group's first output
    bool mvInput = false;
    int wallInterface[3] = { 0, 1, 1 };

    // Peripherals.
    QList<bool> relay; // 1..relay count
    QStringList serialLog; // pass-through texts, decoded, as sent by the device

    // Presets 1..presets.
    QList<SimScene> scenes;
};

} // namespace qk
