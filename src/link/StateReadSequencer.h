#pragma once

#include "link/LinkSupervision.h"
#include "link/StateReadContext.h"

#include <QObject>
#include <QString>

namespace qk {

class CommandSender;
class Link;
struct DeviceState;

// The main poll: the step machine, driven by the main window's 50 ms timer, that checks the
// link, keeps the link indicator up to date and reads the device's state.
//
// A full read (ReadProgress not 0) asks for the size, the routing, the device name, the L/R
// audio source, the input and output states, then every multiviewer group, every output's
// wall placement and the windows of the groups that are on. The groups come before the walls
// because a group whose multiviewer is on holds no wall: the walls are read against the
// multiviewer state of the same read, not of the one before. A background poll (while
// PollConnection is on, or once after RouteChanged) repeats the routing to the output states
// with a pause of 11 ticks between rounds.
//
// One request is outstanding at a time and at most one is sent per tick; a step that finds
// its answer goes straight on to the next request in the same tick, so a device that answers
// within a tick is read at one request per tick.
class StateReadSequencer : public QObject
{
    Q_OBJECT

public:
    // The steps. Their numbers are fixed: the progress of a full read is computed from them.
    // Steps Size to OutState take the answer to the request the step before sent and send the
    // next one.
    enum class Step : int {
        None = 0, // no step: a tick on a working link closes it and starts a full read
        Start = 1, // sends GET SYS SIZE during a full read; skips it during a background poll
        Size = 2,
        Route = 3,
        DevName = 4,
        LrAudio = 5,
        InState = 6,
        OutState = 7,
        MvGroups = 8, // every multiviewer group whose four outputs exist
        Walls = 9, // every output's wall placement; starts the wall table afresh
        MvWindows = 10, // the windows of the groups that are on
        MvInput = 11, // sends GET OUT MVINPUT when input 4 can come from the multiviewer
        MvInputReply = 12,
        Complete = 13,
        PauseFirst = 50, // the pause between rounds of the background poll
        PauseLast = 60,
        PauseEnd = 61,
        TimedOut = 1000, // CommandSender::kTimeoutStep
    };

    static constexpr int kStepTimeoutTicks = 50;

    StateReadSequencer(DeviceState &state, Link &link, CommandSender &sender, StateReadContext context,
        QObject *parent = nullptr);

    // One tick of the main poll timer.
    void MainPollTick();

    // A full read from the first step (ReadProgress 1); it runs once the link works.
    void startFullRead();
    // No read (ReadProgress 0) and no step, as while no device is selected; the next tick that
    // runs a step treats it as a time-out.
    void stop();
    // A reply changed the routing: outside a full read, turns the state into display cells now,
    // as the next idle tick would, so that the switch can be drawn before that tick.
    void refreshDisplayCells();
    // Puts the machine on step, keeping what else it holds; tests use it to start mid-read.
    void setStep(Step step) { PollStep = step; }

    Step step() const { return PollStep; }
    // The output or input the current step has reached; 0 before the first.
    int index() const { return PollIndex; }

    // The percentage a full read shows at step `step` with `index` outputs or inputs of `divisor`
    // done: 100/13 x (step + index/divisor), halves rounded to even; divisor is at least 1.
    static int ProgressPercent(int step, int index, int divisor);

    // What RefreshCells (the ChangeCount) returned when last run here; the main window shows it
    // in its hidden diagnostic label.
    int refreshResult() const { return m_refreshResult; }
    // Requests the step machine has sent since it was made.
    int requestsSent() const { return m_requestsSent; }
    LinkSupervision &supervision() { return m_supervision; }

signals:
    // ReadProgress as it stands after a tick, whenever it differs from the last one reported.
    void readProgressChanged(int percent);
    void refreshResultChanged(int value);
    // A full read reached its end; ReadProgress is 0 again.
    void fullReadCompleted();
    // The routing request was answered: DeviceState::Route holds the routing as read.
    void routingRead();

private:
    enum class Outcome {
        Sent, // a request went out: the tick ends
        Continue, // nothing sent and nothing to wait for: run the next step now
        Wait, // the answer has not come yet: the tick ends
        Stop, // idle, finished or reset: the tick ends
    };

    Outcome runStep();
    Outcome stepStart();
    Outcome stepDevName();
    Outcome stepOutState();
    Outcome stepMvGroups();
    Outcome stepWalls();
    Outcome stepMvWindows();
    Outcome stepMvInput();
    Outcome stepComplete();
    Outcome stepPause();
    Outcome stepReset();

    // Empties slot, arms the step's time-out, advances the step by increment and sends command.
    Outcome send(const QString &command, QString &slot, int increment = 1);
    // true when the answer in slot has not come yet (the step may have timed out).
    bool waiting(const QString &slot, int increment = 0);
    // CommandSender::SkipStep on this machine's step.
    bool skipStep(bool skip, QString &slot);
    void nextStep();
    // Back to the first step with no output or window reached.
    void restart();
    void refreshCells();
    void publish();

    bool pollConnection() const;
    int progressDivisor() const;

    DeviceState &m_state;
    Link &m_link;
    CommandSender &m_sender;
    StateReadContext m_context;
    LinkSupervision m_supervision;
    Step PollStep = Step::Start;
    int PollTimeout = 0;
    int PollIndex = 0;
    int PollWindow = 0;
    bool PollSkipMvInput = false;
    // DeviceState::routeSwitches when the routing request went out.
    int m_routeReadSwitches = 0;
    int m_refreshResult = 0;
    int m_requestsSent = 0;
    int m_publishedProgress = -1;
    int m_publishedRefreshResult = -1;
};

} // namespace qk
