#pragma once

// Reading and writing the settings file, and the start-up sequence that loads
// every configuration file.

#include "config/Settings.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

struct DeviceRecord;
struct ModelCatalogue;
class DeviceRegistry;
class DeviceSelectionTarget;

// Reads the settings file at `path` into `settings` (fields not in the file
// keep their values) and appends the "LastDeviceMAC" lines that name a known
// device to `history` ("<MAC> <index>", at most eight entries).
void ReadSettingsFile(Settings &settings, QStringList &history, const QString &path,
    const QStringList &languageCodes, const QList<DeviceRecord> &knownDevices);

// The start-up load: the catalogue, the known devices, the settings with their
// defaults first, the history; then the device used last is selected.
void LoadSettings(Settings &settings, const QString &settingsPath, const QStringList &languageCodes,
    ModelCatalogue &catalogue, const QString &cataloguePath, DeviceRegistry &registry,
    DeviceSelectionTarget &target);

// Writes the whole settings file with the history; returns whether it was written.
bool SaveSettings(
    const Settings &settings, const QStringList &history, const QString &path, const QDateTime &stamp = {});

} // namespace qk
