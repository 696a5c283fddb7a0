#pragma once

#include "i18n/Msg.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace qk {

class CommandSender;
struct DeviceModel;
struct DeviceState;

// MvRead: reads one multiviewer (its enable flag, audio source and the show flag, layer, view
// and crop of each window, the walls when the state holds none yet, the routing and the
// resolution of its first output), driven by the editor's 100 ms timer through MvTick().
//
// One request outstanding; a step whose answer is there sends the next request in the same
// tick. A multiviewer that is off is read no further than its enable flag. A request that is
// not answered within kTimeoutTicks ends in the error steps; with retry on the read starts
// again after them (the editor), else it stays there (the client). Nothing inside runs events.
class MvReadSequencer : public QObject
{
    Q_OBJECT

public:
    enum class Step : int {
        Idle = 0,
        Start = 1,
        Enable = 2,
        Audio = 3,
        ShowWin = 4,
        LayerWin = 5,
        ViewWin = 6,
        CropWin = 7,
        TvWall = 8,
        Route = 9,
        OutSignal = 10,
        TimedOut = 1000,
        ErrorLast = 1029,
    };

    static constexpr int kTickMs = 100;
    static constexpr int kTimeoutTicks = 50;

    MvReadSequencer(DeviceState &state, CommandSender &sender, std::function<const DeviceModel &()> model,
        QObject *parent = nullptr);

    // A read of the multiviewer whose first output is firstOutput, from step 1.
    void start(int firstOutput);
    void stop();
    void setRetry(bool on) { m_retry = on; }

    void MvTick();

    Step step() const { return m_step; }
    bool reading() const { return m_step != Step::Idle; }
    int firstOutput() const { return m_firstOutput; }
    // labINFO: "Чтение..." with a dot per request, "Настройки считаны" or the error text.
    QString statusDots() const { return m_dots; }
    Msg stateMessage() const { return m_stateMessage; }
    int requestsSent() const { return m_requestsSent; }

signals:
    void readStarted();
    // The enable flag came: the editor shows it (and the marks of every multiviewer).
    void enableRead();
    // The whole read came through and the group's fields are fixed (sizes, crops, layers).
    void readCompleted();
    void readTimedOut();

private:
    struct Request
    {
        Step step;
        QString command;
        QString DeviceState::*slot;
    };

    void begin();
    void queueRest();
    bool sendNext();
    void finish();

    DeviceState &m_state;
    CommandSender &m_sender;
    std::function<const DeviceModel &()> m_model;
    Step m_step = Step::Idle;
    int m_timeout = 0;
    int m_firstOutput = 1;
    bool m_retry = true;
    bool m_inTick = false;
    quint64 m_generation = 0;
    QList<Request> m_queue;
    QString DeviceState::*m_waitingOn = nullptr;
    int m_requestsSent = 0;
    QString m_dots;
    Msg m_stateMessage = Msg(0);
};

} // namespace qk
