#pragma once

#include "multiviewer/MvWindow.h"

#include <QList>
#include <QString>

namespace qk {

class CommandSender;
class MvChangeMask;
struct DeviceState;

// MvApply: uploads the pending changes of one multiviewer. plan() turns a mask and the state
// into the ordered commands; run() sends them, guarded against re-entry (its waits run events,
// so the auto-apply timer or a click can arrive in the middle).
class MvApply
{
public:
    static constexpr int kWait = 10;

    struct Command
    {
        QString text;
        // The reply slot waited for; nullptr for a command sent without waiting.
        QString DeviceState::*slot = nullptr;
        int waitCount = 0;
        // The mask bits that stay pending when the answer does not come.
        int keepOnFailure = 0;
        bool operator==(const Command &) const = default;
    };

    enum class Outcome { Done, Failed, Busy, NoMultiviewer };

    // The commands for the changes in mask, from the state as it is now.
    static QList<Command> plan(const DeviceState &s, int firstOutput, int mask, const MvCanvas &canvas);

    MvApply(CommandSender &sender, DeviceState &state);

    // Sends the planned commands for the mask's bits; the mask then holds only what came in
    // meanwhile and what the device did not confirm. Busy (nothing sent) while another run waits.
    Outcome run(int firstOutput, MvChangeMask &mask, const MvCanvas &canvas);
    bool running() const { return m_running; }
    int commandsSent() const { return m_sent; }

private:
    CommandSender &m_sender;
    DeviceState &m_state;
    bool m_running = false;
    int m_sent = 0;
};

} // namespace qk
