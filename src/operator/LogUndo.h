#pragma once

#include "operator/SwitchLog.h"
#include "operator/UndoHistory.h"

#include <QList>
#include <QString>

#include <optional>

namespace qk {

// The newest action on a device that the log shows was sent by the program or the client and
// not undone yet (an undo line names the batch it reverts in "undoes"). Front-panel lines and
// undo lines are never undone themselves.
std::optional<UndoAction> LastUndoableAction(const QList<SwitchLogEntry> &lines, const QString &deviceKey);

} // namespace qk
