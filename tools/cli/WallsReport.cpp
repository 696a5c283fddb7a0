/*
 * Reports each video wall in use, as text or JSON: its size, the output in each cell, the input it
 * shows, its bezels, each cell's rotation code and its name. Both forms go through cellsOf, which
 * lays the wall's comma-separated output list over rows times cols cells. Wall slots with a
 * negative id are skipped, and slot 0 is not read.
 */
#include "WallsReport.h"

#include "base/Lists.h"
#include "link/DeviceState.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

struct WallCells
{
    QList<int> outputs; // one per cell, 0 = no output
    QStringList rotations; // the rotation code of each cell's output; "" without output
    // The route of the first cell that has an existing output; it stays 0 when no cell has one.
    int input = 0;
};

WallCells cellsOf(const DeviceState &s, const VideoWall &w)
{
    WallCells c;
    // Splitting an empty string would give one empty item, so an empty list is taken as having no
    // items.
    const QStringList items = w.outputs.isEmpty() ? QStringList() : w.outputs.split(u',');
    // The cell count is computed in 64 bits so rows * cols cannot overflow int. A 2x3 wall with
    // outputs "1,2,3,4" gives six cells, the last two of them 0.
    for (qsizetype k = 0; k < qint64(w.rows) * w.cols; ++k) {
        const int o = k < items.size() ? items.at(k).toInt() : 0;
        // Items outside 1..OutputCount, including ones toInt reads as 0, count as no output and
        // get an empty rotation.
        const bool exists = o >= 1 && o <= s.OutputCount;
        c.outputs.append(exists ? o : 0);
        c.rotations.append(exists ? ListAt(s.OutMirror, o) : QString());
        if (exists && c.input == 0)
            c.input = ListAt(s.Route, o);
    }
    return c;
}

QString joined(const QList<int> &list)
{
    QStringList items;
    for (const int n : list)
        items.append(QString::number(n));
    return items.join(u',');
}

} // namespace

QString WallsReport::toText(const DeviceState &s)
{
    QString text;
    int count = 0;
    for (qsizetype k = 1; k < s.Walls.size(); ++k) {
        const VideoWall &w = s.Walls.at(k);
        if (w.id < 0)
            continue;
        ++count;
        const WallCells c = cellsOf(s, w);
        // Printed as cols x rows, so a wall of 2 rows and 3 columns shows "3x2".
        text += u"wall %1  %2x%3"_s.arg(w.id).arg(w.cols).arg(w.rows);
        if (!w.name.isEmpty())
            text += u"  \"%1\""_s.arg(w.name);
        text += u"\n  outputs    %1\n  input      %2\n  bezels     left %3 right %4 top %5 bottom %6\n"
                "  rotations  %7\n"_s.arg(joined(c.outputs))
                    .arg(c.input)
                    .arg(w.bezel_left)
                    .arg(w.bezel_right)
                    .arg(w.bezel_top)
                    .arg(w.bezel_bottom)
                    .arg(c.rotations.join(u','));
    }
    // When no slot held a wall, the text is a single line saying so, not an empty string.
    if (count == 0)
        text = u"no video walls\n"_s;
    return text;
}

QJsonObject WallsReport::toJson(const DeviceState &s)
{
    QJsonArray walls;
    for (qsizetype k = 1; k < s.Walls.size(); ++k) {
        const VideoWall &w = s.Walls.at(k);
        if (w.id < 0)
            continue;
        const WallCells c = cellsOf(s, w);
        QJsonArray outputs;
        for (const int o : c.outputs)
            outputs.append(o);
        walls.append(QJsonObject {
            { u"wall"_s, w.id },
            { u"cols"_s, w.cols },
            { u"rows"_s, w.rows },
            { u"outputs"_s, outputs },
            { u"input"_s, c.input },
            { u"bezels"_s,
                QJsonObject { { u"left"_s, w.bezel_left }, { u"right"_s, w.bezel_right },
                    { u"top"_s, w.bezel_top }, { u"bottom"_s, w.bezel_bottom } } },
            { u"rotations"_s, QJsonArray::fromStringList(c.rotations) },
            { u"name"_s, w.name },
        });
    }
    return QJsonObject { { u"walls"_s, walls } };
}

} // namespace qk
