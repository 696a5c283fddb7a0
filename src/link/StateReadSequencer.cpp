#include "link/StateReadSequencer.h"

#include "base/Lists.h"
#include "base/LogCategories.h"
#include "link/CommandSender.h"
#include "link/CommandText.h"
#include "link/DeviceState.h"
#include "link/Link.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// More than the longest chain of steps that send nothing (the end of the multiviewer steps to
// the end of the read); a guard, never reached.
constexpr int kMaxStepsPerTick = 16;
constexpr int kGroupSize = 4;
constexpr int kWindowsPerGroup = 4;
constexpr int kMvInputModelOutputs = 16;
constexpr int kMvInputGroupFirst = 13;

static_assert(int(StateReadSequencer::Step::TimedOut) == CommandSender::kTimeoutStep);

bool call(const std::function<bool()> &f)
{
    return f && f();
}

} // namespace

StateReadSequencer::StateReadSequencer(
    DeviceState &state, Link &link, CommandSender &sender, StateReadContext context, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_link(link)
    , m_sender(sender)
    , m_context(std::move(context))
    , m_supervision(link, sender)
{ }

int StateReadSequencer::ProgressPercent(int step, int index, int divisor)
{
    divisor = std::max(divisor, 1);
    // 100 x (step x divisor + index) / (13 x divisor), exactly, halves to even.
    const qint64 num = 100 * (qint64(step) * divisor + index);
    const qint64 den = qint64(Step::Complete) * divisor;
    qint64 q = num / den;
    const qint64 twiceRest = 2 * (num % den);
    if (twiceRest > den || (twiceRest == den && (q & 1)))
        ++q;
    return int(q);
}

void StateReadSequencer::startFullRead()
{
    m_state.ReadProgress = 1;
    restart();
}

void StateReadSequencer::stop()
{
    m_state.ReadProgress = 0;
    PollStep = Step::None;
}

void StateReadSequencer::refreshDisplayCells()
{
    // A full read draws what it read when it completes.
    if (m_state.ReadProgress != 0)
        return;
    refreshCells();
    publish();
}

void StateReadSequencer::MainPollTick()
{
    m_supervision.run(m_state.ReplyFactoryDevName, pollConnection(), m_context.isSelectedModelName);
    m_link.IndicateLinkState(call(m_context.deviceSelected), m_state.ReadProgress, m_state.RouteChanged != 0);

    if (m_link.parameters().LinkStatus != 0) {
        // A full read is due as soon as the link works again.
        if (PollStep != Step::Start)
            qCDebug(lcSequencer) << "link not working: full read from step" << int(PollStep);
        restart();
        m_state.ReadProgress = 1;
        m_state.RouteChanged = 0;
        publish();
        return;
    }
    // A switch made while the routing request was out may have had its answer taken for that
    // request's (they share ReplyRoute), and that request's answer tells the routing before the
    // switch: the routing is read again.
    const bool routeReadStale = PollStep == Step::Route && m_state.routeSwitches != m_routeReadSwitches;
    if (m_state.RouteChanged
        && ((PollStep >= Step::DevName && PollStep < Step::TimedOut) || routeReadStale)) {
        restart();
    }

    for (int pass = 0; pass < kMaxStepsPerTick; ++pass) {
        const Step before = PollStep;
        const Outcome outcome = runStep();
        if (PollStep != before)
            qCDebug(lcSequencer) << "step" << int(before) << "->" << int(PollStep) << "index" << PollIndex;
        if (outcome == Outcome::Continue)
            continue;
        if (outcome == Outcome::Sent && m_state.ReadProgress != 0)
            m_state.ReadProgress = ProgressPercent(int(PollStep), PollIndex, progressDivisor());
        break;
    }
    publish();
}

StateReadSequencer::Outcome StateReadSequencer::runStep()
{
    DeviceState &s = m_state;
    switch (PollStep) {
    case Step::Start:
        return stepStart();
    case Step::Size:
        if (waiting(s.ReplySize))
            return Outcome::Wait;
        // The size comes from the model; the reply only shows that the device answers.
        m_routeReadSwitches = s.routeSwitches;
        return send(CommandText::GetSysRouteMatrix(), s.ReplyRoute);
    case Step::Route:
        if (waiting(s.ReplyRoute))
            return Outcome::Wait;
        if (s.RouteChanged) {
            s.ChangeCount |= DeviceState::kFullRepaint;
            s.RouteChanged = 0;
        }
        if (s.ReadProgress == 0)
            refreshCells();
        emit routingRead();
        return send(CommandText::GetSysDevName(), s.ReplyDevName);
    case Step::DevName:
        return stepDevName();
    case Step::LrAudio:
        if (waiting(s.ReplyLrAudio))
            return Outcome::Wait;
        return send(CommandText::GetInState(), s.ReplyInState);
    case Step::InState:
        if (waiting(s.ReplyInState))
            return Outcome::Wait;
        return send(CommandText::GetOutState(), s.ReplyOutState);
    case Step::OutState:
        return stepOutState();
    case Step::MvGroups:
        return stepMvGroups();
    case Step::Walls:
        return stepWalls();
    case Step::MvWindows:
        return stepMvWindows();
    case Step::MvInput:
        return stepMvInput();
    case Step::MvInputReply:
        return waiting(s.ReplyMvInput, 1) ? Outcome::Wait : Outcome::Continue;
    case Step::Complete:
        return stepComplete();
    default:
        if (PollStep >= Step::PauseFirst && PollStep <= Step::PauseEnd)
            return stepPause();
        return stepReset();
    }
}

StateReadSequencer::Outcome StateReadSequencer::stepStart()
{
    DeviceState &s = m_state;
    if (s.ReadProgress == 0)
        refreshCells();
    if (!s.RouteChanged && s.ReadProgress == 0 && !pollConnection())
        return Outcome::Stop;
    if (s.ReadProgress == 0) {
        // A background poll does not ask for the size.
        skipStep(true, s.ReplySize);
        return Outcome::Continue;
    }
    return send(CommandText::GetSysSize(), s.ReplySize);
}

StateReadSequencer::Outcome StateReadSequencer::stepDevName()
{
    DeviceState &s = m_state;
    if (waiting(s.ReplyDevName))
        return Outcome::Wait;
    if (m_context.storeInternalName)
        m_context.storeInternalName(s.ReplyDevName);
    if (skipStep(s.AudioOutputCount == 0, s.ReplyLrAudio))
        return Outcome::Continue;
    return send(CommandText::GetOutLrAudio(), s.ReplyLrAudio);
}

StateReadSequencer::Outcome StateReadSequencer::stepOutState()
{
    if (waiting(m_state.ReplyOutState))
        return Outcome::Wait;
    PollStep = m_state.ReadProgress != 0 ? Step::MvGroups : Step::PauseFirst;
    PollIndex = 0;
    return Outcome::Continue;
}

StateReadSequencer::Outcome StateReadSequencer::stepMvGroups()
{
    DeviceState &s = m_state;
    if (PollIndex != 0 && waiting(s.ReplyMvEnable))
        return Outcome::Wait;
    // Groups start at outputs 1, 5, 9 ... as long as all four outputs of the group exist
    // (the extra slots of a 9-output model complete the group of output 9).
    const int next = PollIndex == 0 ? 1 : PollIndex + kGroupSize;
    if (next + kGroupSize - 1 > s.VideoOutputSlots()) {
        PollIndex = 0;
        nextStep();
        return Outcome::Continue;
    }
    PollIndex = next;
    return send(CommandText::GetOutMvEnable(PollIndex), s.ReplyMvEnable, 0);
}

StateReadSequencer::Outcome StateReadSequencer::stepWalls()
{
    DeviceState &s = m_state;
    if (PollIndex == 0) {
        // The replies fill a fresh table; walls the device no longer reports are gone.
        s.Walls = MakeList1<VideoWall>(s.VideoWallCount);
    } else if (waiting(s.ReplyTvWall)) {
        return Outcome::Wait;
    }
    if (PollIndex >= s.OutputCount) {
        ++s.WallReadCount;
        PollIndex = 0;
        PollWindow = 0;
        nextStep();
        return Outcome::Continue;
    }
    ++PollIndex;
    return send(CommandText::GetOutTvWall(PollIndex), s.ReplyTvWall, 0);
}

StateReadSequencer::Outcome StateReadSequencer::stepMvWindows()
{
    DeviceState &s = m_state;
    if (PollIndex + PollWindow != 0 && waiting(s.ReplyMvShowWin))
        return Outcome::Wait;
    ++PollWindow;
    if (PollWindow == 1 || PollWindow > kWindowsPerGroup) {
        PollWindow = 1;
        int next = 0;
        for (int o = PollIndex + 1; o <= s.VideoOutputSlots(); ++o) {
            if ((o - 1) % kGroupSize == 0 && ListAt(s.MvEnable, o) == u"ON"_s) {
                next = o;
                break;
            }
        }
        if (next == 0) {
            PollIndex = 0;
            PollWindow = 0;
            nextStep();
            return Outcome::Continue;
        }
        PollIndex = next;
    }
    return send(CommandText::GetOutMvShowWin(PollIndex, PollWindow), s.ReplyMvShowWin, 0);
}

StateReadSequencer::Outcome StateReadSequencer::stepMvInput()
{
    DeviceState &s = m_state;
    // Input 4 can only be fed from the multiviewer of outputs 13-16.
    PollSkipMvInput
        = !(s.OutputCount == kMvInputModelOutputs && ListAt(s.MvEnable, kMvInputGroupFirst) == u"ON"_s);
    if (skipStep(PollSkipMvInput, s.ReplyMvInput))
        return Outcome::Continue;
    return send(CommandText::GetOutMvInput(), s.ReplyMvInput);
}

StateReadSequencer::Outcome StateReadSequencer::stepComplete()
{
    m_state.ReadProgress = 0;
    PollStep = Step::Start;
    emit fullReadCompleted();
    return Outcome::Stop;
}

StateReadSequencer::Outcome StateReadSequencer::stepPause()
{
    // A full read asked for during the pause starts at once; ending the pause would drop it.
    if (m_state.ReadProgress != 0) {
        PollStep = Step::Start;
        return Outcome::Continue;
    }
    if (PollStep == Step::PauseEnd) {
        PollStep = Step::Start;
        return Outcome::Continue;
    }
    nextStep();
    return Outcome::Stop;
}

StateReadSequencer::Outcome StateReadSequencer::stepReset()
{
    // A time-out, no step or a step that does not exist: drop the link and read everything
    // again once the supervision finds it working.
    m_link.CloseLink();
    m_state.ReadProgress = 1;
    restart();
    return Outcome::Stop;
}

StateReadSequencer::Outcome StateReadSequencer::send(const QString &command, QString &slot, int increment)
{
    // Armed before sending, so that an answer that comes at once is not wiped.
    int step = int(PollStep);
    m_sender.ArmStep(slot, QString(), PollTimeout, step, kStepTimeoutTicks, increment);
    PollStep = Step(step);
    m_sender.SendCommands(command);
    ++m_requestsSent;
    return Outcome::Sent;
}

bool StateReadSequencer::waiting(const QString &slot, int increment)
{
    int step = int(PollStep);
    const bool result = CommandSender::CheckStep(slot, PollTimeout, step, increment);
    PollStep = Step(step);
    return result;
}

bool StateReadSequencer::skipStep(bool skip, QString &slot)
{
    int step = int(PollStep);
    const bool result = CommandSender::SkipStep(skip, slot, step);
    PollStep = Step(step);
    return result;
}

void StateReadSequencer::nextStep()
{
    PollStep = Step(int(PollStep) + 1);
}

void StateReadSequencer::restart()
{
    PollStep = Step::Start;
    PollIndex = 0;
    PollWindow = 0;
}

void StateReadSequencer::refreshCells()
{
    m_refreshResult = m_state.RefreshCells(call(m_context.showAudioToUser), call(m_context.adminMode));
}

void StateReadSequencer::publish()
{
    if (m_state.ReadProgress != m_publishedProgress) {
        m_publishedProgress = m_state.ReadProgress;
        emit readProgressChanged(m_publishedProgress);
    }
    if (m_refreshResult != m_publishedRefreshResult) {
        m_publishedRefreshResult = m_refreshResult;
        emit refreshResultChanged(m_refreshResult);
    }
}

bool StateReadSequencer::pollConnection() const
{
    return call(m_context.pollConnection);
}

int StateReadSequencer::progressDivisor() const
{
    return std::max({ m_state.InputCount, m_state.VideoOutputSlots(), 1 });
}

} // namespace qk
