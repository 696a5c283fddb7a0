/*
 * The wall editor's working copy of the video walls, kept in a 1-based list with element 0 unused
 * and slots 1..slotCount. load() or setWalls() fills it. Output use is always derived afresh from
 * the walls and the multiviewer flags of the referenced DeviceState. propose, create, assign,
 * deleteSelected and setBezel edit the walls or the selection, and each edit that changes a wall
 * sets m_pending. m_selected is 0 or a slot index. Walls made or imported here get the id
 * kIdPerSlot × slot.
 */
#include "videowall/WallEditModel.h"

#include "base/Lists.h"
#include "base/TextNumbers.h"
#include "link/DeviceState.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

constexpr int kSmallDeviceOutputs = 4;
// Devices with at most kSmallDeviceOutputs outputs get this many slots, whatever their
// VideoWallCount says.
constexpr int kSmallDeviceSlots = 2;

// The number an outputs item holds; 0 when it is no whole number.
int itemNumber(const QString &item)
{
    // For example, " 3" gives 3, while "x" or "" give 0, which every caller treats as "no output".
    bool ok = false;
    const int n = item.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QStringList itemsOf(const QString &outputs)
{
    // Splitting an empty string would yield one empty item, so an empty list is returned instead.
    return outputs.isEmpty() ? QStringList() : outputs.split(u',');
}

} // namespace

QString WallProposal::text(const QString &labelText) const
{
    if (label == Msg(0))
        return {};
    if (outputs.isEmpty())
        return labelText;
    QStringList items;
    // For example, outputs {3, 4, 0, 0} give "label: 3,4,0,0". A zero marks a cell with no output.
    for (const int o : outputs)
        items.append(QString::number(o));
    return labelText + u": "_s + items.join(u',');
}

WallEditModel::WallEditModel(const DeviceState &state)
    : m_state(state)
{
    // Only free slots exist at this point; load() must run before the device's walls appear.
    m_walls = MakeList1<VideoWall>(SlotCount(state), freeSlot());
}

int WallEditModel::SlotCount(const DeviceState &state)
{
    // For example, 8 outputs and VideoWallCount 6 give 6 slots, and a negative count gives 0. With
    // 4 outputs there are always 2 slots.
    return state.OutputCount > kSmallDeviceOutputs ? std::max(0, state.VideoWallCount) : kSmallDeviceSlots;
}

VideoWall WallEditModel::freeSlot()
{
    VideoWall wall;
    // An id of -1 makes isDefined false. One row and one column keep cell counts at 1 rather than
    // 0.
    wall.id = kNoWallId;
    wall.rows = 1;
    wall.cols = 1;
    return wall;
}

void WallEditModel::load()
{
    m_walls = MakeList1<VideoWall>(SlotCount(m_state), freeSlot());
    // Device walls beyond the slot count are ignored. Element 0 of the device table is skipped
    // like the editor's own.
    for (int k = 1; k < m_walls.size() && k < m_state.Walls.size(); ++k) {
        if (isDefined(m_state.Walls.at(k)))
            m_walls[k] = m_state.Walls.at(k);
    }
    // A selection that still names a defined wall is kept. Otherwise slot 1 is chosen, even when
    // it is free.
    if (!defined(m_selected))
        m_selected = m_walls.size() > 1 ? 1 : 0;
}

int WallEditModel::setWalls(const QList<VideoWall> &walls)
{
    m_walls = MakeList1<VideoWall>(SlotCount(m_state), freeSlot());
    int slot = 1;
    int dropped = 0;
    // Undefined entries are skipped, so the imported walls are packed forward. For example, {-, A,
    // free, B, C} with 2 slots gives slot 1 = A with id 1000, slot 2 = B with id 2000, and 1
    // dropped.
    for (qsizetype k = 1; k < walls.size(); ++k) {
        if (!isDefined(walls.at(k)))
            continue;
        if (slot >= m_walls.size()) {
            ++dropped;
            continue;
        }
        // Numbered as walls made here: ids from elsewhere may repeat or equal a device's.
        m_walls[slot] = walls.at(k);
        m_walls[slot].id = kIdPerSlot * slot;
        ++slot;
    }
    m_selected = defined(1) ? 1 : 0;
    m_pending = true;
    return dropped;
}

bool WallEditModel::defined(int slot) const
{
    return InRange1(m_walls, slot) && isDefined(m_walls.at(slot));
}

const VideoWall &WallEditModel::wall(int slot) const
{
    // Out-of-range slots get a reference to a shared free wall, so callers never index past the
    // list.
    static const VideoWall none = freeSlot();
    return InRange1(m_walls, slot) ? m_walls.at(slot) : none;
}

void WallEditModel::select(int slot)
{
    m_selected = InRange1(m_walls, slot) ? slot : 0;
}

int WallEditModel::Find_VW_by_ID1(int id) const
{
    // Slot 0 is never searched, so 0 safely means "not found". Called with kNoWallId it finds the
    // first free slot.
    for (int k = 1; k < m_walls.size(); ++k) {
        if (m_walls.at(k).id == id)
            return k;
    }
    return 0;
}

QList<int> WallEditModel::outputUses() const
{
    const int count = m_state.OutputCount;
    QList<int> uses = MakeList1<int>(count, UseFree);
    // The selected wall's outputs are recognised by id.
    const int selectedId = defined(m_selected) ? m_walls.at(m_selected).id : kNoWallId;
    for (int k = 1; k < m_walls.size(); ++k) {
        const VideoWall &w = m_walls.at(k);
        if (!isDefined(w))
            continue;
        for (const QString &item : itemsOf(w.outputs)) {
            const int o = itemNumber(item);
            // Zeros and numbers outside 1..OutputCount are ignored. When two walls list the same
            // output, the later slot's use wins.
            if (o >= 1 && o <= count)
                uses[o] = w.id == selectedId ? UseThisWall : UseOtherWall;
        }
    }
    // An output enabled for the multiviewer is marked as such even when a wall lists it.
    for (int o = 1; o <= count; ++o) {
        if (ListAt(m_state.MvEnable, o) == u"ON"_s)
            uses[o] = UseMultiviewer;
    }
    return uses;
}

int WallEditModel::firstUsableOutput() const
{
    const QList<int> uses = outputUses();
    for (int o = 1; o < uses.size(); ++o) {
        if (uses.at(o) == UseThisWall || uses.at(o) == UseFree)
            return o;
    }
    return 0;
}

int WallEditModel::correctedOther(int outputCount, int changed, int other)
{
    // For example, 8 outputs with 3 columns and 4 rows give 12 > 8, so rows become 8 / 3 = 2. A
    // change to 0 or below keeps the other size. The qint64 product cannot overflow.
    if (changed < 1 || qint64(changed) * other <= outputCount)
        return other;
    return outputCount / changed;
}

WallProposal WallEditModel::propose(int cols, int rows, int first) const
{
    WallProposal p;
    const int count = m_state.OutputCount;
    // A wall needs at least two cells and no more cells than the device has outputs; otherwise no
    // proposal or label is given.
    if (cols < 1 || rows < 1 || qint64(cols) * rows < 2 || qint64(cols) * rows > count)
        return p;
    const QList<int> uses = outputUses();
    const auto usable = [&uses](int o) { return uses.at(o) == UseThisWall || uses.at(o) == UseFree; };
    if (first < 1 || first > count || !usable(first)) {
        p.label = Msg::OutputInUseStartFromAnother;
        return p;
    }
    int at = first;
    int given = 0;
    // Cells are filled row by row with the next usable outputs from first onward. For example,
    // with 6 outputs, 2 and 3 on another wall, 2×2 and first 1, the cells get 1,4,5,6. With first
    // 5 they get 5,6,0,0, which gives NotEnoughFreeOutputs but still canCreate.
    for (int cell = 0; cell < cols * rows; ++cell) {
        while (at <= count && !usable(at))
            ++at;
        if (at <= count) {
            p.outputs.append(at++);
            ++given;
        } else {
            p.outputs.append(0);
        }
    }
    // Zeros can only trail, so the last cell alone tells whether every cell got an output.
    p.label = p.outputs.last() != 0 ? Msg::OutputAssignment : Msg::NotEnoughFreeOutputs;
    p.canCreate = given >= 2;
    return p;
}

int WallEditModel::create(int cols, int rows, const QList<int> &outputs)
{
    const int slot = Find_VW_by_ID1(kNoWallId);
    if (slot == 0)
        return 0;
    VideoWall w;
    w.rows = w.frs = rows;
    w.cols = w.fcs = cols;
    // The id follows the slot, as in setWalls, so it never clashes with another slot's editor-made
    // wall.
    w.id = kIdPerSlot * slot;
    QStringList items;
    for (const int o : outputs)
        items.append(QString::number(o));
    w.outputs = items.join(u',');
    m_walls[slot] = w;
    m_selected = slot;
    m_pending = true;
    return slot;
}

Msg WallEditModel::assign(int cell, int output)
{
    if (!defined(m_selected) || output < 1 || output > m_state.OutputCount)
        return Msg(0);
    VideoWall &w = m_walls[m_selected];
    const int cells = w.rows * w.cols;
    if (cell < 1 || cell > cells)
        return Msg(0);
    // Outputs of the selected wall itself count as UseThisWall, so one can be moved to a different
    // cell.
    const int use = outputUses().at(output);
    if (use == UseMultiviewer)
        return Msg::OutputUsedByMultiviewer;
    if (use == UseOtherWall)
        return Msg::OutputUsedByAnotherWall;
    QStringList items = itemsOf(w.outputs);
    // The list is padded to one item per cell. Then invalid entries and any other cell holding
    // this output are cleared, so each output appears once. For example, "1,2,0,0" with output 2
    // into cell 3 becomes "1,0,2,0".
    while (items.size() < cells)
        items.append(u"0"_s);
    for (QString &item : items) {
        const int o = itemNumber(item);
        if (o < 1 || o > m_state.OutputCount || o == output)
            item = u"0"_s;
    }
    items[cell - 1] = QString::number(output);
    w.outputs = items.join(u',');
    m_pending = true;
    return Msg(0);
}

void WallEditModel::deleteSelected()
{
    if (!defined(m_selected))
        return;
    const int last = slotCount();
    // Later walls move forward and get ids matching their new slots, while copied free slots keep
    // -1. For example, deleting slot 1 of 3 gives old 2 → slot 1 (id 1000), old 3 → slot 2 (id
    // 2000), and slot 3 free.
    for (int k = m_selected; k < last; ++k) {
        m_walls[k] = m_walls.at(k + 1);
        if (isDefined(m_walls.at(k)))
            m_walls[k].id = kIdPerSlot * k;
    }
    m_walls[last] = freeSlot();
    m_selected = 0;
    m_pending = true;
}

int &WallEditModel::bezelField(VideoWall &wall, Side side)
{
    switch (side) {
    case Side::Right:
        return wall.bezel_right;
    case Side::Left:
        return wall.bezel_left;
    case Side::Top:
        return wall.bezel_top;
    case Side::Bottom:
        // Bottom breaks out so that every path ends in a return of a reference.
        break;
    }
    return wall.bezel_bottom;
}

bool WallEditModel::setBezel(Side side, int shownValue, int step)
{
    if (!defined(m_selected))
        return false;
    int &field = bezelField(m_walls[m_selected], side);
    // For example, shown 254 with step +5 gives 255. If the field is already 255, nothing changes
    // and false is returned.
    const int value = ClampInt(0, kBezelMax, shownValue + step);
    if (value == field)
        return false;
    field = value;
    m_pending = true;
    return true;
}

int WallEditModel::bezel(Side side) const
{
    if (!defined(m_selected))
        return 0;
    // bezelField takes a non-const wall, so it reads from a copy.
    VideoWall copy = m_walls.at(m_selected);
    return bezelField(copy, side);
}

QString WallEditModel::existingOutputs(int slot) const
{
    QStringList list;
    for (const QString &item : itemsOf(wall(slot).outputs)) {
        const int o = itemNumber(item);
        if (o >= 1 && o <= m_state.OutputCount)
            list.append(QString::number(o));
    }
    return list.join(u',');
}

int WallEditModel::cellOutput(int slot, int cell) const
{
    const QStringList items = itemsOf(wall(slot).outputs);
    const int o = cell >= 1 && cell <= items.size() ? itemNumber(items.at(cell - 1)) : 0;
    return o >= 1 && o <= m_state.OutputCount ? o : 0;
}

CellBezels WallEditModel::effectiveBezels(const VideoWall &wall, int row, int col)
{
    CellBezels b;
    // Outer edges of the wall always get 0. For example, in a 1×2 wall cell (1,1) keeps only its
    // right bezel.
    b.left = col > 1 ? wall.bezel_left : 0;
    b.right = col < wall.cols ? wall.bezel_right : 0;
    b.top = row > 1 ? wall.bezel_top : 0;
    b.bottom = row < wall.rows ? wall.bezel_bottom : 0;
    return b;
}

bool WallEditModel::arrowRepeatsAt(int tick, bool modifier)
{
    if (modifier)
        return tick >= 1;
    // The wait before each repeat shrinks by one tick from three to none.
    return tick == 4 || tick == 7 || tick >= 9;
}

} // namespace qk
