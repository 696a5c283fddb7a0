/*
 * Drives the relay read one timer tick at a time. Start resets the index. Reading asks each relay
 * whose key is a relay number and waits for its reply through CommandSender's armed step. Done
 * reports completion. After a timeout, steps count from TimedOut up to Retry and then restart the
 * read. The free functions check a relay number against kRelayCount and the model's relay items
 * before using it.
 */
#include "peripherals/RelayReadSequencer.h"

#include "base/TextNumbers.h"
#include "config/OptionList.h"
#include "link/CommandSender.h"
#include "link/CommandText.h"
#include "link/DeviceState.h"

namespace qk {

// The default branch counts error ticks from TimedOut, so a timed-out wait must leave exactly this
// value in RelayReadStep.
static_assert(int(RelayReadSequencer::TimedOut) == CommandSender::kTimeoutStep);

RelayReadSequencer::RelayReadSequencer(
    DeviceState &state, CommandSender &sender, std::function<const DeviceModel &()> model, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_sender(sender)
    , m_model(std::move(model))
{ }

void RelayReadSequencer::start()
{
    RelayReadStep = Start;
    RelayReadTimeout = 0;
}

void RelayReadSequencer::stop()
{
    RelayReadStep = Idle;
    RelayReadTimeout = 0;
}

void RelayReadSequencer::RelayTick()
{
    // A handler of the signals may run events, and the timer with them.
    if (m_inTick)
        return;
    m_inTick = true;
    const OptionList &relays = m_model().perifrelay;
    switch (RelayReadStep) {
    case Idle:
        RelayReadTimeout = 0;
        break;
    case Start:
        m_stateMessage = Msg::Reading;
        RelayReadIndex = 0;
        RelayReadStep = Reading;
        emit readStarted();
        break;
    case Reading: {
        // Index 0 means nothing was asked yet, so no reply is awaited on the first Reading tick.
        if (RelayReadIndex != 0
            && CommandSender::CheckStep(m_state.ReplyRelay, RelayReadTimeout, RelayReadStep, 0))
            break;
        if (RelayReadStep != Reading)
            break; // timed out
        // Items whose key is no relay number are passed over.
        int n = 0;
        // Index runs 1..count; keys giving 0 are passed over, and if the list runs out n stays 0
        // and the read is done.
        while (n == 0 && RelayReadIndex < OptionCount(relays)) {
            ++RelayReadIndex;
            n = RelayNumber(relays.at(RelayReadIndex).Key);
        }
        if (n != 0) {
            // Armed before sending: a fast device answers within the send.
            m_sender.ArmStep(m_state.ReplyRelay, {}, RelayReadTimeout, RelayReadStep, kTimeoutTicks, 0);
            m_sender.SendCommands(CommandText::GetPeriphRelay(n));
            break;
        }
        RelayReadStep = Done;
        [[fallthrough]];
    }
    case Done:
        m_stateMessage = Msg::SettingsRead;
        RelayReadStep = Idle;
        emit readCompleted();
        break;
    default:
        m_stateMessage = Msg::SettingsReadError;
        // Each error tick adds one: from 1000 it takes 30 ticks, 3 s at 100 ms, to reach Retry
        // 1030 and restart.
        if (++RelayReadStep >= Retry)
            RelayReadStep = Start;
        break;
    }
    m_inTick = false;
}

int RelayNumber(const QString &key)
{
    bool ok = false;
    const int n = key.trimmed().toInt(&ok);
    // Blanks around the key are ignored: " 3 " gives 3, while "0" or "abc" give 0.
    return ok && n >= 1 && n <= DeviceState::kRelayCount ? n : 0;
}

Msg RelayStateMessage(const DeviceState &state, const DeviceModel &model, int n)
{
    // n is also checked against state.Relay's size, so a shorter state list gives Msg(0) rather
    // than an out-of-range read.
    if (n < 1 || n > DeviceState::kRelayCount || n >= state.Relay.size()
        || FindOption(model.perifrelay, QString::number(n)) == 0)
        return Msg(0);
    return state.Relay.at(n) != 0 ? Msg::Closed : Msg::Open;
}

RelaySwitch SwitchRelay(
    CommandSender &sender, DeviceState &state, const DeviceModel &model, int n, bool closed, int waitCount)
{
    if (n < 1 || n > DeviceState::kRelayCount || FindOption(model.perifrelay, QString::number(n)) == 0)
        return RelaySwitch::NoSuchRelay;
    return sender.SendAndWait(CommandText::SetPeriphRelay(n, closed), state.ReplyRelay, waitCount)
        ? RelaySwitch::Answered
        : RelaySwitch::Sent;
}

} // namespace qk
