/*
 * Reads a device's current settings as a tick-driven chain of requests, one at a time, for the
 * state's selected input and output. Each step waits until its reply slot is answered or timed
 * out, emits stepAnswered, then arms and sends the next query. Steps are skipped when the model
 * has no input audio or cannot read no-signal, or when bind or backup is off. m_generation changes
 * on every start and stop, so after each emit a handler's restart or stop is noticed and the old
 * run quits. A timeout enters the error wait, which, with m_retry, ends in a fresh read.
 */
#include "settings/SettingsReadSequencer.h"

#include "base/StepTick.h"
#include "config/OptionList.h"
#include "link/CommandSender.h"
#include "link/CommandText.h"
#include "link/DeviceState.h"

namespace qk {
namespace {

// More than the longest chain of steps that send nothing; a guard, never reached.
constexpr int kMaxStepsPerTick = 8;

// CheckStep writes the sender's timeout number into the step, and waiting compares it with
// TimedOut, so the two values must agree.
static_assert(int(SettingsReadSequencer::Step::TimedOut) == CommandSender::kTimeoutStep);

} // namespace

SettingsReadSequencer::SettingsReadSequencer(
    DeviceState &state, CommandSender &sender, std::function<const DeviceModel &()> model, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_sender(sender)
    , m_model(std::move(model))
{ }

void SettingsReadSequencer::start(bool waitFirst, int pauseTicks)
{
    // A new generation ends any run whose signal handler is still on the stack.
    ++m_generation;
    // With a pause, the read waits in Pause for that many ticks. Otherwise it starts at the next
    // tick.
    if (waitFirst && pauseTicks > 0) {
        SettingsStep = Step::Pause;
        m_pauseLeft = pauseTicks;
        SettingsTimeout = 0;
        return;
    }
    begin();
}

void SettingsReadSequencer::begin()
{
    SettingsStep = Step::Start;
    SettingsTimeout = 0;
    m_pauseLeft = 0;
}

void SettingsReadSequencer::stop()
{
    ++m_generation;
    SettingsStep = Step::Idle;
    SettingsTimeout = 0;
    m_pauseLeft = 0;
}

void SettingsReadSequencer::SettingsTick()
{
    // runStep is repeated within one tick while it returns Continue, bounded by kMaxStepsPerTick.
    RunStepTick(m_inTick, kMaxStepsPerTick, [this] { return runStep() == Outcome::Continue; });
}

SettingsReadSequencer::Outcome SettingsReadSequencer::runStep()
{
    DeviceState &s = m_state;
    // The model, input and output are fetched on every step, so a selection changed mid-read
    // applies to the later requests.
    const DeviceModel &model = m_model();
    const int i = s.SelectedInput;
    const int o = s.SelectedOutput;
    switch (SettingsStep) {
    case Step::Idle:
        SettingsTimeout = 0;
        return Outcome::Stop;
    case Step::Start: {
        m_stateMessage = Msg::ReadingCurrentSettings;
        const quint64 generation = m_generation;
        emit readStarted();
        // A handler of readStarted that restarted or stopped the read owns the machine now, so
        // nothing more is sent.
        if (generation != m_generation)
            return Outcome::Stop;
        return send(CommandText::GetSysVersion(), s.ReplyVersion, kLongTimeoutTicks);
    }
    case Step::Version:
        if (waiting(s.ReplyVersion))
            return Outcome::Wait;
        m_version = s.ReplyVersion.trimmed();
        // Decided anew on each read, from the count of the model's input audio options.
        SkipAudioRead = OptionCount(model.inputaudiotype) == 0;
        return answered(Step::Version,
            SkipAudioRead ? skip(s.ReplyAudio)
                          : send(CommandText::GetInAudio(i), s.ReplyAudio, kShortTimeoutTicks));
    case Step::Audio:
        if (waiting(s.ReplyAudio))
            return Outcome::Wait;
        return answered(Step::Audio, send(CommandText::GetInSignal(i), s.ReplyInSignal, kLongTimeoutTicks));
    case Step::InSignal:
        if (waiting(s.ReplyInSignal))
            return Outcome::Wait;
        return answered(
            Step::InSignal, send(CommandText::GetOutSignal(o), s.ReplyOutSignal, kLongTimeoutTicks));
    case Step::OutSignal:
        if (waiting(s.ReplyOutSignal))
            return Outcome::Wait;
        return answered(
            Step::OutSignal, send(CommandText::GetOutResoUser(o), s.ReplyUserReso, kShortTimeoutTicks));
    case Step::UserReso:
        if (waiting(s.ReplyUserReso))
            return Outcome::Wait;
        // A model with one no-signal setting for every output is asked for all of them.
        return answered(Step::UserReso,
            !model.nosignalcanread ? skip(s.ReplyVka)
                                   : send(CommandText::GetOutVka(model.nosignaleachout ? o : 0), s.ReplyVka,
                                       kShortTimeoutTicks));
    case Step::Vka:
        if (waiting(s.ReplyVka))
            return Outcome::Wait;
        return answered(Step::Vka, send(CommandText::GetOutType(o), s.ReplyOutType, kShortTimeoutTicks));
    case Step::OutType:
        if (waiting(s.ReplyOutType))
            return Outcome::Wait;
        return answered(Step::OutType, send(CommandText::GetOutMirror(o), s.ReplyMirror, kShortTimeoutTicks));
    case Step::Mirror:
        if (waiting(s.ReplyMirror))
            return Outcome::Wait;
        return answered(Step::Mirror, send(CommandText::GetOutTsp(o), s.ReplyTsp, kShortTimeoutTicks));
    case Step::Tsp:
        if (waiting(s.ReplyTsp))
            return Outcome::Wait;
        return answered(Step::Tsp, send(CommandText::GetSysBind(), s.ReplyBind, kShortTimeoutTicks));
    case Step::Bind:
        if (waiting(s.ReplyBind))
            return Outcome::Wait;
        return answered(Step::Bind, send(CommandText::GetSysBackup(), s.ReplyBackup, kShortTimeoutTicks));
    case Step::Backup:
        if (waiting(s.ReplyBackup))
            return Outcome::Wait;
        // The skip follows BindOn as the state holds it at this moment.
        return answered(Step::Backup,
            s.BindOn == 0 ? skip(s.ReplyBindPort)
                          : send(CommandText::GetSysBindPort(), s.ReplyBindPort, kShortTimeoutTicks));
    case Step::BindPort:
        if (waiting(s.ReplyBindPort))
            return Outcome::Wait;
        return answered(Step::BindPort,
            s.BackupOn == 0 ? skip(s.ReplyBackupPort)
                            : send(CommandText::GetSysBackupPort(), s.ReplyBackupPort, kShortTimeoutTicks));
    case Step::BackupPort:
        if (waiting(s.ReplyBackupPort))
            return Outcome::Wait;
        return answered(Step::BackupPort, send(CommandText::GetSysIr(), s.ReplyIr, kShortTimeoutTicks));
    case Step::Ir:
        if (waiting(s.ReplyIr))
            return Outcome::Wait;
        return answered(Step::Ir, send(CommandText::GetSysPanelLock(), s.ReplyPanelLock, kShortTimeoutTicks));
    case Step::PanelLock:
        if (waiting(s.ReplyPanelLock))
            return Outcome::Wait;
        return answered(Step::PanelLock, send(CommandText::GetSysSn(), s.ReplySerial, kShortTimeoutTicks));
    case Step::Serial: {
        if (waiting(s.ReplySerial))
            return Outcome::Wait;
        DeviceSerialText = s.ReplySerial.trimmed();
        // The step goes Idle before the signals, so a handler sees the read as finished.
        // readCompleted is dropped when a stepAnswered handler started a new read.
        SettingsStep = Step::Idle;
        m_stateMessage = Msg::SettingsRead;
        const quint64 generation = m_generation;
        emit stepAnswered(Step::Serial);
        if (generation == m_generation)
            emit readCompleted();
        return Outcome::Stop;
    }
    case Step::Pause:
        // With 3 pause ticks, the first two ticks count down to 2 and 1. The third reaches 0 and
        // begins, and Continue runs Start in that same tick.
        if (--m_pauseLeft > 0)
            return Outcome::Stop;
        begin();
        return Outcome::Continue;
    default:
        break;
    }
    // The error wait: TimedOut and the ten steps after it, then a fresh read. A step the
    // machine does not know counts as an error too.
    m_stateMessage = Msg::SettingsReadError;
    // Entering the error wait emits readTimedOut once; later ticks are already at or past
    // TimedOut.
    if (SettingsStep < Step::TimedOut) {
        SettingsStep = Step::TimedOut;
        emit readTimedOut();
    }
    // Without retry the machine stays on its error step, setting the error message on each tick.
    if (!m_retry)
        return Outcome::Stop;
    // With retry, one error step passes per tick. Past ErrorLast, the machine returns to Start,
    // which runs at the next tick.
    SettingsStep = Step(int(SettingsStep) + 1);
    if (SettingsStep > Step::ErrorLast)
        begin();
    return Outcome::Stop;
}

SettingsReadSequencer::Outcome SettingsReadSequencer::answered(Step step, Outcome next)
{
    // The next request is out (or skipped) before the value is shown, so that a handler that
    // restarts the read finds the machine consistent.
    const quint64 generation = m_generation;
    emit stepAnswered(step);
    // After a restart, the outcome is dropped so a Continue from a skip cannot run a step of the
    // new read.
    if (generation != m_generation)
        return Outcome::Stop;
    return next;
}

SettingsReadSequencer::Outcome SettingsReadSequencer::send(
    const QString &command, QString &slot, int timeoutTicks)
{
    // Armed before sending, so that an answer that comes at once is not wiped.
    int step = int(SettingsStep);
    // The sender's helpers take the step as an int reference, so it is copied out and written
    // back, as in skip and waiting.
    m_sender.ArmStep(slot, QString(), SettingsTimeout, step, timeoutTicks, 1);
    SettingsStep = Step(step);
    m_sender.SendCommands(command);
    // Counts every request sent, skips excluded.
    ++m_requestsSent;
    return Outcome::Sent;
}

SettingsReadSequencer::Outcome SettingsReadSequencer::skip(QString &slot)
{
    int step = int(SettingsStep);
    CommandSender::SkipStep(true, slot, step);
    SettingsStep = Step(step);
    // Continue lets the following step run in the same tick.
    return Outcome::Continue;
}

bool SettingsReadSequencer::waiting(const QString &slot)
{
    int step = int(SettingsStep);
    const bool result = CommandSender::CheckStep(slot, SettingsTimeout, step, 0);
    SettingsStep = Step(step);
    // The timeout is reported here; the error branch then does not emit again, since the step is
    // no longer below TimedOut.
    if (SettingsStep == Step::TimedOut) {
        m_stateMessage = Msg::SettingsReadError;
        emit readTimedOut();
    }
    return result;
}

} // namespace qk
