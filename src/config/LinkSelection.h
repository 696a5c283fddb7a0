#pragma once

#include "config/DeviceModel.h"

#include <QString>

namespace qk {

// What SelectLinkParameters needs to know about the selected device and its model.
struct LinkSelection
{
    bool deviceSelected = false;
    QString storedConnection; // the device's stored connection string
    QString defaultComBaud; // the model's default serial speed
    QString defaultIpParameters; // the model's default network parameters ("tcp,ip,mask,gateway,port")

    // The selected device with its stored connection string and its model.
    static LinkSelection of(const QString &storedConnection, const DeviceModel &model)
    {
        return { true, storedConnection, model.combauds.value(0), model.defaultipparameters };
    }
};

} // namespace qk
