#pragma once

#include "config/VideoWall.h"
#include "i18n/Msg.h"

#include <QList>
#include <QString>

namespace qk {

struct DeviceState;

// The outputs proposed for a wall about to be created, with the label the editor shows.
struct WallProposal
{
    QList<int> outputs; // one per cell, 0 where no output was left
    Msg label = Msg(0); // OutputAssignment, NotEnoughFreeOutputs, OutputInUseStartFromAnother; 0 = none
    bool canCreate = false; // a wall of at least two cells with outputs
    // label, ": " and the outputs (the label alone when nothing was proposed); empty without label.
    QString text(const QString &labelText) const;
};

// The effective bezel compensation of one cell: only edges between two cells of the wall count.
struct CellBezels
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const CellBezels &) const = default;
};

// The wall editor's own copy of the walls (slots 1..SlotCount) and the rules by which walls are
// created, given outputs, deleted and given bezels. Nothing here reaches the device: an upload
// (WallUpload) does that from a snapshot of walls().
class WallEditModel
{
public:
    // The use of an output relative to the selected wall.
    enum Use : int {
        UseOtherWall = 0,
        UseMultiviewer = 1,
        UseThisWall = 2,
        UseFree = 3,
    };
    enum class Side { Right, Left, Top, Bottom };

    // A wall made in the editor has id kIdPerSlot x slot, which no device wall number equals.
    static constexpr int kIdPerSlot = 1000;
    static constexpr int kBezelMax = 255;
    static constexpr int kNoWallId = -1;

    explicit WallEditModel(const DeviceState &state);

    // N: VideoWallCount when the device has more than four outputs, else 2.
    static int SlotCount(const DeviceState &state);
    static bool isDefined(const VideoWall &wall) { return wall.id >= 0; }
    static VideoWall freeSlot();

    // Copies the device state's walls into slots 1..SlotCount (free slots where it has none).
    void load();
    // Takes walls (1-based) as the editor's walls, slot by slot and numbered as walls made
    // here, as an import does; walls beyond SlotCount are dropped. Returns the number of
    // defined walls dropped.
    int setWalls(const QList<VideoWall> &walls);
    const QList<VideoWall> &walls() const { return m_walls; }
    int slotCount() const { return int(m_walls.size()) - 1; }
    bool defined(int slot) const;
    const VideoWall &wall(int slot) const;

    int selected() const { return m_selected; }
    // Selects slot (0 = none; out of range counts as none).
    void select(int slot);
    bool hasSelectedWall() const { return defined(m_selected); }

    // Changes not yet uploaded.
    bool pending() const { return m_pending; }
    void setPending(bool on) { m_pending = on; }

    int Find_VW_by_ID1(int id) const;
    // The use of every output 1..OutputCount (1-based; element 0 unused).
    QList<int> outputUses() const;
    // The first output whose use is UseThisWall or UseFree; 0 when there is none.
    int firstUsableOutput() const;

    // The other size list after a change of one: changed x other must not exceed outputCount.
    static int correctedOther(int outputCount, int changed, int other);
    WallProposal propose(int cols, int rows, int first) const;
    // Creates a wall in the first free slot and selects it; returns the slot, 0 when every slot
    // is taken.
    int create(int cols, int rows, const QList<int> &outputs);
    // Gives output to cell (1-based, row by row) of the selected wall; returns the refusal
    // (OutputUsedByMultiviewer, OutputUsedByAnotherWall) or Msg(0) when done.
    Msg assign(int cell, int output);
    // Deletes the selected wall; the walls behind it move one slot forward.
    void deleteSelected();
    // ClampInt(0, 255, shown + step) into side of the selected wall; true when it changed.
    bool setBezel(Side side, int shownValue, int step);
    int bezel(Side side) const;

    // The outputs of slot's wall that exist, joined by "," (the wall input's route list).
    QString existingOutputs(int slot) const;
    // The output of cell (1-based) of slot's wall; 0 when it has none.
    int cellOutput(int slot, int cell) const;

    static CellBezels effectiveBezels(const VideoWall &wall, int row, int col);

    // Whether a held bezel arrow changes the value again at tick (100 ms ticks counted from 1
    // after the press, which made the first change): at 400, 700 and 900 ms and then every
    // 100 ms; with Shift, Ctrl or Alt every 100 ms.
    static bool arrowRepeatsAt(int tick, bool modifier);

private:
    static int &bezelField(VideoWall &wall, Side side);

    const DeviceState &m_state;
    QList<VideoWall> m_walls;
    int m_selected = 0;
    bool m_pending = false;
};

} // namespace qk
