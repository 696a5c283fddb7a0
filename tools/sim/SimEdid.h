#pragma once

#include <QByteArray>
#include <QString>

namespace qk {

// EDID blocks of simulated displays: a valid 256-byte EDID (base block and
// one extension with basic audio), native mode 1920x1080p60.
class SimEdid
{
public:
    // `name` becomes the monitor name (at most 13 characters are kept),
    // `serial` the product serial number.
    static QByteArray displayEdid(const QString &name, int serial);
    // Sets the last byte of a 128-byte block so that the block sums to 0.
    static void fixChecksum(QByteArray &edid, int blockStart);
};

} // namespace qk
