#pragma once

#include "config/DeviceModel.h"
#include "i18n/Msg.h"

#include <QObject>
#include <QString>

#include <functional>

namespace qk {

class CommandSender;
struct DeviceState;

// The settings read: the step machine that reads the device's own settings while the settings
// dialog owns the link (the version, the selected input's audio type and signal, the selected
// output's resolution, user resolution, no-signal mode, output mode, rotation and test pattern,
// the input reserve, the infrared remote, the panel lock and the serial number).
//
// Driven by a 100 ms timer through SettingsTick(): one request outstanding, at most one sent
// per tick; a step whose answer is there goes straight on to the next request in the same tick,
// and so does a query the model makes pointless (skipped, it counts as answered). An answer that
// does not come within its time-out ends the read at TimedOut; with retry on, the machine then
// counts ten error ticks and starts again, else it stays there.
//
// The pause before a read that waits first (after a setting was applied) is a countdown of
// ticks, never a sleep: nothing runs events inside the machine, so nothing can re-enter it.
class SettingsReadSequencer : public QObject
{
    Q_OBJECT

public:
    // The step waits for the answer to the request the step before sent; its number is the
    // SettingsStep of the dialog.
    enum class Step : int {
        Idle = 0,
        Start = 1, // sends GET SYS VERSION
        Version = 2,
        Audio = 3,
        InSignal = 4,
        OutSignal = 5,
        UserReso = 6,
        Vka = 7,
        OutType = 8,
        Mirror = 9,
        Tsp = 10,
        Bind = 11,
        Backup = 12,
        BindPort = 13,
        BackupPort = 14,
        Ir = 15,
        PanelLock = 16,
        Serial = 17,
        Pause = 500, // the countdown before a read that waits first
        TimedOut = 1000, // CommandSender::kTimeoutStep; 1001..1010 the error wait
        ErrorLast = 1010,
    };

    static constexpr int kTickMs = 100;
    static constexpr int kLongTimeoutTicks = 50; // version, signal and resolution queries
    static constexpr int kShortTimeoutTicks = 30;
    static constexpr int kPauseTicks = 10; // the 1 s wait before a read after an apply

    // model: the selected device's model, asked afresh at every step.
    SettingsReadSequencer(DeviceState &state, CommandSender &sender,
        std::function<const DeviceModel &()> model, QObject *parent = nullptr);

    // StartSettingsRead: a read from the first step, after pauseTicks ticks when waitFirst.
    void start(bool waitFirst = false, int pauseTicks = kPauseTicks);
    // No read: the machine goes idle and sends nothing more.
    void stop();
    // After a time-out: count the error wait and read again (the dialog), or stay (the client).
    void setRetry(bool on) { m_retry = on; }

    // One tick of the dialog's timer.
    void SettingsTick();

    Step step() const { return SettingsStep; }
    bool reading() const { return SettingsStep != Step::Idle; }
    // The serial number read last (DeviceSerialText).
    QString serialText() const { return DeviceSerialText; }
    // The version read last.
    QString versionText() const { return m_version; }
    // True when the model has no input audio choices, so the audio query is skipped.
    bool skipAudioRead() const { return SkipAudioRead; }
    int requestsSent() const { return m_requestsSent; }
    // The text the read-state area shows (txtSTATE): reading, read, or the read failed;
    // Msg(0) before the first read.
    Msg stateMessage() const { return m_stateMessage; }

signals:
    // A read starts at step 1 (its controls are to be disabled and emptied).
    void readStarted();
    // The step's answer came (or its query was skipped): the dialog shows the value now.
    void stepAnswered(qk::SettingsReadSequencer::Step step);
    // The whole read came through.
    void readCompleted();
    // A request was not answered within its time-out.
    void readTimedOut();

private:
    enum class Outcome { Sent, Continue, Wait, Stop };

    Outcome runStep();
    Outcome answered(Step step, Outcome next);
    Outcome send(const QString &command, QString &slot, int timeoutTicks);
    Outcome skip(QString &slot);
    bool waiting(const QString &slot);
    void begin();

    DeviceState &m_state;
    CommandSender &m_sender;
    std::function<const DeviceModel &()> m_model;
    Step SettingsStep = Step::Idle;
    int SettingsTimeout = 0;
    int m_pauseLeft = 0;
    bool SkipAudioRead = false;
    bool m_retry = true;
    bool m_inTick = false;
    // Grows at every start and stop, so that a tick notices when a handler of its signals
    // restarted or stopped the read.
    quint64 m_generation = 0;
    int m_requestsSent = 0;
    QString DeviceSerialText;
    QString m_version;
    Msg m_stateMessage = Msg(0);
};

} // namespace qk
