/*
 * Checks, plans and later verifies the upload of the whole wall arrangement. check runs first and
 * accepts only defined walls whose cells are all filled with distinct existing outputs that carry
 * no multiviewer. plan then turns a copy of the walls into an ordered list: for each defined slot
 * from 1 up, one TvWall command per placed cell, then a route step when an input is known; after
 * that, a remove command for every other output that has no multiviewer, and one closing interface
 * command. refusedSlots compares that plan with the state read back afterwards.
 */
#include "videowall/WallUpload.h"

#include "base/Lists.h"
#include "link/CommandText.h"
#include "link/DeviceState.h"
#include "videowall/WallEditModel.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Surrounding blanks are ignored and anything that is not a number gives 0, which every caller
// rejects as an output: " 3" gives 3, "x" gives 0.
int itemNumber(const QString &item)
{
    bool ok = false;
    const int n = item.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// QString::split on an empty string returns one empty item, which check would count as a cell;
// this returns none instead.
QStringList itemsOf(const QString &outputs)
{
    return outputs.isEmpty() ? QStringList() : outputs.split(u',');
}

// Every cell of wall with an existing output: (output, row, column), row by row.
struct PlacedCell
{
    int output;
    int row;
    int col;
};

// Items fill columns left to right and wrap to the next row after cols. Items past the last row
// are ignored, and an item that is not an existing output uses up its position without giving a
// cell. Example with 2 rows, 2 columns and "3,x,5,6,7": (3,1,1), (5,2,1), (6,2,2); "x" leaves
// (1,2) empty and 7 is never read.
QList<PlacedCell> placedCells(const VideoWall &wall, int outputCount)
{
    QList<PlacedCell> cells;
    int row = 1;
    int col = 1;
    for (const QString &item : itemsOf(wall.outputs)) {
        if (row > wall.rows || wall.cols < 1)
            break;
        const int o = itemNumber(item);
        if (o >= 1 && o <= outputCount)
            cells.append({ o, row, col });
        if (++col > wall.cols) {
            col = 1;
            ++row;
        }
    }
    return cells;
}

// routeInput stays 0, so the runner sends the text as it is.
WallUploadStep commandStep(const QString &command)
{
    return WallUploadStep { command, 0, QString() };
}

} // namespace

QStringList WallUploadPlan::commands() const
{
    QStringList list;
    for (const WallUploadStep &step : steps)
        list.append(step.command);
    return list;
}

// Slot 0 is skipped. More items than rows * cols are accepted; the product is taken in 64 bits so
// a large size cannot overflow. taken spans all walls, so an output used twice fails even across
// two walls.
bool WallUpload::check(const QList<VideoWall> &walls, const DeviceState &state)
{
    QSet<int> taken;
    for (qsizetype s = 1; s < walls.size(); ++s) {
        const VideoWall &w = walls.at(s);
        if (!WallEditModel::isDefined(w))
            continue;
        const QStringList items = itemsOf(w.outputs);
        if (w.rows < 1 || w.cols < 1 || items.size() < qint64(w.rows) * w.cols)
            return false;
        for (const QString &item : items) {
            const int o = itemNumber(item);
            if (o < 1 || o > state.OutputCount || !ListAt(state.MvEnable, o).isEmpty())
                return false;
            // One output cannot show two cells: the device would keep only the last.
            if (taken.contains(o))
                return false;
            taken.insert(o);
        }
    }
    return true;
}

WallUploadPlan WallUpload::plan(const QList<VideoWall> &walls, const DeviceState &state)
{
    WallUploadPlan p;
    p.walls = walls;
    const int count = state.OutputCount;
    // Indexed by output number, as the loop after the walls reads it from 1 to count.
    QList<bool> placed = MakeList1<bool>(count, false);
    for (int s = 1; s < p.walls.size(); ++s) {
        VideoWall &w = p.walls[s];
        if (!WallEditModel::isDefined(w))
            continue;
        p.maxCols = std::max(p.maxCols, w.cols);
        p.maxRows = std::max(p.maxRows, w.rows);
        // The first nonzero route among the wall's cells, in cell order. Cells before it carry 0
        // in their TvWall command; that cell and all later ones carry this input.
        int in = 0;
        for (const PlacedCell &c : placedCells(w, count)) {
            placed[c.output] = true;
            ++p.cells;
            if (in == 0)
                in = ListAt(state.Route, c.output);
            const CellBezels b = WallEditModel::effectiveBezels(w, c.row, c.col);
            p.steps.append(commandStep(CommandText::SetOutTvWall(
                c.output, { 1, s, w.rows, w.cols, c.row, c.col, b.left, b.right, b.top, b.bottom, in })));
        }
        // The snapshot records the input actually uploaded. A wall without one gets no route step.
        w.input = in;
        if (in > 0)
            p.steps.append({ CommandText::SetInVideoOut(in, w.outputs), in, w.outputs });
    }
    // An output that is in no wall and has no multiviewer is taken out of wall mode, and its
    // current route is kept.
    for (int o = 1; o <= count; ++o) {
        if (!placed.at(o) && ListAt(state.MvEnable, o).isEmpty())
            p.steps.append(commandStep(CommandText::SetOutTvWallRemove(o, ListAt(state.Route, o))));
    }
    // The interface command always comes last, with the total cell count and the largest size of
    // any wall.
    p.steps.append(commandStep(CommandText::SetOutWallInterface(p.cells, p.maxCols, p.maxRows)));
    return p;
}

QList<int> WallUpload::refusedSlots(const WallUploadPlan &plan, const DeviceState &state)
{
    QList<int> refused;
    for (int s = 1; s < plan.walls.size(); ++s) {
        const VideoWall &w = plan.walls.at(s);
        if (!WallEditModel::isDefined(w))
            continue;
        // Every placed cell must be reported at exactly its slot, row and column; one mismatch
        // refuses the whole slot. A wall with no placed cells counts as taken.
        bool taken = true;
        for (const PlacedCell &c : placedCells(w, state.OutputCount))
            taken = taken && state.wallCellOf(c.output) == DeviceState::WallCell { s, c.row, c.col };
        if (!taken)
            refused.append(s);
    }
    return refused;
}

} // namespace qk
