/*
 * Holds the device's sizes, its per-input and per-output texts and numbers, and the reply slots
 * the command layer fills; the lists are built from index 1 and loops start at 1.
 * ResizeDeviceState rebuilds every list to the sizes and resets flags and walls, so it has to run
 * before per-port values are stored. RefreshCells turns the stored routing, port states,
 * multiviewer flags and wall places into display cells and returns ChangeCount. The wall helpers
 * parse each output's "wall,row,column" place text, and the hex helpers turn reply words into
 * decimal text.
 */
#include "link/DeviceState.h"

#include "base/Lists.h"
#include "base/TextNumbers.h"
#include "link/ReplyWords.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace qk {

DeviceState::DeviceState()
{
    // ResizeDeviceState builds Walls from VideoWallCount before it is set below, so Walls is built
    // again with four slots once the count is set.
    ResizeDeviceState(8, 8, 0);
    VideoWallCount = 4;
    Walls = MakeList1<VideoWall>(VideoWallCount);
}

void DeviceState::ResizeDeviceState(int inputs, int outputs, int audioOutputs)
{
    InputCount = qMax(0, inputs);
    OutputCount = qMax(0, outputs);
    // Only a device with exactly 9 outputs gets 3 extra slots; 8 or 10 outputs get none.
    ExtraOutputCount = OutputCount == 9 ? 3 : 0;
    AudioOutputCount = qMax(0, audioOutputs);
    const int total = TotalOutputs();
    ++selectionCount;

    InputCell = MakeList1<DisplayCell>(InputCount);
    OutputCell = MakeList1<DisplayCell>(total);

    Route = MakeList1<int>(total);
    OutState = MakeList1<int>(total);
    // Each per-output text list is sized to the total, so the audio slots after the video slots
    // have entries too.
    for (QStringList *texts : { &OutSignal, &OutTypeReply, &OutType, &OutUserReso, &OutMirror, &OutVka,
             &OutTsp, &OutFreeze, &OutBlackMute, &OutAudioMute, &MvEnable, &MvAudioSrc, &MvShowWin,
             &MvLayerWin, &MvViewWin, &MvCropWin, &WallPlace, &WallBezel })
        *texts = MakeTextList1(total);

    InState = MakeList1<int>(InputCount);
    for (QStringList *texts : { &InSignal, &InEdidIndex, &InType, &InAudio })
        *texts = MakeTextList1(InputCount);

    Relay = MakeList1<int>(kRelayCount);
    // The walls belong to the device the sizes come from; they are read (or lent from its
    // stored record) again.
    Walls = MakeList1<VideoWall>(VideoWallCount);

    // These flags describe the device the old sizes came from, so they return to 0 until read
    // again.
    AutoReportOn = 0;
    BackupPort = 0;
    IrOn = 0;
    PanelLockOn = 0;
    MvInputOn = 0;
    WallReadCount = 0;
    // Only the unused element 0 exists until the pairs are read.
    BindPorts = MakeList1<int>(0);
}

void DeviceState::ClearReplySlots()
{
    // Every reply slot the commands name is emptied here; a slot left out of this list would keep
    // its old text.
    for (QString *slot : { &ReplySize, &ReplyRoute, &ReplyVersion, &ReplyDevName, &ReplyFactoryDevName,
             &ReplyIp, &ReplySerial, &ReplyPanelLock, &ReplyIr, &ReplyAutoReport, &ReplyBind, &ReplyBindPort,
             &ReplyBackup, &ReplyBackupPort, &ReplyScene, &ReplyInState, &ReplyInType, &ReplyInSignal,
             &ReplyAudio, &ReplyEdidIndex, &ReplyEdid, &ReplyEdidPart16, &ReplyRelay, &ReplyOutState,
             &ReplyOutTypeRaw, &ReplyOutSignal, &ReplyUserReso, &ReplyMirror, &ReplyOutType, &ReplyVka,
             &ReplyTsp, &ReplyFreeze, &ReplyBlackMute, &ReplyAudioMute, &ReplyLrAudio, &ReplyTvWall,
             &ReplyBezel, &ReplyWallInterface, &ReplyMvEnable, &ReplyMvAudioSrc, &ReplyMvShowWin,
             &ReplyLayerWin, &ReplyMvViewWin, &ReplyMvCropWin, &ReplyMvInput })
        slot->clear();
}

void DeviceState::SetMvWindowValue(QStringList &array, int o, int w, const QString &text) const
{
    if (o < 1 || o > VideoOutputSlots())
        return;
    // This is index GroupFirst(o) - 1 + w with w clamped to 1..4. If GroupFirst(6) is 5, window 3
    // lands at 7, and a window of 9 is treated as 4, giving 8.
    ListSet(array, GroupFirst(o) - 1 + ClampInt(1, 4, w), text);
}

void DeviceState::SetMvGroupValue(QStringList &array, int o, const QString &text) const
{
    if (o < 1 || o > VideoOutputSlots())
        return;
    // The same text goes to all four indices starting at the group's first output.
    const int first = GroupFirst(o);
    for (int k = first; k < first + 4; ++k)
        ListSet(array, k, text);
}

DeviceState::WallCell DeviceState::wallCellOf(int o) const
{
    // The place parses as "wall,row,column", e.g. "2,1,3" gives wall 2, row 1, column 3. Fields
    // after the third are ignored, missing ones keep the WallCell defaults, and an empty place
    // returns the default cell.
    const QString place = ListAt(WallPlace, o);
    WallCell cell;
    if (place.isEmpty())
        return cell;
    int *const fields[] = { &cell.wall, &cell.row, &cell.column };
    int k = 0;
    for (const QStringView item : QStringView(place).tokenize(u',')) {
        *fields[k] = ReplyWords::number(item);
        if (++k == 3)
            break;
    }
    return cell;
}

QList<int> DeviceState::wallOutputs(int wall) const
{
    if (wall == kNoWall)
        return {};
    QList<std::pair<WallCell, int>> held;
    // Only outputs 1..OutputCount are searched, so extra and audio slots never belong to a wall.
    for (int o = 1; o <= OutputCount; ++o) {
        const WallCell cell = wallCellOf(o);
        if (cell.wall == wall)
            held.append({ cell, o });
    }
    // Ordering is by row, then column; stable_sort keeps ascending output order for equal cells.
    // Output 1 at (2,1) and output 2 at (1,1) give {2,1}.
    std::stable_sort(held.begin(), held.end(), [](const auto &a, const auto &b) {
        return std::pair(a.first.row, a.first.column) < std::pair(b.first.row, b.first.column);
    });
    QList<int> outputs;
    outputs.reserve(held.size());
    for (const auto &entry : std::as_const(held))
        outputs.append(entry.second);
    return outputs;
}

int DeviceState::wallSlot(int wall) const
{
    // A free slot's id is negative: no wall number finds it.
    if (wall < 0)
        return 0;
    // The search starts at 1 and 0 means not found, so slot 0's id is never matched.
    for (qsizetype k = 1; k < Walls.size(); ++k) {
        if (Walls.at(k).id == wall)
            return int(k);
    }
    return 0;
}

int DeviceState::RefreshCells(bool showAudioToUser, bool adminMode)
{
    // Every input is shown, and it is active only when its InState is above 0.
    for (int i = 1; i <= InputCount && i < InputCell.size(); ++i) {
        DisplayCell &cell = InputCell[i];
        SetCounted(cell.Visible, 1);
        SetCounted(cell.Active, ListAt(InState, i) > 0 ? 1 : 0);
    }
    SetCounted(ShownInputCount, InputCount);

    QList<int> wallsSeen;
    int rows = 0;
    const int videoSlots = VideoOutputSlots();
    for (int o = 1; o <= videoSlots && o < OutputCell.size(); ++o) {
        DisplayCell &cell = OutputCell[o];
        // A routing change anywhere asks for a full repaint, not just a cell update.
        if (SetCounted(cell.Input, ListAt(Route, o)))
            ChangeCount |= kFullRepaint;
        const int wall = wallOf(o);
        // The wall test comes before the multiviewer test, so a wall output with MvEnable ON is
        // still a wall cell. Only the first output met of each wall is visible, and each wall adds
        // one row.
        if (wall != kNoWall) {
            SetCounted(cell.Active, ListAt(OutState, o) == 1 ? 1 : 0);
            SetCounted(cell.Kind, DisplayCell::kWall);
            const bool first = !wallsSeen.contains(wall);
            SetCounted(cell.Visible, first ? 1 : 0);
            if (first) {
                wallsSeen.append(wall);
                ++rows;
            }
        } else if (ListAt(MvEnable, o) != u"ON"_s) {
            SetCounted(cell.Active, ListAt(OutState, o) == 1 ? 1 : 0);
            SetCounted(cell.Kind, DisplayCell::kPlain);
            const bool visible = o <= OutputCount;
            SetCounted(cell.Visible, visible ? 1 : 0);
            // Extra videoSlots of a 9-output device are never a plain row: they do not count.
            if (visible)
                ++rows;
        } else {
            // A multiviewer cell is active when any output of its four has a nonzero OutState,
            // whereas a plain cell needs exactly 1.
            const int first = GroupFirst(o);
            bool anyConnected = false;
            for (int k = first; k < first + 4; ++k)
                anyConnected = anyConnected || ListAt(OutState, k) != 0;
            // The group starting at output 13 is also active while MvInputOn is set, even with
            // nothing connected.
            const bool active = anyConnected || (first == 13 && MvInputOn != 0);
            SetCounted(cell.Active, active ? 1 : 0);
            SetCounted(cell.Kind, DisplayCell::kMultiviewer);
            SetCounted(cell.Visible, 1);
            ++rows;
        }
    }

    for (int k = 1; k <= AudioOutputCount; ++k) {
        const int o = videoSlots + k;
        if (o >= OutputCell.size())
            break;
        DisplayCell &cell = OutputCell[o];
        if (SetCounted(cell.Input, ListAt(Route, o)))
            ChangeCount |= kFullRepaint;
        // Audio cells are always active; they are shown only in admin mode or when audio is shown
        // to the user.
        SetCounted(cell.Active, 1);
        SetCounted(cell.Kind, DisplayCell::kAudio);
        const bool visible = adminMode || showAudioToUser;
        SetCounted(cell.Visible, visible ? 1 : 0);
        if (visible)
            ++rows;
    }

    SetCounted(ShownOutputCount, rows);
    // ChangeCount is not reset here, so it accumulates across calls.
    return ChangeCount;
}

QString DeviceState::HexByteText(ReplyWords &words)
{
    // Only the low byte of the word is kept, so any value maps into 0..255.
    return QString::number(words.takeHex() & 255);
}

QString DeviceState::HexWordText(ReplyWords &words)
{
    // The high byte comes first: if the words read as 1 and 44, the result is 1*256+44, "300".
    const int high = words.takeHex() & 255;
    const int low = words.takeHex() & 255;
    return QString::number(high * 256 + low);
}

QString DeviceState::HexByteText(QString &replyText)
{
    ReplyWords words(replyText);
    const QString value = HexByteText(words);
    // Whatever the word reader did not consume is written back into replyText, so successive calls
    // read successive fields.
    replyText = words.rest().toString();
    return value;
}

QString DeviceState::HexWordText(QString &replyText)
{
    ReplyWords words(replyText);
    const QString value = HexWordText(words);
    replyText = words.rest().toString();
    return value;
}

} // namespace qk
