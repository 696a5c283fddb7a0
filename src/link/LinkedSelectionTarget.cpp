/*
 * Routes device selection to the link and the device state: parameter selection passes the
 * registry's link selection to Link, which also clears the reply slots.
 */
#include "link/LinkedSelectionTarget.h"

#include "base/Lists.h"
#include "config/DeviceRegistry.h"
#include "link/DeviceState.h"
#include "link/Link.h"

namespace qk {

LinkedSelectionTarget::LinkedSelectionTarget(Link &link, DeviceState &state, const DeviceRegistry &registry)
    : m_link(link)
    , m_state(state)
    , m_registry(registry)
{ }

void LinkedSelectionTarget::SelectLinkParameters(const QString &connectionString)
{
    m_link.SelectLinkParameters(connectionString, m_registry.linkSelection(), m_state);
}

void LinkedSelectionTarget::ResizeDeviceState(int inputs, int outputs, int audioOutputs)
{
    m_state.ResizeDeviceState(inputs, outputs, audioOutputs);
}

void LinkedSelectionTarget::ResetDeviceState()
{
    // Falls back to an 8 x 8 device without audio outputs, shows four of each, and rebuilds a
    // four-wall table of default records.
    m_state.ResizeDeviceState(8, 8, 0);
    m_state.ShownInputCount = 4;
    m_state.ShownOutputCount = 4;
    m_state.VideoWallCount = 4;
    m_state.Walls = MakeList1<VideoWall>(m_state.VideoWallCount);
}

} // namespace qk
