/*
 * Works out the outputs that a flag toggle or an input-header click acts on, reading only the
 * device state's flag lists, wall records and output cells, and returns them for the caller to
 * send.
 */
#include "crosspoint/SwitchTargets.h"

#include "base/Lists.h"
#include "link/DeviceState.h"

using namespace Qt::StringLiterals;

namespace qk {

namespace {

const QStringList &flagValues(const DeviceState &state, OutputFlag flag)
{
    // Mute, and any value outside the enum, fall through to the audio-mute list.
    switch (flag) {
    case OutputFlag::Freeze:
        return state.OutFreeze;
    case OutputFlag::Black:
        return state.OutBlackMute;
    case OutputFlag::Mute:
        break;
    }
    return state.OutAudioMute;
}

} // namespace

FlagSwitch flagSwitch(const DeviceState &state, OutputFlag flag, int o)
{
    FlagSwitch result;
    // Only the text "1" counts as set, so an empty or missing entry makes the toggle turn the flag
    // on.
    result.on = ListAt(flagValues(state, flag), o) != u"1"_s;
    const int wall = state.wallOf(o);
    // A wall slot above zero means a wall record exists; then every output of o's wall takes the
    // state decided by o alone.
    if (state.wallSlot(wall) > 0)
        result.outputs = state.wallOutputs(wall);
    else
        result.outputs = { o };
    return result;
}

HeaderSwitch headerSwitch(const DeviceState &state, int input, bool mv4FeedOn)
{
    HeaderSwitch result;
    result.mv4Picture = input == 4 && mv4FeedOn;
    const int last = state.VideoOutputSlots();
    for (int o = 1; o <= last; ++o) {
        const int kind = ListAt(state.OutputCell, o).Kind;
        // Without the multiviewer-4 picture every slot is kept; with it, multiviewer and audio
        // outputs are dropped.
        if (!result.mv4Picture || (kind != DisplayCell::kMultiviewer && kind != DisplayCell::kAudio))
            result.outputs.append(o);
    }
    return result;
}

} // namespace qk
