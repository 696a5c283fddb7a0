#pragma once

// Which presets the main window's preset list offers, and with what text.

#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

class Messages;

struct PresetEntry
{
    int number = 0; // the preset's number 1..n (the list item's hidden key)
    QString text; // what the list shows, e.g. "[F2] Вечер"
};

// presetCount: the model's number of presets. presetNames: the device's stored
// entries (1-based, "flag,name"; missing ones count as empty). An entry whose flag
// is 0 is not listed; without an entry presets 1..4 are listed under their default
// name and the others not. With allowFunctionKeys, presets 1..12 get "[Fn] " in front.
QList<PresetEntry> PresetEntries(
    int presetCount, const QStringList &presetNames, bool allowFunctionKeys, const Messages &messages);

// The list item: the text, 100 spaces and the number (read back with ItemKey).
QString PresetItemText(const PresetEntry &entry);

} // namespace qk
