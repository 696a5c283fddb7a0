#pragma once

#include <QString>

namespace qk {

// What the crosspoint shows for one input column or one output row.
struct DisplayCell
{
    // Output cell kinds.
    static constexpr int kPlain = 0;
    static constexpr int kWall = 1;
    static constexpr int kMultiviewer = 3;
    static constexpr int kAudio = 4;

    QString Name; // caption; left empty by the state
    int Visible = 0;
    int Kind = 0;
    int Active = 0;
    int Input = 0; // output cells: the routed input

    bool operator==(const DisplayCell &) const = default;
};

} // namespace qk
