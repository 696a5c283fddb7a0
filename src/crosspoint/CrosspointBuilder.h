#pragma once

// Lays out the crosspoint matrix from the device state: the heart of the
// rebuild. Pure computation; the view measures caption text for it.

#include <functional>

#include "crosspoint/CrosspointLayout.h"

namespace qk {

struct DeviceState;
class CrosspointContext;
class Messages;

class CrosspointBuilder
{
public:
    // Height in twips of a centred, word-wrapped caption of the given width in twips.
    using TextHeight = std::function<int(const QString &text, int width)>;

    CrosspointBuilder(const DeviceState &state, const CrosspointContext &context, const Messages &messages);

    // Without a measure a caption counts one line of 195 twips per text line.
    void setTextHeight(TextHeight measure) { m_textHeight = std::move(measure); }

    // The layout for a window of frameWidth x frameHeight twips.
    CrosspointLayout build(int frameWidth, int frameHeight) const;

    // Whether column 4 may carry the picture of multiviewer 4: a 16-output device
    // whose multiviewer 4 is on and that has a video wall defined.
    static bool Mv4FeedPossible(const DeviceState &state);

private:
    void layOutRow(CrosspointRow &row, int cellHeight) const;
    int captionHeight(const QString &text, int width) const;

    const DeviceState &m_state;
    const CrosspointContext &m_context;
    const Messages &m_messages;
    TextHeight m_textHeight;
};

} // namespace qk
