#pragma once

#include "videowall/WallUpload.h"

#include <QObject>

namespace qk {

class CommandSender;
struct DeviceState;

// Sends an upload plan tick by tick: one command per tick, then a pause of kPauseTicks - 1
// ticks, so that the device has 200 ms for each. Nothing waits or sleeps inside, so closing
// or clicking cannot run in the middle of a command; the plan is a snapshot, so they cannot
// change what is sent either.
class WallUploadRunner : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 100;
    static constexpr int kPauseTicks = 2;

    WallUploadRunner(DeviceState &state, CommandSender &sender, QObject *parent = nullptr);

    void start(WallUploadPlan plan);
    void stop();
    bool running() const { return m_running; }
    const WallUploadPlan &plan() const { return m_plan; }
    // Commands sent of the current plan.
    int sent() const { return m_next; }

    // One tick of the editor's timer.
    void UploadTick();

signals:
    // The last command went out.
    void finished();

private:
    DeviceState &m_state;
    CommandSender &m_sender;
    WallUploadPlan m_plan;
    int m_next = 0;
    int m_pause = 0;
    bool m_running = false;
    bool m_inTick = false;
};

} // namespace qk
