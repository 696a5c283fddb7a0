#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

namespace qk {

struct DeviceState;

// The device state as the client prints it: sizes, routing, input and output states, video
// walls, multiviewers and the device's names.
class StateReport
{
public:
    struct Identity
    {
        QString model; // model name of the catalogue
        QString factoryName; // as the device reported it
        QString deviceName; // the internal name the device reported
        QString connection; // the connection string used
    };

    // Lists are by number from 1: element k of an array is output (or input) k + 1.
    static QJsonObject toJson(const DeviceState &state, const Identity &identity);
    static QString toText(const DeviceState &state, const Identity &identity);
    // The routing alone, one "OUTo INi" line per output ("-" for none).
    static QString routingText(const DeviceState &state);
    // Every value the client watches, by a readable name ("OUT3 input" -> "IN2"); two facts
    // that differ show what changed.
    static QMap<QString, QString> facts(const DeviceState &state);
};

} // namespace qk
