/*
 * Turns successive routing reads into switching log lines. Each read of the selected device is
 * compared with the previous one. Differences that expect() did not announce are logged as panel
 * changes, or under a pending credit's source and batch. Reads arrive from the sequencer's
 * routingRead signal, and a new selection or a changed output count only resets the routing
 * compared with.
 */
#include "operator/RoutingWatcher.h"

#include "session/DeviceSession.h"

using namespace Qt::StringLiterals;

namespace qk {

QString SwitchLogDeviceKey(const DeviceRecord &record)
{
    // A blank or whitespace-only MAC falls back to LastCONN; a non-blank MAC is returned
    // untrimmed.
    return !record.MAC.trimmed().isEmpty() ? record.MAC : record.LastCONN;
}

RoutingWatcher::RoutingWatcher(DeviceSession &session, SwitchLog &log, const QString &user, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_log(log)
    , m_user(user)
{
    connect(&session.sequencer, &StateReadSequencer::routingRead, this, &RoutingWatcher::routingRead);
}

void RoutingWatcher::expect(int output, int input)
{
    // A newer expectation for the same output replaces the older one.
    if (output >= 1)
        m_expected.insert(output, Expected { input, kExpectedReads });
}

void RoutingWatcher::creditNextRead(SwitchSource source, const QString &batch)
{
    m_credit = Credit { source, batch, kExpectedReads };
}

bool RoutingWatcher::hasRouting() const
{
    // A selectionCount of 0 counts as nothing read.
    return m_selection != 0 && m_selection == m_session.state.selectionCount;
}

void RoutingWatcher::routingRead()
{
    const DeviceState &state = m_session.state;
    const DeviceRecord *record = m_session.registry.selectedRecord();
    if (!record)
        return;
    // Only the video outputs: the routing read holds no audio outputs, and the slots that
    // complete a group of four are no outputs of the device.
    const QList<int> route = state.Route.mid(0, state.OutputCount + 1);
    if (state.selectionCount != m_selection || m_route.size() != route.size()) {
        m_selection = state.selectionCount;
        m_route = route;
        m_expected.clear();
        m_credit.reset();
        return;
    }

    const auto announced = [&](int o) {
        const auto it = m_expected.constFind(o);
        // An output counts as announced only when the read shows the very input expected.
        return it != m_expected.cend() && it->input == route.value(o);
    };
    QList<SwitchLogEntry> lines;
    for (int o = 1; o < route.size(); ++o) {
        if (route.at(o) == m_route.at(o) || announced(o))
            continue;
        SwitchLogEntry e;
        e.deviceKey = SwitchLogDeviceKey(*record);
        e.deviceName = record->Name;
        e.output = o;
        e.previousInput = m_route.at(o);
        e.newInput = route.at(o);
        e.user = m_user;
        e.source = m_credit ? m_credit->source : SwitchSource::Panel;
        e.batch = m_credit ? m_credit->batch : QString();
        lines << e;
    }
    for (auto it = m_expected.begin(); it != m_expected.end();) {
        // An announced output's expectation is used up; the others age one read each and go after
        // kExpectedReads reads without their route.
        if (announced(it.key()) || --it->readsLeft <= 0)
            it = m_expected.erase(it);
        else
            ++it;
    }
    m_route = route;
    // A credit is spent on the first read that has a change; reads with none count it down.
    if (m_credit && (!lines.isEmpty() || --m_credit->readsLeft <= 0))
        m_credit.reset();
    if (lines.isEmpty())
        return;
    if (m_log.append(lines))
        emit logged(lines);
    else
        emit logFailed(m_log.lastError());
}

} // namespace qk
