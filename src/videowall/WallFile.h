#pragma once

#include "config/VideoWall.h"

#include <QList>
#include <QString>

namespace qk {

// The export format of walls: the wall keys of a device file, one wall after another
// ("VideoWall=" starts a wall), with its bezels. A free slot is written with id -1 and read
// back as free.
class WallFile
{
public:
    static QString toText(const QList<VideoWall> &walls);
    // The walls of text (1-based); keys are matched without regard to case, unknown lines are
    // skipped. Numbers are kept in 0..255, ids below 0 mean a free slot.
    static QList<VideoWall> fromText(const QString &text);
};

} // namespace qk
