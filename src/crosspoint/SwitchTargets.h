#pragma once

// Which outputs the crosspoint's group switches act on: a flag of the output menu
// and a click on an input's header. Pure functions of the device state, so that
// the view only asks and sends.

#include <QList>

namespace qk {

struct DeviceState;

// The switches of the output menu.
enum class OutputFlag { Freeze, Black, Mute };

struct FlagSwitch
{
    bool on = false; // the new state: the chosen output's flag decides for all
    QList<int> outputs; // in the order the commands go out
};

// Toggling flag on output o. A wall's row switches every output of the wall, cell by
// cell, when the program has a record of that wall; any other row switches o alone.
FlagSwitch flagSwitch(const DeviceState &state, OutputFlag flag, int o);

struct HeaderSwitch
{
    bool mv4Picture = false; // the input is the multiviewer-4 picture
    QList<int> outputs; // ascending; empty = nothing the input can go to
};

// A click on the header of input: every video output slot. While input 4 carries the
// multiviewer-4 picture (mv4FeedOn), input 4 leaves out the multiviewer windows and the
// audio outputs, which that picture never reaches.
HeaderSwitch headerSwitch(const DeviceState &state, int input, bool mv4FeedOn);

} // namespace qk
