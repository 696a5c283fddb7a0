#pragma once

// The names editor's working copies of a device's user names, its three lists and what
// keeping them stores.

#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

class DeviceCommands;
class Messages;
struct DeviceRecord;
struct DeviceState;

class NameCopies
{
public:
    enum class Kind { Input, Output, Wall, Multiviewer, Window };
    // One list item: what it names and the label shown before ": " and the name. The label is
    // kept apart from the name, so the item's text is rebuilt from it, whatever it holds.
    struct Item
    {
        Kind kind = Kind::Input;
        int number = 0; // input, output (1..N), wall slot or multiviewer
        int window = 0; // Window: 1..4
        QString label;
        // The item's hidden code: m for a multiviewer, "m,w" for a window, empty otherwise.
        QString code;
    };

    // From the device record and, for the wall names, the device state's walls once they were
    // read from this device (else the walls stored in the record).
    void load(const DeviceRecord &record, const DeviceState &state, const Messages &messages);

    // lstINOUT: inputs, video outputs, then audio outputs ("Аудиовыход N"); extra outputs are
    // not listed. lstVW: wall slots (empty when there are none). lstMV: each multiviewer, then
    // its four windows.
    const QList<Item> &inOutItems() const { return m_inOut; }
    const QList<Item> &wallItems() const { return m_walls; }
    const QList<Item> &mvItems() const { return m_mv; }

    QString name(const Item &item) const;
    // Stores the typed name (control characters dropped, trimmed) as item's name.
    void setName(const Item &item, const QString &typed);
    // The list text of item: label, ": ", name.
    QString itemText(const Item &item) const;

    QString deviceName;
    QString internalName;
    QString mac;

    // Keeping: the record's Name and name lists (resized to the device's counts), the wall
    // names into the device state's walls and into the walls stored in the record.
    void keep(DeviceRecord &record, DeviceState &state) const;

    int outputCount() const { return m_outputs; } // N: video, extra and audio outputs

private:
    QString *slot(const Item &item);
    const QString *slot(const Item &item) const;

    int m_inputs = 0;
    int m_outputs = 0;
    QStringList m_inNames;
    QStringList m_outNames;
    QStringList m_wallNames;
    QStringList m_mvNames;
    QStringList m_windowNames;
    QList<Item> m_inOut;
    QList<Item> m_walls;
    QList<Item> m_mv;
};

// The internal name as the device takes it (CleanInternalName); empty when nothing is left.
QString InternalNameToSend(const QString &typed);
// Sends "SET SYS DEVNAME <name>" (no answer awaited) and keeps the name in the record.
void WriteInternalName(DeviceCommands &commands, DeviceRecord &record, const QString &cleanName);

} // namespace qk
