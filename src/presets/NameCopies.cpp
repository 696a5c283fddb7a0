/*
 * Holds the names editor's working copies. load() copies the record's names into 1-based lists
 * sized by the device's counts and builds three item lists for display. name() and setName() reach
 * the right list entry through slot(), since items carry only a kind and numbers. keep() writes
 * the lists back into the record and the walls. The free functions clean and send the internal
 * name.
 */
#include "presets/NameCopies.h"

#include "base/TextTokens.h"
#include "config/DeviceRecord.h"
#include "i18n/Messages.h"
#include "link/DeviceCommands.h"
#include "link/DeviceState.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

constexpr int kWindowsPerMultiviewer = 4;

// A 1-based list of count names from stored, missing items empty.
QStringList copyNames(const QStringList &stored, int count)
{
    // Index 0 is left unused so k indexes directly. stored.value(k) gives empty past its end, so
    // stored ["", a, b] with count 4 becomes ["", a, b, "", ""], and longer lists are cut.
    QStringList names(count + 1);
    for (int k = 1; k <= count; ++k)
        names[k] = stored.value(k);
    return names;
}

} // namespace

void NameCopies::load(const DeviceRecord &record, const DeviceState &state, const Messages &messages)
{
    deviceName = record.Name;
    internalName = record.InternalName;
    mac = record.MAC;
    m_inputs = state.InputCount;
    // Outputs count video, extra and audio. Multiviewers are outputs/4 rounded down, e.g. 10
    // outputs give 2, while the window list stays 10 long.
    m_outputs = state.OutputCount + state.ExtraOutputCount + state.AudioOutputCount;
    const int multiviewers = m_outputs / kWindowsPerMultiviewer;
    m_inNames = copyNames(record.InName, m_inputs);
    m_outNames = copyNames(record.OutName, m_outputs);
    m_mvNames = copyNames(record.MVName, multiviewers);
    m_windowNames = copyNames(record.MVWindowName, m_outputs);
    const QList<VideoWall> &walls = state.WallReadCount > 0 ? state.Walls : record.VideoWalls;
    // At least one element is kept, so index 0 is always a placeholder; wall slot 0 is never
    // named.
    m_wallNames = QStringList(qMax<qsizetype>(walls.size(), 1));
    for (qsizetype s = 1; s < walls.size(); ++s)
        m_wallNames[s] = walls.at(s).name;

    m_inOut.clear();
    m_walls.clear();
    m_mv.clear();
    for (int i = 1; i <= m_inputs; ++i)
        m_inOut.append({ Kind::Input, i, 0, messages.text(Msg::Input) + u' ' + QString::number(i), {} });
    for (int o = 1; o <= state.OutputCount; ++o)
        m_inOut.append({ Kind::Output, o, 0, messages.text(Msg::Output) + u' ' + QString::number(o), {} });
    // The audio outputs are numbered among themselves, as on the device's panel.
    const int firstAudio = state.OutputCount + state.ExtraOutputCount + 1;
    // With 8 video, 2 extra and 2 audio outputs, firstAudio is 11, so outputs 11 and 12 are
    // labelled audio 1 and 2. Outputs 9 and 10 get no item.
    for (int o = firstAudio; o <= m_outputs; ++o) {
        m_inOut.append({ Kind::Output, o, 0,
            messages.text(Msg::AudioOutput) + u' ' + QString::number(o - firstAudio + 1), {} });
    }
    for (int s = 1; s < m_wallNames.size(); ++s)
        m_walls.append({ Kind::Wall, s, 0, QString::number(s), {} });
    for (int m = 1; m <= multiviewers; ++m) {
        m_mv.append({ Kind::Multiviewer, m, 0, messages.text(Msg::Multiviewer) + u' ' + QString::number(m),
            QString::number(m) });
        for (int w = 1; w <= kWindowsPerMultiviewer; ++w) {
            m_mv.append(
                { Kind::Window, m, w, messages.text(Msg::MvWindow, QString::number(m), QString::number(w)),
                    u"%1,%2"_s.arg(m).arg(w) });
        }
    }
}

const QString *NameCopies::slot(const Item &item) const
{
    const QStringList *list = nullptr;
    int k = item.number;
    switch (item.kind) {
    case Kind::Input:
        list = &m_inNames;
        break;
    case Kind::Output:
        list = &m_outNames;
        break;
    case Kind::Wall:
        list = &m_wallNames;
        break;
    case Kind::Multiviewer:
        list = &m_mvNames;
        break;
    case Kind::Window:
        list = &m_windowNames;
        // Windows are flattened: multiviewer m, window w becomes (m-1)*4+w, e.g. m=2, w=3 gives 7.
        k = (item.number - 1) * kWindowsPerMultiviewer + item.window;
        break;
    }
    // Index 0 or a number past the list gives null, so name() returns empty and setName() ignores
    // the edit.
    if (k < 1 || k >= list->size())
        return nullptr;
    return &list->at(k);
}

QString *NameCopies::slot(const Item &item)
{
    // Reuses the const lookup and casts the pointer back, since the lists it points into are
    // members of this object.
    return const_cast<QString *>(std::as_const(*this).slot(item));
}

QString NameCopies::name(const Item &item) const
{
    const QString *s = slot(item);
    return s ? *s : QString();
}

void NameCopies::setName(const Item &item, const QString &typed)
{
    if (QString *s = slot(item))
        *s = DropControlCharacters(typed).trimmed();
}

QString NameCopies::itemText(const Item &item) const
{
    return item.label + u": "_s + name(item);
}

void NameCopies::keep(DeviceRecord &record, DeviceState &state) const
{
    // The device name is cleaned here, while item names were already cleaned in setName().
    record.Name = DropControlCharacters(deviceName).trimmed();
    record.InName = m_inNames;
    record.OutName = m_outNames;
    record.MVName = m_mvNames;
    record.MVWindowName = m_windowNames;
    // The state's walls are this device's only once read; the record's stored walls get the
    // names in any case, so that a save before the walls are read keeps them.
    if (state.WallReadCount > 0) {
        for (qsizetype s = 1; s < m_wallNames.size() && s < state.Walls.size(); ++s)
            state.Walls[s].name = m_wallNames.at(s);
    }
    // Only existing stored walls are renamed. The bound on both sizes drops extra names and never
    // adds a wall.
    for (qsizetype s = 1; s < m_wallNames.size() && s < record.VideoWalls.size(); ++s)
        record.VideoWalls[s].name = m_wallNames.at(s);
}

QString InternalNameToSend(const QString &typed)
{
    return CleanInternalName(typed);
}

void WriteInternalName(DeviceCommands &commands, DeviceRecord &record, const QString &cleanName)
{
    // The record takes the name right after the command is issued, with no confirmation checked.
    commands.SetSysDevName(cleanName);
    record.InternalName = cleanName;
}

} // namespace qk
