/*
 * Reads one multiviewer group as a step machine: start or stop only sets the step, and all work
 * happens in MvTick, called once per timer tick. The first tick emits readStarted and sends the
 * enable request. Each later tick asks CommandSender whether the awaited DeviceState field
 * (m_waitingOn) has its answer, and if so sends the next queued request. After the enable answer,
 * an enabled group gets the rest of the queue from queueRest. When the queue runs dry, finish
 * fixes the group's fields and emits readCompleted. m_generation lets a tick notice that a signal
 * handler restarted or stopped the read, and m_inTick keeps ticks from nesting.
 */
#include "multiviewer/MvReadSequencer.h"

#include "link/CommandSender.h"
#include "link/CommandText.h"
#include "link/DeviceState.h"
#include "multiviewer/MvModel.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// MvTick compares the step that CheckStep hands back with kTimeoutStep, and then treats every step
// from TimedOut upwards as an error step. Both rest on these two values being equal.
static_assert(int(MvReadSequencer::Step::TimedOut) == CommandSender::kTimeoutStep);

} // namespace

MvReadSequencer::MvReadSequencer(
    DeviceState &state, CommandSender &sender, std::function<const DeviceModel &()> model, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_sender(sender)
    , m_model(std::move(model))
{ }

// The generation bump tells a tick that is still inside a signal handler to drop what it was about
// to do.
void MvReadSequencer::start(int firstOutput)
{
    ++m_generation;
    m_firstOutput = firstOutput;
    begin();
}

// Shared by start and the retry path. It leaves the generation alone, so a retry does not look
// like a restart to the running tick.
void MvReadSequencer::begin()
{
    m_step = Step::Start;
    m_timeout = 0;
    m_queue.clear();
    m_waitingOn = nullptr;
}

void MvReadSequencer::stop()
{
    ++m_generation;
    m_step = Step::Idle;
    m_timeout = 0;
    m_queue.clear();
    m_waitingOn = nullptr;
}

// Requests go out in this order: audio, the four show flags, the four layers, the four views, the
// four crops, the walls if needed, the routing and then the output signal. With no walls held and
// OutputCount 8, that is 1 + 16 + 8 + 2 = 27 requests after the enable request.
void MvReadSequencer::queueRest()
{
    const int f = m_firstOutput;
    const DeviceState &s = m_state;
    m_queue.append({ Step::Audio, CommandText::GetOutMvAudioSrc(f), &DeviceState::ReplyMvAudioSrc });
    for (int k = 1; k <= 4; ++k)
        m_queue.append({ Step::ShowWin, CommandText::GetOutMvShowWin(f, k), &DeviceState::ReplyMvShowWin });
    for (int k = 1; k <= 4; ++k)
        m_queue.append({ Step::LayerWin, CommandText::GetOutLayerWin(f, k), &DeviceState::ReplyLayerWin });
    for (int k = 1; k <= 4; ++k)
        m_queue.append({ Step::ViewWin, CommandText::GetOutMvViewWin(f, k), &DeviceState::ReplyMvViewWin });
    for (int k = 1; k <= 4; ++k)
        m_queue.append({ Step::CropWin, CommandText::GetOutMvCropWin(f, k), &DeviceState::ReplyMvCropWin });
    // The walls only while the state holds none of this device; only outputs that exist are
    // asked (the extra slots of the 9-output model are no outputs of the device).
    if (s.WallReadCount == 0) {
        for (int n = 1; n <= s.OutputCount; ++n)
            m_queue.append({ Step::TvWall, CommandText::GetOutTvWall(n), &DeviceState::ReplyTvWall });
    }
    m_queue.append({ Step::Route, CommandText::GetSysRouteMatrix(), &DeviceState::ReplyRoute });
    m_queue.append({ Step::OutSignal, CommandText::GetOutSignal(f), &DeviceState::ReplyOutSignal });
}

// Returns false only for an empty queue, which MvTick takes as the end of the read. m_waitingOn
// points at the DeviceState field that the next check looks at, and each request adds one dot to
// the status text.
bool MvReadSequencer::sendNext()
{
    if (m_queue.isEmpty())
        return false;
    const Request r = m_queue.takeFirst();
    int step = int(r.step);
    // Armed before sending, so that an answer that comes at once is not wiped.
    m_sender.ArmStep(m_state.*r.slot, QString(), m_timeout, step, kTimeoutTicks, 0);
    m_step = r.step;
    m_waitingOn = r.slot;
    m_sender.SendCommands(r.command);
    ++m_requestsSent;
    m_dots += u'.';
    return true;
}

void MvReadSequencer::MvTick()
{
    // A signal emitted below could reach MvTick again, so a nested call returns at once.
    if (m_inTick)
        return;
    m_inTick = true;
    const quint64 generation = m_generation;
    switch (m_step) {
    case Step::Idle:
        break;
    case Step::Start:
        m_stateMessage = Msg::Reading;
        m_dots.clear();
        emit readStarted();
        if (generation != m_generation)
            break;
        // The queue is replaced by the single enable request. The rest is queued only once the
        // answer shows that the group is enabled.
        m_queue
            = { { Step::Enable, CommandText::GetOutMvEnable(m_firstOutput), &DeviceState::ReplyMvEnable } };
        sendNext();
        break;
    default:
        // With retry on, each tick advances one error step. TimedOut to ErrorLast is 30 ticks, or
        // 3 s at kTickMs, after which begin starts the read again. Without retry the step stays at
        // TimedOut until start or stop is called.
        if (m_step >= Step::TimedOut) {
            if (m_retry) {
                m_step = Step(int(m_step) + 1);
                if (m_step > Step::ErrorLast)
                    begin();
            }
            break;
        }
        {
            int step = int(m_step);
            // The step copy is handed over so that CheckStep can report a timeout through it. The
            // return value tells whether the answer is still outstanding.
            const bool waiting = CommandSender::CheckStep(m_state.*m_waitingOn, m_timeout, step, 0);
            if (step == CommandSender::kTimeoutStep) {
                m_step = Step::TimedOut;
                m_stateMessage = Msg::SettingsReadError;
                emit readTimedOut();
                break;
            }
            if (waiting)
                break;
        }
        if (m_step == Step::Enable) {
            emit enableRead();
            // The handler may have called start or stop. In that case this tick must not queue or
            // send for the old read.
            if (generation != m_generation)
                break;
            // A multiviewer that is off has nothing more to read: the read ends here instead of
            // waiting for an answer to a question it never asked.
            if (!MvModel::MvEnabled(m_state, m_firstOutput)) {
                finish();
                break;
            }
            queueRest();
        }
        if (!sendNext())
            finish();
        break;
    }
    m_inTick = false;
}

// Runs after the output signal answer when the group is enabled, so CanvasOf sees the fresh
// resolution. A disabled group reaches here right after its enable flag, with whatever resolution
// the state already holds.
void MvReadSequencer::finish()
{
    m_step = Step::Idle;
    m_waitingOn = nullptr;
    const MvCanvas canvas = MvModel::CanvasOf(m_state, m_model(), m_firstOutput);
    MvModel::FixAfterRead(m_state, m_firstOutput, canvas);
    m_stateMessage = Msg::SettingsRead;
    emit readCompleted();
}

} // namespace qk
