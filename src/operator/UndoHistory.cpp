/*
 * Keeps a newest-last list of actions per device key. record() appends an action and trims the
 * oldest past kDepth. last() and dropLast() read and pop the newest. An action's undoRoutes()
 * gives the output → input map to send, and changedSince() lists the outputs switched again since.
 */
#include "operator/UndoHistory.h"

namespace qk {

QList<int> UndoAction::changedSince(const QList<int> &route) const
{
    QList<int> changed;
    for (const RouteChange &c : changes) {
        if (c.output >= route.size() || route.at(c.output) != c.newInput)
            changed.append(c.output);
    }
    return changed;
}

QMap<int, int> UndoAction::undoRoutes() const
{
    QMap<int, int> routes;
    for (const RouteChange &c : changes) {
        // A change whose previous input is unknown, or equal to the new one, sends nothing back.
        if (c.previousInput > 0 && c.previousInput != c.newInput)
            routes.insert(c.output, c.previousInput);
    }
    return routes;
}

void UndoHistory::record(const UndoAction &action)
{
    if (action.changes.isEmpty())
        return;
    QList<UndoAction> &list = m_actions[action.deviceKey];
    list.append(action);
    if (list.size() > kDepth)
        list.removeFirst();
}

bool UndoHistory::canUndo(const QString &deviceKey) const
{
    return last(deviceKey) != nullptr;
}

const UndoAction *UndoHistory::last(const QString &deviceKey) const
{
    const auto it = m_actions.constFind(deviceKey);
    if (it == m_actions.cend() || it->isEmpty())
        return nullptr;
    return &it->last();
}

void UndoHistory::dropLast(const QString &deviceKey)
{
    const auto it = m_actions.find(deviceKey);
    if (it != m_actions.end() && !it->isEmpty())
        it->removeLast();
}

} // namespace qk
