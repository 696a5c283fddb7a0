/*
 * Turns a DeviceState into the client's printouts: a JSON object, a multi-line text report, the
 * routing alone, and a flat map of named facts. Outputs are numbered from 1, video slots first and
 * audio outputs after them, so names run OUTn and then AUDIOn. Multiviewers are taken as groups of
 * four consecutive video outputs starting at 1, 5, 9 and so on, and only whole groups are
 * reported. toText reuses routingText, so the routing looks the same in both outputs.
 */
#include "StateReport.h"

#include "base/Lists.h"
#include "link/DeviceState.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// The range is inclusive: (list, 1, 4) gives four values, and from greater than to gives an empty
// array.
QJsonArray intArray(const QList<int> &list, int from, int to)
{
    QJsonArray array;
    for (int k = from; k <= to; ++k)
        array.append(ListAt(list, k));
    return array;
}

// Empty items are skipped and trimmed items go through toInt, so "1, 2,,3" gives [1, 2, 3] and a
// non-number gives 0.
QList<int> wallOutputs(const QString &outputs)
{
    QList<int> list;
    for (const QString &item : outputs.split(u',', Qt::SkipEmptyParts))
        list.append(item.trimmed().toInt());
    return list;
}

// Numbers above the video slots are audio outputs counted from 1: with 8 video slots, 8 is "OUT8"
// and 9 is "AUDIO1".
QString outputName(const DeviceState &s, int o)
{
    if (o > s.VideoOutputSlots())
        return u"AUDIO%1"_s.arg(o - s.VideoOutputSlots());
    return u"OUT%1"_s.arg(o);
}

// Groups whose four outputs all exist, by their first output.
QList<int> groupFirsts(const DeviceState &s)
{
    QList<int> firsts;
    // With 10 video slots the groups start at 1 and 5; outputs 9 and 10 form no group because 9 +
    // 3 exceeds 10.
    for (int g = 1; g + 3 <= s.VideoOutputSlots(); g += 4)
        firsts.append(g);
    return firsts;
}

} // namespace

QJsonObject StateReport::toJson(const DeviceState &s, const Identity &identity)
{
    QJsonObject o;
    o[u"model"_s] = identity.model;
    o[u"factoryName"_s] = identity.factoryName;
    o[u"deviceName"_s] = identity.deviceName;
    o[u"connection"_s] = identity.connection;
    o[u"inputs"_s] = s.InputCount;
    o[u"outputs"_s] = s.OutputCount;
    o[u"extraOutputs"_s] = s.ExtraOutputCount;
    o[u"audioOutputs"_s] = s.AudioOutputCount;
    // route spans every output including audio, inState spans the inputs, and outState spans the
    // video slots only.
    o[u"route"_s] = intArray(s.Route, 1, s.TotalOutputs());
    o[u"inState"_s] = intArray(s.InState, 1, s.InputCount);
    o[u"outState"_s] = intArray(s.OutState, 1, s.VideoOutputSlots());

    QJsonArray places;
    // wallPlace runs to OutputCount, not to the video slots used for outState.
    for (int k = 1; k <= s.OutputCount; ++k)
        places.append(ListAt(s.WallPlace, k));
    o[u"wallPlace"_s] = places;

    QJsonArray walls;
    // Slot 0 of Walls is not read, and an id of -1 marks a slot with no wall.
    for (int w = 1; w < s.Walls.size(); ++w) {
        const VideoWall &wall = s.Walls.at(w);
        if (wall.id == -1)
            continue;
        QJsonArray outputs;
        for (int out : wallOutputs(wall.outputs))
            outputs.append(out);
        walls.append(QJsonObject { { u"id"_s, wall.id }, { u"rows"_s, wall.rows }, { u"cols"_s, wall.cols },
            { u"outputs"_s, outputs }, { u"bezelLeft"_s, wall.bezel_left },
            { u"bezelRight"_s, wall.bezel_right }, { u"bezelTop"_s, wall.bezel_top },
            { u"bezelBottom"_s, wall.bezel_bottom } });
    }
    o[u"walls"_s] = walls;

    QJsonArray multiviewers;
    for (int g : groupFirsts(s)) {
        QJsonArray windows;
        for (int w = 1; w <= 4; ++w)
            windows.append(ListAt(s.MvShowWin, g - 1 + w) == u"ON"_s);
        const bool on = ListAt(s.MvEnable, g) == u"ON"_s;
        multiviewers.append(QJsonObject {
            { u"output"_s, g }, { u"enabled"_s, on }, { u"windows"_s, on ? windows : QJsonArray() } });
    }
    o[u"multiviewers"_s] = multiviewers;
    o[u"mvInput"_s] = s.MvInputOn != 0;
    return o;
}

QString StateReport::routingText(const DeviceState &s)
{
    QString text;
    for (int k = 1; k <= s.TotalOutputs(); ++k) {
        const int in = ListAt(s.Route, k);
        // The name is padded to 8 characters, so "OUT3" is followed by four spaces. An input of 0
        // or below prints "-".
        text += outputName(s, k).leftJustified(8) + (in > 0 ? u"IN%1"_s.arg(in) : u"-"_s) + u'\n';
    }
    return text;
}

// Each value has its own key, so comparing two maps key by key shows exactly which values changed.
QMap<QString, QString> StateReport::facts(const DeviceState &s)
{
    QMap<QString, QString> f;
    for (int k = 1; k <= s.TotalOutputs(); ++k) {
        const int in = ListAt(s.Route, k);
        f.insert(outputName(s, k) + u" input"_s, in > 0 ? u"IN%1"_s.arg(in) : u"-"_s);
    }
    for (int i = 1; i <= s.InputCount; ++i)
        f.insert(u"IN%1 signal"_s.arg(i), QString::number(ListAt(s.InState, i)));
    for (int k = 1; k <= s.OutputCount; ++k) {
        // Only an OutState of 1 counts as on. An empty wall place shows "-".
        f.insert(u"OUT%1 display"_s.arg(k), ListAt(s.OutState, k) == 1 ? u"on"_s : u"off"_s);
        f.insert(u"OUT%1 wall"_s.arg(k), ListAt(s.WallPlace, k).isEmpty() ? u"-"_s : ListAt(s.WallPlace, k));
    }
    for (int g : groupFirsts(s)) {
        f.insert(u"OUT%1 multiviewer"_s.arg(g), ListAt(s.MvEnable, g) == u"ON"_s ? u"on"_s : u"off"_s);
        for (int w = 1; w <= 4; ++w)
            f.insert(u"OUT%1 window %2"_s.arg(g).arg(w),
                ListAt(s.MvShowWin, g - 1 + w) == u"ON"_s ? u"shown"_s : u"hidden"_s);
    }
    return f;
}

QString StateReport::toText(const DeviceState &s, const Identity &identity)
{
    QString text;
    text += u"Device:      %1, factory name %2, name \"%3\"\n"_s.arg(
        identity.model, identity.factoryName, identity.deviceName);
    text += u"Connection:  %1\n"_s.arg(identity.connection);
    text += u"Size:        %1 inputs, %2 outputs, %3 audio outputs\n"_s.arg(s.InputCount)
                .arg(s.OutputCount)
                .arg(s.AudioOutputCount);

    QStringList inputs;
    for (int i = 1; i <= s.InputCount; ++i)
        inputs.append(u"IN%1 %2"_s.arg(i).arg(ListAt(s.InState, i)));
    // Input signal states are printed as raw numbers; the note at the end of the line explains 0.
    text += u"Inputs:      "_s + inputs.join(u", "_s) + u"   (signal state: 0 none)\n"_s;
    QStringList outputs;
    for (int k = 1; k <= s.OutputCount; ++k)
        outputs.append(u"OUT%1 %2"_s.arg(k).arg(ListAt(s.OutState, k) == 1 ? u"on"_s : u"-"_s));
    text += u"Displays:    "_s + outputs.join(u", "_s) + u'\n';

    text += u"Routing:\n"_s;
    for (const QString &line : routingText(s).split(u'\n', Qt::SkipEmptyParts))
        text += u"  "_s + line + u'\n';

    QStringList walls;
    for (int w = 1; w < s.Walls.size(); ++w) {
        const VideoWall &wall = s.Walls.at(w);
        if (wall.id != -1)
            walls.append(
                u"wall %1 %2x%3 outputs %4"_s.arg(wall.id).arg(wall.rows).arg(wall.cols).arg(wall.outputs));
    }
    text += u"Video walls: "_s + (walls.isEmpty() ? u"none"_s : walls.join(u"; "_s)) + u'\n';

    QStringList groups;
    for (int g : groupFirsts(s)) {
        QString item = u"OUT%1-%2 "_s.arg(g).arg(g + 3);
        if (ListAt(s.MvEnable, g) != u"ON"_s) {
            item += u"off"_s;
        } else {
            QStringList shown;
            for (int w = 1; w <= 4; ++w) {
                if (ListAt(s.MvShowWin, g - 1 + w) == u"ON"_s)
                    shown.append(QString::number(w));
            }
            item += u"on, windows shown: "_s + (shown.isEmpty() ? u"none"_s : shown.join(u' '));
        }
        groups.append(item);
    }
    text += u"Multiviewer: "_s + (groups.isEmpty() ? u"none"_s : groups.join(u"; "_s)) + u'\n';
    // The MV input line is printed only when the model has 16 outputs, while the JSON always
    // carries mvInput.
    if (s.OutputCount == 16)
        text += u"MV input:    "_s + (s.MvInputOn ? u"on"_s : u"off"_s) + u'\n';
    return text;
}

} // namespace qk
