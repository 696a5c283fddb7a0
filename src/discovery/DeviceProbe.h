#pragma once

#include "config/DeviceRecord.h"
#include "i18n/Msg.h"

#include <QString>

namespace qk {

class CommandSender;
struct DeviceState;
struct ModelCatalogue;

// The probe of one device over the main link (a serial port, or a LAN device's TCP port):
// its factory name, version, internal name and IP, into the pending record. Driven by tick()
// (50 ms); every request has a time-out of kTimeoutTicks.
class DeviceProbe
{
public:
    static constexpr int kTickMs = 50;
    static constexpr int kTimeoutTicks = 50;
    static constexpr int kTimeoutStep = 1000;

    DeviceProbe(DeviceState &state, CommandSender &sender, const ModelCatalogue &catalogue);

    // Starts at step 1; false while a probe runs. linkKind and comPort: the link in use, for
    // the key a serial device gets ("003" for port 3).
    bool start(const QString &linkKind, int comPort);
    void tick();
    void stop() { SearchStep = 0; }

    int step() const { return SearchStep; }
    bool busy() const { return SearchStep != 0; }
    // The device read: Typ 0 when the probe failed or the model is not supported.
    const DeviceRecord &pending() const { return PendingDevice; }
    // The status line: Reading, SettingsRead, ModelNotSupported or NoConnection.
    Msg message() const { return m_message; }

private:
    DeviceState &m_state;
    CommandSender &m_sender;
    const ModelCatalogue &m_catalogue;
    DeviceRecord PendingDevice;
    int SearchStep = 0;
    int m_timeout = 0;
    bool m_inTick = false;
    QString m_linkKind;
    int m_comPort = 0;
    Msg m_message = Msg(0);
};

} // namespace qk
