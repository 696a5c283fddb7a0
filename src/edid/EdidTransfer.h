#pragma once

#include "edid/EdidData.h"
#include "i18n/Msg.h"

#include <QObject>
#include <QString>

namespace qk {

class CommandSender;
class Messages;
struct DeviceState;

// The EDID dialog's device traffic as a step machine driven by a 200 ms timer through
// EdidTick(): reading an input's EDID mode (after a 1 s pause when the mode was just set),
// reading the EDID of the display on an output, and writing a buffer to an input in 16
// parts, each waiting for the acknowledgement that names it.
//
// One transfer runs at a time; the machine remembers which, so that a time-out is reported
// for the transfer that timed out. It owns no timer and never runs events, so nothing can
// re-enter it from inside a tick.
class EdidTransfer : public QObject
{
    Q_OBJECT

public:
    enum class Step : int {
        Idle = 0,
        ModeRead = 1, // sends GET IN<i> EDID-INDEX
        ModeAnswer = 2,
        OutputRead = 20, // sends GET OUT<o> EDID
        OutputAnswer = 21,
        WriteStart = 30,
        WritePart = 31, // sends SET IN<i> EDID PART<k> and 16 bytes
        WriteAck = 32,
        Written = 33,
        Pause = 500, // the countdown before a mode read after the mode was set
        TimedOut = 1000,
    };
    enum class Transfer { None, ModeRead, OutputRead, InputWrite };

    static constexpr int kTickMs = 200;
    static constexpr int kModeTimeoutTicks = 30; // 6 s
    static constexpr int kReadTimeoutTicks = 80; // 16 s
    static constexpr int kPartTimeoutTicks = 50; // 10 s per part
    static constexpr int kPauseTicks = 5; // 1 s
    static constexpr int kParts = 16;
    static constexpr int kPartBytes = 16;

    EdidTransfer(DeviceState &state, CommandSender &sender, QObject *parent = nullptr);

    // Reads input's EDID mode.
    void startModeRead(int input);
    // Sends SET IN<input> EDID-INDEX <code> without waiting, then reads the mode back after
    // the pause.
    void applyMode(int input, int code);
    void startOutputRead(int output);
    // Writes all 256 bytes of buffer to input (0: every input, on models that allow it).
    void startWrite(int input, const EdidBuffer &buffer);
    void stop();

    void EdidTick();

    Step step() const { return m_step; }
    Transfer transfer() const { return m_transfer; }
    // A read or write of EDID data is under way (the mode read does not count).
    bool transferring() const
    {
        return m_step != Step::Idle
            && (m_transfer == Transfer::OutputRead || m_transfer == Transfer::InputWrite);
    }
    bool busy() const { return m_step != Step::Idle; }
    int input() const { return m_input; }
    int output() const { return m_output; }
    int part() const { return m_part; }
    int wrongAcknowledgements() const { return m_wrongAcks; }

    // The result of the last read from an output: the bytes, and how many of the 256 came.
    const EdidBuffer &readBuffer() const { return m_readBuffer; }
    int bytesReceived() const { return m_bytesReceived; }
    bool readComplete() const { return m_bytesReceived >= kEdidSize; }

    // The status line for where the machine stands; empty before anything ran.
    QString statusText(const Messages &messages) const;

signals:
    void modeAnswered(int input);
    void outputReadDone(int output);
    void writeDone(int input);
    void timedOut(qk::EdidTransfer::Transfer transfer);
    void progressed();

private:
    void runStep();
    void setStatus(Msg msg, int arg1 = -1, int arg2 = -1);
    void takeReadData();
    bool waiting(const QString &slot);
    void send(const QString &command, QString &slot, int timeoutTicks);

    DeviceState &m_state;
    CommandSender &m_sender;
    Step m_step = Step::Idle;
    Transfer m_transfer = Transfer::None;
    int m_timeout = 0;
    int m_pauseLeft = 0;
    int m_input = 0;
    int m_output = 0;
    int m_part = 0;
    int m_wrongAcks = 0;
    bool m_inTick = false;
    EdidBuffer m_writeBuffer {};
    EdidBuffer m_readBuffer {};
    int m_bytesReceived = 0;
    Msg m_status = Msg(0);
    int m_arg1 = -1;
    int m_arg2 = -1;
};

} // namespace qk
