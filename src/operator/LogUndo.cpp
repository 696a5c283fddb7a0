/*
 * Finds the newest batch in a device's switching log that can still be reverted and rebuilds it as
 * an undo action. A first pass collects the device's lines and the batch ids that undo lines
 * already name. A backward pass then picks the newest batch that is still eligible, and a last
 * pass gathers that batch's lines in log order.
 */
#include "operator/LogUndo.h"

#include <QSet>

namespace qk {

std::optional<UndoAction> LastUndoableAction(const QList<SwitchLogEntry> &lines, const QString &deviceKey)
{
    QSet<QString> undone;
    QList<const SwitchLogEntry *> ofDevice;
    for (const SwitchLogEntry &e : lines) {
        if (e.deviceKey.compare(deviceKey, Qt::CaseInsensitive) != 0)
            continue;
        ofDevice.append(&e);
        if (e.source == SwitchSource::Undo && !e.undoes.isEmpty())
            undone.insert(e.undoes);
    }
    QString batch;
    // Walks from the newest line and stops once a batch is chosen; lines with an empty batch are
    // never picked.
    for (auto it = ofDevice.crbegin(); it != ofDevice.crend() && batch.isEmpty(); ++it) {
        const SwitchLogEntry &e = **it;
        if (e.source != SwitchSource::Panel && e.source != SwitchSource::Undo && !e.batch.isEmpty()
            && !undone.contains(e.batch))
            batch = e.batch;
    }
    if (batch.isEmpty())
        return std::nullopt;
    UndoAction action;
    action.batch = batch;
    action.deviceKey = deviceKey;
    // Changes keep the lines' log order, one per line of the batch.
    for (const SwitchLogEntry *e : std::as_const(ofDevice)) {
        if (e->batch == batch)
            action.changes.append({ e->output, e->previousInput, e->newInput });
    }
    return action;
}

} // namespace qk
