#pragma once

#include <QString>

namespace qk {

// One video wall: the record held by the device state's wall table and by a known
// device's stored walls. Fields keep their stored order.
struct VideoWall
{
    int frs = 0; // rows when the wall was made; carried and stored only
    int fcs = 0; // columns when the wall was made; carried and stored only
    QString name;
    int id = -1; // -1 = free slot
    int rows = 0;
    int cols = 0;
    int row0 = 0;
    int col0 = 0;
    int bezel_right = 0;
    int bezel_left = 0;
    int bezel_top = 0;
    int bezel_bottom = 0;
    // Output of every cell, row by row, joined by ","; "0", a missing item or a number
    // outside the video outputs means the cell has no output.
    QString outputs;
    int input = 0; // input routed to the wall at its last upload; 0 = none

    bool operator==(const VideoWall &) const = default;
};

} // namespace qk
