#pragma once

#include "settings/SettingsValues.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace qk {

struct DeviceModel;

// What the client's settings command read: the device-wide values of the last read and the
// input and output values of every read, each input and output once.
struct SettingsReport
{
    QString model;
    QString version;
    QString serial;
    QList<SettingsReadValues> inputs;
    QList<SettingsReadValues> outputs;
    InputReserve reserve;
    bool infrared = false;
    bool panelLock = false;

    // Values are the device's own codes; the text adds the catalogue's labels in language.
    QJsonObject toJson() const;
    QString toText(const DeviceModel &model, const QString &language) const;
    // The line of one input or output in toText.
    static QString inputText(const SettingsReadValues &v, const DeviceModel &model, const QString &language);
    static QString outputText(const SettingsReadValues &v, const DeviceModel &model, const QString &language);
};

} // namespace qk
