#pragma once

#include <QJsonObject>
#include <QString>

namespace qk {

struct DeviceState;

// The walls the device reported, as quillon-cli walls prints them: number, size, the output of
// every cell, the input, the bezels, every cell's rotation and the name.
class WallsReport
{
public:
    static QString toText(const DeviceState &state);
    static QJsonObject toJson(const DeviceState &state);
};

} // namespace qk
