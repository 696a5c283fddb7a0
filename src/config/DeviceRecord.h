#pragma once

// What the application keeps about one known device. Lists are 1-based with
// an unused element 0; a list is as long as its last stored element.

#include "config/VideoWall.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

struct DeviceRecord
{
    QString FactoryName; // as last reported; not stored
    int Typ = 0; // model index; 0 = unknown
    QString Name;
    QString InternalName; // as last reported; not stored
    // Device key: the MAC address for network devices, the serial port as "001".."255" otherwise.
    QString MAC;
    QString IP;
    int com = 0;
    QString KnownIndex; // used by the device search only; not stored
    QString version;
    QString LastCONN;
    QStringList InName = { QString() };
    QStringList OutName = { QString() };
    // "1,name" or "0,name": offered in the main window or not, and the preset's name.
    QStringList PresetName = { QString() };
    QStringList MVName = { QString() };
    // Window w of multiviewer m at (m - 1) * 4 + w.
    QStringList MVWindowName = { QString() };
    QStringList UserReso = { QString() };
    QList<VideoWall> VideoWalls = { VideoWall {} };
    // Outputs nobody may switch from this program, ascending and without repeats; stored after
    // the walls, and only when there is one.
    QList<int> LockedOutputs;

    friend bool operator==(const DeviceRecord &, const DeviceRecord &) = default;
};

} // namespace qk
