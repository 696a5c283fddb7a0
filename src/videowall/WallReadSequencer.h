#pragma once

#include "i18n/Msg.h"

#include <QObject>
#include <QString>

namespace qk {

class CommandSender;
struct DeviceState;

// The wall read: the step machine that reads what the wall editor shows (every output's wall
// place and rotation, the routing and the multiviewer groups). The reply parser rebuilds the
// device state's wall table from the answers; the table is started afresh, so that walls the
// device no longer holds are gone, and a complete read is counted in WallReadCount.
//
// Only outputs 1..OutputCount and groups whose four outputs exist are asked: the device
// answers nothing else, and every unanswered query would cost a time-out.
//
// Driven by a 100 ms timer through WallReadTick(): one request outstanding, at most one sent per
// tick. An answer that does not come within kTimeoutTicks ends at TimedOut; with retry on, the
// machine then counts error ticks up to ErrorLast and reads again.
class WallReadSequencer : public QObject
{
    Q_OBJECT

public:
    enum class Step : int {
        Idle = 0,
        Start = 1,
        TvWall = 2, // GET OUTo TVWALL for every output
        Mirror = 3, // GET OUTo MIRROR for every output
        Route = 4, // sends GET SYS ROUTE-MATRIX
        RouteReply = 5,
        MvEnable = 6, // GET OUTg MV-ENABLE for every group of four existing outputs
        Complete = 7,
        TimedOut = 1000, // CommandSender::kTimeoutStep
        ErrorLast = 1029,
    };

    static constexpr int kTickMs = 100;
    static constexpr int kTimeoutTicks = 50;

    WallReadSequencer(DeviceState &state, CommandSender &sender, QObject *parent = nullptr);

    void start();
    void stop();
    void setRetry(bool on) { m_retry = on; }

    void WallReadTick();

    Step step() const { return m_step; }
    bool reading() const { return m_step != Step::Idle; }
    // The status line: Reading while it reads, SettingsRead, SettingsReadError; Msg(0) before.
    Msg statusMessage() const { return m_status; }
    // Queries sent by this read; the status line shows one "." for each.
    int queries() const { return m_queries; }

signals:
    // The read starts (the wall panels are to be hidden).
    void readStarted();
    void readCompleted();
    void readTimedOut();

private:
    enum class Outcome { Sent, Continue, Wait, Stop };

    Outcome runStep();
    Outcome send(const QString &command, QString &slot);
    bool waiting(const QString &slot);
    // The next output after m_index up to last in steps of stride; 0 when none is left.
    int nextIndex(int last, int stride) const;

    DeviceState &m_state;
    CommandSender &m_sender;
    Step m_step = Step::Idle;
    int m_timeout = 0;
    int m_index = 0;
    int m_queries = 0;
    bool m_retry = true;
    bool m_inTick = false;
    quint64 m_generation = 0;
    Msg m_status = Msg(0);
};

} // namespace qk
