#pragma once

#include "config/DeviceModel.h"
#include "i18n/Msg.h"

#include <QObject>

#include <functional>

namespace qk {

class CommandSender;
struct DeviceState;

// The relay read of the peripheral dialog: asks for every relay contact of the model, one at a
// time, by the relay's key (the number the device and the switch commands use). Driven by a
// 100 ms timer through RelayTick(); a request that is not answered within kTimeoutTicks ends the
// read at TimedOut, after which kRetryTicks error ticks pass and the read starts again.
class RelayReadSequencer : public QObject
{
    Q_OBJECT

public:
    enum Step : int {
        Idle = 0,
        Start = 1,
        Reading = 2,
        Done = 3,
        TimedOut = 1000, // CommandSender::kTimeoutStep; counts up to Retry
        Retry = 1030,
    };
    static constexpr int kTickMs = 100;
    static constexpr int kTimeoutTicks = 50;

    RelayReadSequencer(DeviceState &state, CommandSender &sender, std::function<const DeviceModel &()> model,
        QObject *parent = nullptr);

    // A read from the first relay (RelayReadStep 1).
    void start();
    void stop();
    void RelayTick();

    int step() const { return RelayReadStep; }
    bool reading() const { return RelayReadStep != Idle; }
    // The relay item (1..count of perifrelay) asked last; 0 before the first.
    int index() const { return RelayReadIndex; }
    // labINFO: reading, read, or the read failed; Msg(0) before the first tick.
    Msg stateMessage() const { return m_stateMessage; }

signals:
    void readStarted();
    void readCompleted();

private:
    DeviceState &m_state;
    CommandSender &m_sender;
    std::function<const DeviceModel &()> m_model;
    int RelayReadStep = Idle;
    int RelayReadTimeout = 0;
    int RelayReadIndex = 0;
    bool m_inTick = false;
    Msg m_stateMessage = Msg(0);
};

// The relay number of a relay item's key, or 0 when the key is no number in 1..kRelayCount.
int RelayNumber(const QString &key);
// The state text of relay n ("Замкнуто"/"Разомкнуто"), Msg(0) when n is no relay of the model.
Msg RelayStateMessage(const DeviceState &state, const DeviceModel &model, int n);
enum class RelaySwitch { NoSuchRelay, Sent, Answered };
// Closes or opens relay n with "SET PERIPH RELAY<n> 1|0" and waits up to waitCount steps for
// the answer (the dialog waits 0, and reads every relay again after it); refuses a number that
// is no relay of the model and sends nothing then.
RelaySwitch SwitchRelay(CommandSender &sender, DeviceState &state, const DeviceModel &model, int n,
    bool closed, int waitCount = 0);

} // namespace qk
