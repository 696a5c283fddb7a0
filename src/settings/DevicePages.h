#pragma once

// What the common, inputs and outputs pages of the settings dialog send, and the values they
// keep, as functions the dialog and the client share: the widgets only pick the keys.

#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

class DeviceCommands;
struct DeviceModel;
struct DeviceState;

// ---- names ----

inline constexpr int kPortNameLength = 20;

// A user name of an input or output as it is stored: without control characters, its first
// 20 characters, without leading and trailing spaces.
QString CleanPortName(const QString &text);
// Stores the cleaned name as entry `index` of the 1-based list, extended with empty names
// as far as needed; returns the name stored. Nothing happens for index < 1.
QString StorePortName(QStringList &names, int index, const QString &text);
// The entry of an input or output list: the number, a tab and the name.
QString PortEntryText(int number, const QString &name);

// ---- common page ----

// The pairs of inputs that can be bound: the odd input of each pair whose both inputs exist.
QList<int> ReservePairs(int inputCount);
// The text of a pair's entry, e.g. "3 + 4".
QString ReservePairText(int firstInput);

// A reserve to apply: the inreserve key ("0" none, "1" one backup input, "2" pairs), the
// backup input for "1" and the bound pairs (odd inputs) for "2".
struct ReserveChoice
{
    QString key;
    int backupInput = 0;
    QList<int> pairs;
};

// The reserve's apply, each command with wait 0: "0" backup and bind off; "1" the backup
// input, backup on, bind off; "2" backup off, the pairs' bind-port commands, bind on (and the
// bound pairs become BindPorts). Nothing is sent, and false returned, for an incomplete choice:
// no key or an unknown one, or a backup input outside the device. Pairs that are not whole
// pairs of the device are left out.
bool ApplyReserve(DeviceCommands &commands, DeviceState &state, const ReserveChoice &choice);

// ---- option keys ----

// The code an apply sends for a list entry's key: the first of its "|"-separated codes.
QString FirstCode(const QString &key);

// ---- inputs page ----

// SET IN<i> AUDIO with the key's first code; false (nothing sent) for an empty key.
bool ApplyInputAudio(DeviceCommands &commands, int input, const QString &key);

// ---- outputs page ----

enum class OutputSetting { Resolution, Mode, NoSignal, Rotation, TestPattern };

// The command an output row's apply sends for the selected entry's key; empty when there is
// nothing to send (no key). No-signal goes to every output (SET OUT VKA) unless the model sets
// it per output; rotation and test pattern send the code as a whole number.
QString OutputSettingCommand(OutputSetting setting, const DeviceModel &model, int output, const QString &key);
bool ApplyOutputSetting(DeviceCommands &commands, const DeviceModel &model, int output, OutputSetting setting,
    const QString &key);

// ---- user resolution ----

inline constexpr int kUserResoMin = 480;
inline constexpr int kUserResoMax = 4096;
inline constexpr int kUserResoDefaultH = 1920;
inline constexpr int kUserResoDefaultV = 1080;

struct UserResolution
{
    int h = 0;
    int v = 0;
    friend bool operator==(const UserResolution &, const UserResolution &) = default;
};

// A typed size: rounded to a whole number and held to 480..4096 (a text that is no number
// gives 480).
int ClampUserResoText(const QString &text);
int ClampUserReso(int value);
// H and V of a stored text such as 1920x1080p60: the number before the "x" and the one between
// it and the "p"; 0 where one is missing.
UserResolution ParseUserResolution(const QString &text);
// The stored form, e.g. 1280x720p60.
QString UserResolutionText(UserResolution size);

// The load of a user resolution: the state's OutUserReso of the output and the device's
// stored entry take the new size, and SET OUT<o> RESO-USER H V goes out (wait 0).
void LoadUserResolution(
    DeviceCommands &commands, DeviceState &state, QStringList &stored, int output, UserResolution size);
// Keeps the user resolution the device reported for the output in the device's stored list.
// A device that reported none (offline, or not read yet) leaves the stored text alone.
// Returns the text to show: the stored one.
QString KeepReadUserResolution(QStringList &stored, const DeviceState &state, int output);

// The label of the user-resolution entry of the resolution list: the "USER" option's label,
// then the user resolution in brackets when there is one.
QString UserResolutionLabel(const QString &userLabel, const QString &userResolution);

} // namespace qk
