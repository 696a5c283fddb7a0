#pragma once

#include "config/VideoWall.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

struct DeviceState;

// One command of an upload. A route step (routeInput > 0) goes through RouteInputToOutputs so
// that the device state forgets the outputs' freeze and mutes as for any switch.
struct WallUploadStep
{
    QString command;
    int routeInput = 0;
    QString routeOutputs;
    bool operator==(const WallUploadStep &) const = default;
};

// Everything an upload sends, computed once from a snapshot of the editor's walls and of the
// device state, so that nothing done while it is being sent changes what is sent.
struct WallUploadPlan
{
    QList<WallUploadStep> steps;
    QList<VideoWall> walls; // the snapshot (1-based), each wall's input as uploaded
    int cells = 0;
    int maxCols = 0;
    int maxRows = 0;
    // The command texts in order, route steps included (as the device sees them).
    QStringList commands() const;
};

// The upload of the whole wall arrangement: its check, its plan and the comparison of what the
// device reported afterwards with what was sent.
class WallUpload
{
public:
    // Every defined wall has an output for each of its cells, every output exists, carries no
    // multiviewer and serves one cell of one wall.
    static bool check(const QList<VideoWall> &walls, const DeviceState &state);
    // The commands of the upload, in order. Call check first.
    static WallUploadPlan plan(const QList<VideoWall> &walls, const DeviceState &state);
    // The slots of the plan whose walls the device does not report as uploaded (state as read
    // back after the upload).
    static QList<int> refusedSlots(const WallUploadPlan &plan, const DeviceState &state);
};

} // namespace qk
