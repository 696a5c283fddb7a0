#include "edid/EdidTransfer.h"

#include "base/StepTick.h"
#include "base/TextNumbers.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/CommandText.h"
#include "link/DeviceState.h"

namespace qk {

using namespace Qt::StringLiterals;

namespace {

static_assert(int(EdidTransfer::Step::TimedOut) == CommandSender::kTimeoutStep);

// More than the longest chain of steps one tick can pass through (an acknowledgement, the
// next part); a guard, never reached.
constexpr int kMaxStepsPerTick = 6;

// The text of the 16 parts of a read, blank-separated: 768 characters when all came.
constexpr double kFullReadText = 768.0;

} // namespace

EdidTransfer::EdidTransfer(DeviceState &state, CommandSender &sender, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_sender(sender)
{ }

void EdidTransfer::startModeRead(int input)
{
    m_transfer = Transfer::ModeRead;
    m_input = input;
    m_output = 0;
    m_step = Step::ModeRead;
    m_timeout = 0;
    setStatus(Msg::ReadingCurrentSettings);
}

void EdidTransfer::applyMode(int input, int code)
{
    m_sender.SendCommands(CommandText::SetInEdidIndex(input, code));
    startModeRead(input);
    m_step = Step::Pause;
    m_pauseLeft = kPauseTicks;
}

void EdidTransfer::startOutputRead(int output)
{
    m_transfer = Transfer::OutputRead;
    m_output = output;
    m_bytesReceived = 0;
    m_readBuffer = {};
    m_step = Step::OutputRead;
    m_timeout = 0;
    setStatus(Msg(0));
}

void EdidTransfer::startWrite(int input, const EdidBuffer &buffer)
{
    m_transfer = Transfer::InputWrite;
    m_input = input;
    m_output = 0;
    m_writeBuffer = buffer;
    m_part = 0;
    m_wrongAcks = 0;
    m_step = Step::WriteStart;
    m_timeout = 0;
    setStatus(Msg(0));
}

void EdidTransfer::stop()
{
    m_step = Step::Idle;
    m_transfer = Transfer::None;
    m_timeout = 0;
}

void EdidTransfer::EdidTick()
{
    RunStepTick(m_inTick, kMaxStepsPerTick, [this] {
        const Step before = m_step;
        runStep();
        // A step that sent, waits or went idle ends the tick.
        return m_step != before && m_step != Step::Idle && m_step != Step::ModeAnswer
            && m_step != Step::OutputAnswer && m_step != Step::WriteAck;
    });
}

void EdidTransfer::runStep()
{
    DeviceState &s = m_state;
    switch (m_step) {
    case Step::Idle:
        return;
    case Step::Pause:
        if (--m_pauseLeft <= 0)
            m_step = Step::ModeRead;
        return;
    case Step::ModeRead:
        m_output = 0;
        setStatus(Msg::ReadingCurrentSettings);
        send(CommandText::GetInEdidIndex(m_input), s.ReplyEdidIndex, kModeTimeoutTicks);
        m_step = Step::ModeAnswer;
        return;
    case Step::ModeAnswer:
        if (waiting(s.ReplyEdidIndex))
            return;
        m_step = Step::Idle;
        m_transfer = Transfer::None;
        setStatus(Msg::SettingsRead);
        emit modeAnswered(m_input);
        return;
    case Step::OutputRead: {
        // Parts of an earlier read, or of a read whose first part is lost, must not count.
        s.EdidPartText.clear();
        send(CommandText::GetOutEdid(m_output), s.ReplyEdidPart16, kReadTimeoutTicks);
        m_step = Step::OutputAnswer;
        setStatus(Msg::ReadingEdidFromOutput, m_output, 0);
        return;
    }
    case Step::OutputAnswer: {
        setStatus(Msg::ReadingEdidFromOutput, m_output,
            RoundHalfEven(s.EdidPartText.size() * 100.0 / kFullReadText));
        if (waiting(s.ReplyEdidPart16)) {
            emit progressed();
            return;
        }
        takeReadData();
        m_step = Step::Idle;
        m_transfer = Transfer::None;
        setStatus(Msg::SettingsRead);
        emit outputReadDone(m_output);
        return;
    }
    case Step::WriteStart:
        m_part = 1;
        m_step = Step::WritePart;
        return;
    case Step::WritePart: {
        const QString bytes = EdidBytesText(m_writeBuffer, kPartBytes * (m_part - 1), kPartBytes);
        send(CommandText::SetInEdidPart(m_input, m_part, bytes), s.ReplyEdid, kPartTimeoutTicks);
        m_step = Step::WriteAck;
        setStatus(Msg::WritingEdidToInput, m_input, RoundHalfEven(m_part * 100.0 / kParts));
        return;
    }
    case Step::WriteAck: {
        // Only the acknowledgement that names this part counts; another (a late one of an
        // earlier part, or a reply to someone else) is dropped and the wait goes on.
        if (!s.ReplyEdid.isEmpty()) {
            const QString first = s.ReplyEdid.trimmed().section(u' ', 0, 0).toUpper();
            if (first != u"PART"_s + QString::number(m_part)) {
                ++m_wrongAcks;
                s.ReplyEdid.clear();
            }
        }
        if (waiting(s.ReplyEdid))
            return;
        ++m_part;
        m_step = m_part <= kParts ? Step::WritePart : Step::Written;
        emit progressed();
        return;
    }
    case Step::Written:
        m_step = Step::Idle;
        m_transfer = Transfer::None;
        setStatus(Msg::EdidWrittenToInput, m_input);
        emit writeDone(m_input);
        return;
    default:
        break;
    }
    // The time-out, reported for the transfer that ran.
    const Transfer transfer = m_transfer;
    if (transfer == Transfer::OutputRead)
        setStatus(Msg::EdidReadFromOutputError, m_output);
    else if (transfer == Transfer::InputWrite)
        setStatus(Msg::EdidWriteToInputError, m_input);
    else
        setStatus(Msg::SettingsReadError);
    m_step = Step::Idle;
    m_transfer = Transfer::None;
    emit timedOut(transfer);
}

// True while the answer has not come; at the end of the time-out the machine goes to TimedOut.
bool EdidTransfer::waiting(const QString &slot)
{
    if (!slot.isEmpty())
        return false;
    if (--m_timeout <= 0)
        m_step = Step::TimedOut;
    return true;
}

// The slot is emptied before the command goes out: a fast device may answer within the send.
void EdidTransfer::send(const QString &command, QString &slot, int timeoutTicks)
{
    slot.clear();
    m_timeout = timeoutTicks;
    m_sender.SendCommands(command);
}

void EdidTransfer::takeReadData()
{
    const QStringList items = m_state.EdidPartText.split(u' ', Qt::SkipEmptyParts);
    m_readBuffer = {};
    m_bytesReceived = int(std::min<qsizetype>(items.size(), kEdidSize));
    for (int k = 0; k < m_bytesReceived; ++k)
        m_readBuffer[k] = quint8(HexToInt(items.at(k)) & 0xFF);
}

void EdidTransfer::setStatus(Msg msg, int arg1, int arg2)
{
    m_status = msg;
    m_arg1 = arg1;
    m_arg2 = arg2;
}

QString EdidTransfer::statusText(const Messages &messages) const
{
    if (int(m_status) == 0)
        return {};
    if (m_arg2 >= 0)
        return messages.text(m_status, QString::number(m_arg1), QString::number(m_arg2));
    if (m_arg1 >= 0)
        return messages.text(m_status, QString::number(m_arg1));
    return messages.text(m_status);
}

} // namespace qk
