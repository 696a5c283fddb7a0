/*
 * Keeps the known devices, one 1-based DeviceRecord list with an empty element 0, together with
 * the selected device and model and a history of selected device keys. Each device lives in an ini
 * file named from the settings path and the device key. LoadKnownDevices reads every matching file
 * into PendingDevice through readDeviceFile and keeps those with a known model and a valid key.
 * SaveSelectedDevice writes the selected record back. ForgetDevice deletes a device's file and
 * blanks its record in place. SelectDevice changes the selection, resizes the target's state to
 * the model and moves the device to the end of the history.
 */
#include "config/DeviceRegistry.h"

#include "base/FileApi.h"
#include "base/IniFile.h"
#include "base/PathText.h"
#include "base/TextNumbers.h"
#include "base/TextTokens.h"
#include "i18n/Messages.h"

#include <QHash>

#include <algorithm>

namespace qk {

using namespace Qt::StringLiterals;

namespace {

// Above every model's output count, so that a hand-edited file cannot grow a list without bound.
constexpr int kMaxLockedOutput = 999;

// 7 gives "007".
QString threeDigits(int value)
{
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

// ASCII hex digits only; other Unicode digits are rejected.
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A history entry is "key index", so this yields the device key.
QString firstWord(const QString &entry)
{
    return PeekToken(entry, u" "_s, true, true);
}

// File lines are appended after element 0 in file order, and empty values count too. This keeps
// each name at the index it was written from.
void appendText(QStringList &list, const QString &text)
{
    if (list.isEmpty())
        list.append(QString());
    list.append(text);
}

// Built once. The keys are lower-case because readDeviceFile lower-cases each key before the
// lookup.
const QHash<QString, int VideoWall::*> &wallNumberKeys()
{
    static const QHash<QString, int VideoWall::*> keys = {
        { u"videowall_cols"_s, &VideoWall::cols },
        { u"videowall_rows"_s, &VideoWall::rows },
        { u"videowall_fcs"_s, &VideoWall::fcs },
        { u"videowall_frs"_s, &VideoWall::frs },
        { u"videowall_col0"_s, &VideoWall::col0 },
        { u"videowall_row0"_s, &VideoWall::row0 },
        { u"videowall_bezel_left"_s, &VideoWall::bezel_left },
        { u"videowall_bezel_right"_s, &VideoWall::bezel_right },
        { u"videowall_bezel_top"_s, &VideoWall::bezel_top },
        { u"videowall_bezel_bottom"_s, &VideoWall::bezel_bottom },
    };
    return keys;
}

const QHash<QString, QStringList DeviceRecord::*> &nameListKeys()
{
    static const QHash<QString, QStringList DeviceRecord::*> keys = {
        { u"inname"_s, &DeviceRecord::InName },
        { u"outname"_s, &DeviceRecord::OutName },
        { u"presetname"_s, &DeviceRecord::PresetName },
        { u"mvname"_s, &DeviceRecord::MVName },
        { u"mvwindowname"_s, &DeviceRecord::MVWindowName },
        { u"userreso"_s, &DeviceRecord::UserReso },
    };
    return keys;
}

// Element 0 is skipped, and an empty element is still written as "key=". Reading it back with
// appendText then puts every name at its old index.
void writeList(IniFile &file, const QString &key, const QStringList &list)
{
    for (qsizetype i = 1; i < list.size(); ++i)
        file.WriteIniLine(key + list.at(i));
}

} // namespace

// The last four characters of the settings path are replaced by "_part.ini". "/d/S.ini" with key
// "AA:BB:CC:DD:EE:FF" gives "/d/S_aabbccddeeff.ini". Key "7" gives "/d/S_007.ini", and an empty
// key gives the "_*.ini" pattern for a listing.
QString DeviceFilePath(const QString &settingsPath, const QString &key)
{
    QString part;
    if (key.isEmpty())
        part = u"*"_s;
    else if (key.size() <= 3)
        part = threeDigits(ClampInt(1, 255, LeadingInt(key)));
    else
        part = TrimSpaces(key).remove(u':').toLower();
    return DropRight(settingsPath, 4) + u'_' + part + u".ini"_s;
}

QList<int> ParseLockedOutputs(const QString &text)
{
    QList<int> outputs;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int o = item.trimmed().toInt(&ok);
        // "3, 1,x,3,1000" gives [1, 3]: "x" fails to convert, the second 3 repeats and 1000 is
        // above the limit.
        if (ok && o >= 1 && o <= kMaxLockedOutput && !outputs.contains(o))
            outputs.append(o);
    }
    std::sort(outputs.begin(), outputs.end());
    return outputs;
}

// Joined without spaces, in the form ParseLockedOutputs reads back.
QString LockedOutputsText(const QList<int> &outputs)
{
    QStringList items;
    for (const int o : outputs)
        items.append(QString::number(o));
    return items.join(u',');
}

bool IsValidDeviceKey(const QString &key)
{
    if (key.isEmpty())
        return false;
    // A serial key is one to three ASCII digits worth 1..255, so "007" is valid and "0" is not.
    if (key.size() <= 3) {
        for (const QChar c : key) {
            if (!c.isDigit() || c.unicode() > 0x7f)
                return false;
        }
        const int port = key.toInt();
        return port >= 1 && port <= 255;
    }
    // A network key must hold exactly twelve hex digits, with colons allowed anywhere between
    // them.
    int digits = 0;
    for (const QChar c : key) {
        if (c == u':')
            continue;
        if (!isHexDigit(c))
            return false;
        ++digits;
    }
    return digits == 12;
}

DeviceRegistry::DeviceRegistry(const ModelCatalogue &catalogue, const Messages &messages)
    : m_catalogue(catalogue)
    , m_messages(messages)
{ }

// Null for 0 (nothing selected) and for any index past the list.
const DeviceRecord *DeviceRegistry::selectedRecord() const
{
    if (SelectedDevice < 1 || SelectedDevice >= KnownDevices.size())
        return nullptr;
    return &KnownDevices.at(SelectedDevice);
}

DeviceRecord *DeviceRegistry::selectedRecord()
{
    if (SelectedDevice < 1 || SelectedDevice >= KnownDevices.size())
        return nullptr;
    return &KnownDevices[SelectedDevice];
}

LinkSelection DeviceRegistry::linkSelection() const
{
    LinkSelection selection;
    const DeviceRecord *d = selectedRecord();
    selection.deviceSelected = d != nullptr;
    // The model comes from SelectedModel even when no device is selected.
    const DeviceModel &model = m_catalogue.at(SelectedModel);
    selection.storedConnection = d ? d->LastCONN : QString();
    selection.defaultComBaud = model.combauds.value(0);
    selection.defaultIpParameters = model.defaultipparameters;
    return selection;
}

void DeviceRegistry::ClearDeviceRecord(DeviceRecord &record) const
{
    // After the reset Typ is 0, so the default connection always comes from catalogue entry 0.
    record = DeviceRecord {};
    SetDefaultConnection(record);
}

void DeviceRegistry::SetDefaultConnection(DeviceRecord &record) const
{
    const DeviceModel &model = m_catalogue.at(record.Typ);
    const OptionList &types = model.communicationtype;
    // A first communication type of "com" selects serial port 1.
    if (!types.isEmpty() && types.at(0).Label == u"com") {
        record.com = 1;
        record.LastCONN = u"com 1"_s;
        return;
    }
    record.com = 0;
    const QStringList pieces = model.defaultipparameters.split(u',');
    if (pieces.size() >= 5)
        record.LastCONN = pieces.at(0) + u' ' + pieces.at(1) + u' ' + pieces.at(4);
    else
        record.LastCONN = u"tcp 192.168.0.247 23"_s;
}

bool DeviceRegistry::readDeviceFile(const QString &path)
{
    ClearDeviceRecord(PendingDevice);
    DeviceRecord &d = PendingDevice;
    IniFile file;
    file.OpenIniForRead(path, EncodingMode::Auto);
    while (!file.AtEnd()) {
        // A line for which ReadIniPair returns false is skipped.
        if (!file.ReadIniPair())
            continue;
        // Keys match in any case. A scalar key that appears again overwrites the earlier value.
        const QString key = file.LastKey().toLower();
        const QString &value = file.LastValue();
        if (key == u"name") {
            d.Name = value;
        } else if (key == u"typ") {
            // A model name the catalogue does not know leaves Typ at 0, and the file is then
            // rejected below.
            if (const int typ = FindModel(m_catalogue, value, {}); typ != 0)
                d.Typ = typ;
        } else if (key == u"mac") {
            d.MAC = value;
        } else if (key == u"ip") {
            d.IP = value;
        } else if (key == u"version") {
            d.version = value;
        } else if (key == u"lastconn") {
            d.LastCONN = value;
        } else if (key == u"com") {
            d.com = ClampInt(0, 255, LeadingInt(value));
        } else if (const auto it = nameListKeys().constFind(key); it != nameListKeys().cend()) {
            appendText(d.*(*it), value);
        } else if (key == u"videowall") {
            VideoWall wall;
            // A free slot is stored as -1: read it back as free, not as wall 0.
            const int id = LeadingInt(value);
            // -5 gives -1 (free) and 300 gives 255.
            wall.id = id < 0 ? -1 : ClampInt(0, 255, id);
            if (d.VideoWalls.isEmpty())
                d.VideoWalls.append(VideoWall {});
            d.VideoWalls.append(wall);
        } else if (key == u"videowall_name") {
            // The wall fields go to the last wall read. Before any "VideoWall" line that is
            // placeholder element 0, which the cleared record already holds.
            if (!d.VideoWalls.isEmpty())
                d.VideoWalls.last().name = value;
        } else if (key == u"videowall_outputs") {
            if (!d.VideoWalls.isEmpty())
                d.VideoWalls.last().outputs = value;
        } else if (const auto it = wallNumberKeys().constFind(key); it != wallNumberKeys().cend()) {
            if (!d.VideoWalls.isEmpty())
                d.VideoWalls.last().*(*it) = ClampInt(0, 255, LeadingInt(value));
        } else if (key == u"lockedoutputs") {
            d.LockedOutputs = ParseLockedOutputs(value);
        }
    }
    file.CloseIni();
    // A key outside the device key forms would name another file than its own
    // and could make forgetting this device delete others.
    return d.Typ != 0 && IsValidDeviceKey(d.MAC);
}

void DeviceRegistry::LoadKnownDevices()
{
    // Earlier records are dropped. The indices then follow the order of the file listing, read
    // from its element 1 on.
    KnownDevices = { DeviceRecord {} };
    const QString pattern = DeviceFilePath(m_settingsPath, {});
    const QStringList files = ListFiles(FolderOf(pattern), FileNameOf(pattern));
    for (qsizetype i = 1; i < files.size(); ++i) {
        if (readDeviceFile(files.at(i)))
            KnownDevices.append(PendingDevice);
    }
}

bool DeviceRegistry::SaveSelectedDevice(const QList<VideoWall> &walls, const QDateTime &stamp)
{
    DeviceRecord *d = selectedRecord();
    if (!d || d->MAC.isEmpty() || !IsValidDeviceKey(d->MAC))
        return false;
    // The walls are replaced before the file is opened, so the record keeps them even when writing
    // fails. An empty list becomes the single placeholder.
    d->VideoWalls = walls.isEmpty() ? QList<VideoWall> { VideoWall {} } : walls;

    IniFile file;
    if (!file.OpenIniForWrite(DeviceFilePath(m_settingsPath, d->MAC), EncodingMode::Utf8))
        return false;
    file.WriteIniLine(stamp.isValid() ? StampLine(u"device data"_s, stamp) : StampLine(u"device data"_s));
    file.WriteIniLine({});
    file.WriteIniLine(u"Name="_s + d->Name);
    // The model is stored by name, which readDeviceFile resolves again through FindModel.
    file.WriteIniLine(u"Typ="_s + m_catalogue.at(d->Typ).model);
    file.WriteIniLine(u"MAC="_s + d->MAC);
    file.WriteIniLine(u"IP="_s + d->IP);
    file.WriteIniLine(u"com="_s + QString::number(d->com));
    file.WriteIniLine(u"version="_s + d->version);
    file.WriteIniLine(u"LastCONN="_s + d->LastCONN);
    file.WriteIniLine({});
    writeList(file, u"InName="_s, d->InName);
    file.WriteIniLine({});
    writeList(file, u"OutName="_s, d->OutName);
    file.WriteIniLine({});
    writeList(file, u"PresetName="_s, d->PresetName);
    file.WriteIniLine({});
    writeList(file, u"MVName="_s, d->MVName);
    writeList(file, u"MVWindowName="_s, d->MVWindowName);
    file.WriteIniLine({});
    writeList(file, u"UserReso="_s, d->UserReso);
    file.WriteIniLine({});
    // Only the id, name, cols, rows and outputs of each wall are written. The other numbers that
    // readDeviceFile accepts are not.
    for (qsizetype i = 1; i < d->VideoWalls.size(); ++i) {
        const VideoWall &w = d->VideoWalls.at(i);
        file.WriteIniLine(u"VideoWall="_s + QString::number(w.id));
        file.WriteIniLine(u"VideoWall_name="_s + w.name);
        file.WriteIniLine(u"VideoWall_cols="_s + QString::number(w.cols));
        file.WriteIniLine(u"VideoWall_rows="_s + QString::number(w.rows));
        file.WriteIniLine(u"VideoWall_outputs="_s + w.outputs);
    }
    file.WriteIniLine({});
    if (!d->LockedOutputs.isEmpty()) {
        file.WriteIniLine(u"LockedOutputs="_s + LockedOutputsText(d->LockedOutputs));
        file.WriteIniLine({});
    }
    // The result of CloseIni is the result of the save.
    return file.CloseIni();
}

void DeviceRegistry::SelectDevice(int index, DeviceSelectionTarget &target)
{
    // An index outside 1..upper bound selects nothing, and model 0 with it.
    SelectedDevice = (index >= 1 && index < KnownDevices.size()) ? index : 0;
    SelectedModel = SelectedDevice ? KnownDevices.at(SelectedDevice).Typ : 0;
    target.SelectLinkParameters({});
    const DeviceModel &model = m_catalogue.at(SelectedModel);
    // SelectedModel is set first, so the target is resized to the counts of the newly selected
    // model.
    target.ResizeDeviceState(model.inputs, model.outputs, model.audiooutputs);
    UpdateHistory({});
}

void DeviceRegistry::UpdateHistory(const QString &keyToRemove)
{
    const DeviceRecord *selected = selectedRecord();
    const QString current = selected ? selected->MAC : QString();

    // Old entries are kept in order, minus empty ones, repeats and those for the selected key or
    // keyToRemove.
    QStringList rebuilt = { QString() };
    for (qsizetype i = 1; i < DeviceHistory.size(); ++i) {
        const QString &entry = DeviceHistory.at(i);
        if (entry.isEmpty())
            continue;
        const QString word = firstWord(entry);
        if (word == current || word == keyToRemove)
            continue;
        if (!rebuilt.mid(1).contains(entry))
            rebuilt.append(entry);
    }
    // Room for the selected device; a list that grew too long elsewhere is cut to size.
    while (rebuilt.size() - 1 > kHistorySize - 1)
        rebuilt.removeAt(1);
    // The selected device goes to the end as "key index", for example "AA:BB:CC:DD:EE:FF 3".
    if (!current.isEmpty() && current != keyToRemove)
        rebuilt.append(current + u' ' + QString::number(SelectedDevice));
    DeviceHistory = rebuilt;
}

void DeviceRegistry::ForgetDevice(const QString &key)
{
    // Only a valid key builds a file name, so no other pattern reaches the listing.
    if (IsValidDeviceKey(key)) {
        const QString path = DeviceFilePath(m_settingsPath, key);
        const QString name = FileNameOf(path);
        const QStringList files = ListFiles(FolderOf(path), name);
        for (qsizetype i = 1; i < files.size(); ++i) {
            // The listing matches wildcards; only the device's own file goes.
            if (FileNameOf(files.at(i)).compare(name, Qt::CaseInsensitive) == 0)
                DeleteFile(files.at(i));
        }
    }
    // Matching records are blanked, not removed, so the indices of the other devices and
    // SelectedDevice stay the same.
    for (qsizetype i = 1; i < KnownDevices.size(); ++i) {
        if (KnownDevices.at(i).MAC == key)
            ClearDeviceRecord(KnownDevices[i]);
    }
}

QString DeviceRegistry::InputDisplayName(int i, bool withDefault) const
{
    if (const DeviceRecord *d = selectedRecord()) {
        // value() returns an empty name for an index past the list. The fallback then gives
        // "<short input label> i", or an empty text without withDefault.
        const QString name = d->InName.value(i);
        if (i >= 1 && !name.isEmpty())
            return name;
    }
    return withDefault ? m_messages.text(Msg::InputShort) + u' ' + QString::number(i) : QString();
}

QString DeviceRegistry::OutputDisplayName(int o, bool withDefault) const
{
    if (const DeviceRecord *d = selectedRecord()) {
        const QString name = d->OutName.value(o);
        if (o >= 1 && !name.isEmpty())
            return name;
    }
    if (!withDefault)
        return {};
    // An output above the model's output count gets the audio output label, with no number.
    if (o > m_catalogue.at(SelectedModel).outputs)
        return m_messages.text(Msg::AudioOutput);
    return m_messages.text(Msg::OutputShort) + u' ' + QString::number(o);
}

QString DeviceRegistry::MvDisplayName(int m, int w, bool withDefault) const
{
    const DeviceRecord *d = selectedRecord();
    if (w == 0) {
        const QString name = (d && m >= 1) ? d->MVName.value(m) : QString();
        if (!name.isEmpty() || !withDefault)
            return name;
        return m_messages.text(Msg::Multiviewer) + u' ' + QString::number(m);
    }
    // Multiviewer 2, window 3 is stored at index 7. The default name carries only the window
    // number.
    const int index = (m - 1) * 4 + w;
    const QString name = (d && index >= 1) ? d->MVWindowName.value(index) : QString();
    if (!name.isEmpty() || !withDefault)
        return name;
    return m_messages.text(Msg::Window) + u' ' + QString::number(w);
}

} // namespace qk
