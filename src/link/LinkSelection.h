#pragma once

#include <QString>

namespace qk {

// What SelectLinkParameters needs to know about the selected device and its model.
struct LinkSelection
{
    bool deviceSelected = false;
    QString storedConnection;    // the device's stored connection string
    QString defaultComBaud;      // the model's default serial speed
    QString defaultIpParameters; // the model's default network parameters ("tcp,ip,mask,gateway,port")
};

}  // namespace qk
