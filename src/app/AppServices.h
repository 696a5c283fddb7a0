#pragma once

#include "session/DeviceSession.h"

namespace qk {

class DialogService;
class SerialPortList;
class ShellService;
class TransportFactory;
class WaitService;

// The platform facilities the application runs on: the Qt ones in the program,
// fakes (or a mix) in tests.
struct AppServices
{
    TransportFactory &transports;
    WaitService &wait;
    SerialPortList &serialPorts;
    DialogService &dialogs;
    ShellService &shell;

    LinkServices linkServices() const { return { transports, wait, serialPorts }; }
};

} // namespace qk
