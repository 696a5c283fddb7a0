#pragma once

// The presets dialog's side of the stored preset entries ("flag,name" items of a device
// record's PresetName list), and the two preset commands.

#include <QString>
#include <QStringList>

namespace qk {

class DeviceSession;

struct PresetValue
{
    bool shown = false;
    QString name;
};

// The effective flag and name of preset n: a stored entry's own; without one (the list is
// shorter or the item empty) presets 1..4 are shown and the others not, with no name.
PresetValue PresetValueOf(const QStringList &presetNames, int n);

// The dialog's list item: "(+)" or "(—)", two blanks, n, ". ", the name.
QString PresetDialogItem(const QStringList &presetNames, int n);

// Stores preset n as shown or not with the name typed (control characters dropped, trimmed).
// A list shorter than n grows with each new preset's effective flag, so presets that were
// offered by default stay offered; preset n itself becomes shown when it had no entry and is
// given a name. Returns the flag stored.
bool StorePresetEntry(QStringList &presetNames, int n, bool shown, const QString &typedName);

// Recalls preset n on the device (no answer awaited) and asks for a full read: the device
// restores walls and multiviewers with the routing.
void RecallPreset(DeviceSession &session, int n);
// Overwrites preset n with the device's present state (no answer awaited).
void OverwritePreset(DeviceSession &session, int n);

} // namespace qk
