/*
 * A tick-driven state machine that reads the device's wall data into DeviceState. Start clears the
 * wall table. It then sends one TvWall query per output, one Mirror query per output, one route
 * matrix query, and one MvEnable query per full group of four outputs, then Complete. Each send
 * arms a reply slot through CommandSender, and waiting() polls it. A timeout leads into the error
 * steps, which restart at Start when m_retry is set. start() and stop() bump m_generation so that
 * a signal handler can cancel the step that emitted it.
 */
#include "videowall/WallReadSequencer.h"

#include "base/Lists.h"
#include "base/StepTick.h"
#include "link/CommandSender.h"
#include "link/CommandText.h"
#include "link/DeviceState.h"

namespace qk {
namespace {

// More than the longest chain of steps that send nothing; a guard, never reached.
constexpr int kMaxStepsPerTick = 8;
constexpr int kGroupSize = 4;

// CheckStep writes the sender's timeout value into the step, so it must equal Step::TimedOut for
// the check in waiting() to see it.
static_assert(int(WallReadSequencer::Step::TimedOut) == CommandSender::kTimeoutStep);

} // namespace

WallReadSequencer::WallReadSequencer(DeviceState &state, CommandSender &sender, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_sender(sender)
{ }

void WallReadSequencer::start()
{
    ++m_generation;
    m_step = Step::Start;
    m_timeout = 0;
    m_index = 0;
}

void WallReadSequencer::stop()
{
    ++m_generation;
    m_step = Step::Idle;
    m_timeout = 0;
    m_index = 0;
}

void WallReadSequencer::WallReadTick()
{
    // The lambda reports true only for Continue, so a Sent, Wait or Stop outcome ends this tick's
    // chain of steps.
    RunStepTick(m_inTick, kMaxStepsPerTick, [this] { return runStep() == Outcome::Continue; });
}

int WallReadSequencer::nextIndex(int last, int stride) const
{
    // For example, with MvEnable and 8 outputs, last is 5, so groups 1 and 5 are asked and then 0
    // ends the step. With 6 outputs only group 1 is asked, and with 3 none is.
    const int next = m_index == 0 ? 1 : m_index + stride;
    return next <= last ? next : 0;
}

WallReadSequencer::Outcome WallReadSequencer::runStep()
{
    DeviceState &s = m_state;
    switch (m_step) {
    case Step::Idle:
        return Outcome::Stop;
    case Step::Start: {
        m_status = Msg::Reading;
        m_queries = 0;
        const quint64 generation = m_generation;
        emit readStarted();
        // A readStarted handler that called start() or stop() has already reset the machine, so
        // this outdated step does nothing more.
        if (generation != m_generation)
            return Outcome::Stop;
        // The replies fill a fresh table: walls the device does not report are gone.
        s.Walls = MakeList1<VideoWall>(s.VideoWallCount);
        m_step = Step::TvWall;
        m_index = 0;
        return Outcome::Continue;
    }
    case Step::TvWall: {
        // A nonzero index means a query is outstanding, and its reply must arrive before the next
        // one is sent.
        if (m_index > 0 && waiting(s.ReplyTvWall))
            return Outcome::Wait;
        const int o = nextIndex(s.OutputCount, 1);
        if (o == 0) {
            // The count rises once per pass, after every TvWall reply.
            ++s.WallReadCount;
            m_step = Step::Mirror;
            m_index = 0;
            return Outcome::Continue;
        }
        m_index = o;
        return send(CommandText::GetOutTvWall(o), s.ReplyTvWall);
    }
    case Step::Mirror: {
        if (m_index > 0 && waiting(s.ReplyMirror))
            return Outcome::Wait;
        const int o = nextIndex(s.OutputCount, 1);
        if (o == 0) {
            m_step = Step::Route;
            m_index = 0;
            return Outcome::Continue;
        }
        m_index = o;
        return send(CommandText::GetOutMirror(o), s.ReplyMirror);
    }
    case Step::Route: {
        const Outcome sent = send(CommandText::GetSysRouteMatrix(), s.ReplyRoute);
        m_step = Step::RouteReply;
        return sent;
    }
    case Step::RouteReply:
        if (waiting(s.ReplyRoute))
            return Outcome::Wait;
        m_step = Step::MvEnable;
        m_index = 0;
        return Outcome::Continue;
    case Step::MvEnable: {
        if (m_index > 0 && waiting(s.ReplyMvEnable))
            return Outcome::Wait;
        // A group is asked only when all four of its outputs exist.
        const int g = nextIndex(s.VideoOutputSlots() - kGroupSize + 1, kGroupSize);
        if (g == 0) {
            m_step = Step::Complete;
            m_index = 0;
            return Outcome::Continue;
        }
        m_index = g;
        return send(CommandText::GetOutMvEnable(g), s.ReplyMvEnable);
    }
    case Step::Complete: {
        m_status = Msg::SettingsRead;
        m_step = Step::Idle;
        emit readCompleted();
        return Outcome::Stop;
    }
    default:
        break;
    }
    // The error wait: TimedOut and the steps after it, then a fresh read. A step the machine
    // does not know counts as an error too.
    m_status = Msg::SettingsReadError;
    // TimedOut is entered and signalled once. Later ticks walk one error step each until ErrorLast
    // and then start over.
    if (m_step < Step::TimedOut) {
        m_step = Step::TimedOut;
        emit readTimedOut();
    }
    // Without retry the machine stays on its error step, and every tick ends here.
    if (!m_retry)
        return Outcome::Stop;
    m_step = Step(int(m_step) + 1);
    if (m_step > Step::ErrorLast) {
        m_step = Step::Start;
        m_index = 0;
    }
    return Outcome::Stop;
}

WallReadSequencer::Outcome WallReadSequencer::send(const QString &command, QString &slot)
{
    // Armed before sending, so that an answer that comes at once is not wiped.
    int step = int(m_step);
    // m_step passes through an int and is written back, since ArmStep receives the step through
    // that variable.
    m_sender.ArmStep(slot, QString(), m_timeout, step, kTimeoutTicks, 0);
    m_step = Step(step);
    m_sender.SendCommands(command);
    ++m_queries;
    return Outcome::Sent;
}

bool WallReadSequencer::waiting(const QString &slot)
{
    int step = int(m_step);
    const bool result = CommandSender::CheckStep(slot, m_timeout, step, 0);
    m_step = Step(step);
    // A timeout reported by CheckStep sets the error status right away; runStep's error branch
    // handles the following ticks.
    if (m_step == Step::TimedOut) {
        m_status = Msg::SettingsReadError;
        emit readTimedOut();
    }
    return result;
}

} // namespace qk
