/*
 * Sends a copied plan one step per UploadTick. A tick either counts down a pause, sends the step
 * at m_next and arms the next pause, or emits finished once nothing is left. stop only halts, so
 * sent() still shows how far the plan got.
 */
#include "videowall/WallUploadRunner.h"

#include "link/CommandSender.h"
#include "link/DeviceCommands.h"
#include "link/DeviceState.h"

namespace qk {

WallUploadRunner::WallUploadRunner(DeviceState &state, CommandSender &sender, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_sender(sender)
{ }

void WallUploadRunner::start(WallUploadPlan plan)
{
    m_plan = std::move(plan);
    m_next = 0;
    m_pause = 0;
    m_running = true;
}

void WallUploadRunner::stop()
{
    m_running = false;
    m_pause = 0;
}

void WallUploadRunner::UploadTick()
{
    // A route step lets events run, which could bring the timer back here.
    if (!m_running || m_inTick)
        return;
    if (m_pause > 0) {
        --m_pause;
        return;
    }
    if (m_next >= m_plan.steps.size()) {
        m_running = false;
        emit finished();
        return;
    }
    m_inTick = true;
    // A copy, because the events the route step runs could replace m_plan.
    const WallUploadStep step = m_plan.steps.at(m_next++);
    if (step.routeInput > 0) {
        DeviceCommands commands(m_sender, m_state);
        commands.RouteInputToOutputs(step.routeInput, step.routeOutputs, 0);
    } else {
        m_sender.SendCommands(step.command);
    }
    m_inTick = false;
    // stop() was called while the route step ran: no finished.
    if (!m_running)
        return;
    if (m_next >= m_plan.steps.size()) {
        m_running = false;
        emit finished();
        return;
    }
    // With kPauseTicks 2, one tick is skipped after each send, so a command goes out every second
    // 100 ms tick.
    m_pause = kPauseTicks - 1;
}

} // namespace qk
