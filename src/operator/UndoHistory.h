#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace qk {

// One output switched by an action: from the input it had (0: none or unknown) to the new one.
struct RouteChange
{
    int output = 0;
    int previousInput = 0;
    int newInput = 0;
    friend bool operator==(const RouteChange &, const RouteChange &) = default;
};

// One action of the operator: the outputs it switched, sent as one batch.
struct UndoAction
{
    QString batch;
    QString deviceKey;
    QList<RouteChange> changes;

    // The outputs whose routing is no longer what this action set (someone switched them since).
    // Outputs beyond the routing list count as changed.
    QList<int> changedSince(const QList<int> &route) const;
    // What undoing sends: each output back to its previous input; outputs whose previous input
    // is not known are left as they are. output -> input.
    QMap<int, int> undoRoutes() const;
};

// The actions of this session, per device, newest last: what undo walks back through.
class UndoHistory
{
public:
    // Enough for a long session; the oldest action goes beyond it.
    static constexpr int kDepth = 200;

    // Keeps an action with at least one change.
    void record(const UndoAction &action);
    bool canUndo(const QString &deviceKey) const;
    // The newest action on the device; nullptr when none.
    const UndoAction *last(const QString &deviceKey) const;
    // Drops the newest action on the device (it was undone).
    void dropLast(const QString &deviceKey);
    int depth(const QString &deviceKey) const { return int(m_actions.value(deviceKey).size()); }

private:
    QHash<QString, QList<UndoAction>> m_actions;
};

} // namespace qk
