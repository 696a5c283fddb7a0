#pragma once

// The settings read's values as the dialog and the client show them: the device's own codes
// taken from the reply slots once the read is through, and the input reserve as a mode.

#include <QList>
#include <QString>

namespace qk {

struct DeviceState;

struct InputReserve
{
    int mode = 0; // 0 none, 1 one backup input for all others, 2 inputs in pairs
    int backupInput = 0; // mode 1: the backup input (1 when the device named none we have)
    QList<int> pairs; // mode 2: the odd input of each bound pair, ascending
};

// The reserve the device reported: a backup input wins over bound pairs.
InputReserve InputReserveOf(const DeviceState &state);

// What one settings read found for its input and output, as the device words it. A query the
// model makes pointless (no audio choices, no readable no-signal mode) leaves its value empty.
struct SettingsReadValues
{
    int input = 0;
    QString inputAudio;
    QString inputSignal; // e.g. 1920x1080p60; empty: no signal
    int output = 0;
    QString outputResolution; // e.g. 1920x1080p60 or BYPASS; empty: none
    QString userResolution; // e.g. 1920x1080
    QString noSignal;
    QString outputMode;
    QString rotation;
    QString testPattern;
};

// Taken from the reply slots right after a complete read.
SettingsReadValues SettingsValuesFromSlots(const DeviceState &state);

} // namespace qk
