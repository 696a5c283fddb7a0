#pragma once

// Every device the application has served: one record in memory and one small
// file per device beside the settings file, the selection, and the history of
// the devices used most recently.

#include "config/DeviceRecord.h"
#include "config/DeviceSelectionTarget.h"
#include "config/LinkSelection.h"
#include "config/ModelCatalogue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

class Messages;

// The per-device file of `key` beside the settings file: a key of 1-3
// characters is a serial port ("_007"), a longer one a MAC address without
// ":" in lower case, the empty key gives the listing pattern "_*".
QString DeviceFilePath(const QString &settingsPath, const QString &key);
// True for the key forms a device file may carry: a serial port 1..255 written
// with 1-3 digits, or a MAC address of twelve hexadecimal digits, optionally
// separated by ":".
bool IsValidDeviceKey(const QString &key);
// The locked outputs of a device file's "LockedOutputs=" text ("1,4"): the numbers 1..999 in it,
// ascending and once each; anything else in the text is dropped.
QList<int> ParseLockedOutputs(const QString &text);
QString LockedOutputsText(const QList<int> &outputs);

class DeviceRegistry
{
public:
    static constexpr int kHistorySize = 8;

    DeviceRegistry(const ModelCatalogue &catalogue, const Messages &messages);

    // 1-based, in the order the files were listed; a forgotten device keeps its place, cleared.
    QList<DeviceRecord> KnownDevices = { DeviceRecord {} };
    // 1-based, oldest first: "<MAC> <index into KnownDevices>".
    QStringList DeviceHistory = { QString() };
    // Record used while a file is read and by the device search.
    DeviceRecord PendingDevice;
    int SelectedDevice = 0; // index into KnownDevices; 0 = none
    int SelectedModel = 0; // its Typ

    // The settings file the device files derive their names from.
    QString settingsPath() const { return m_settingsPath; }
    void setSettingsPath(const QString &path) { m_settingsPath = path; }

    // The selected record; nullptr when none is selected.
    const DeviceRecord *selectedRecord() const;
    DeviceRecord *selectedRecord();

    // What the link needs to know of the selected device and its model.
    LinkSelection linkSelection() const;

    // Empties the record and gives it its model's default connection.
    void ClearDeviceRecord(DeviceRecord &record) const;
    // The connection a device of the record's model gets by default.
    void SetDefaultConnection(DeviceRecord &record) const;

    // Reads every device file beside the settings file. A file whose model is
    // not in the catalogue or whose key is not a device key is skipped and left
    // on disk.
    void LoadKnownDevices();
    // Writes the selected device's file, its walls first replaced by `walls`
    // (the device state's). Nothing is done without a selected device with a
    // key; returns whether the file was written.
    bool SaveSelectedDevice(const QList<VideoWall> &walls, const QDateTime &stamp = {});
    // Makes a known device the selected one (0 selects none).
    void SelectDevice(int index, DeviceSelectionTarget &target);
    // Puts the selected device last in the history and drops `keyToRemove` from it.
    void UpdateHistory(const QString &keyToRemove);
    // Deletes the device's file and clears every record with that key.
    void ForgetDevice(const QString &key);

    // The user's name of an input, output, multiviewer (w = 0) or multiviewer
    // window (w = 1..4), or, `withDefault`, its default caption.
    QString InputDisplayName(int i, bool withDefault) const;
    QString OutputDisplayName(int o, bool withDefault) const;
    QString MvDisplayName(int m, int w, bool withDefault) const;

private:
    bool readDeviceFile(const QString &path);

    const ModelCatalogue &m_catalogue;
    const Messages &m_messages;
    QString m_settingsPath;
};

} // namespace qk
