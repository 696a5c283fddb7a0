#pragma once

// The device search as the main window and the settings dialog open it: frmSEARCH modally,
// with the IP dialog behind its "change IP" button. The caller stops its own use of the link
// first and takes it up again afterwards.

#include <functional>
#include <memory>

class QString;
class QWidget;

namespace qk {

class CredentialStore;
class DatagramSocket;
class DeviceSession;
class DialogService;
class LocalAddressSource;
struct ModuleCredentials;

// Where the search gets its socket, its local addresses and the module credentials; tests
// hand in fakes so that nothing leaves the test.
struct DeviceSearchServices
{
    std::function<std::unique_ptr<DatagramSocket>()> makeSocket;
    std::function<std::unique_ptr<LocalAddressSource>()> makeAddresses;
    // Asked only when a module is addressed: the secret store may take a moment to answer.
    std::function<std::unique_ptr<CredentialStore>()> makeCredentials;

    // Qt's UDP socket, the network interfaces and the desktop's secret store.
    static DeviceSearchServices system();
};

// Runs the search until it closes; true when a device was selected. matrixClearRequested is
// called at once when the selection changes (the crosspoint empties itself).
bool RunDeviceSearch(DeviceSession &session, DialogService &dialogs, const DeviceSearchServices &services,
    bool serviceMode, QWidget *parent, const std::function<void()> &matrixClearRequested);

// The IP dialog (frmIP_BROADCAST_SETUP) on the module with this MAC, modal until it closes; it
// asks the settings' discovery target through `socket`.
void RunIpSetup(DeviceSession &session, DialogService &dialogs, DatagramSocket &socket,
    LocalAddressSource &addresses, const ModuleCredentials &credentials, const QString &mac, QWidget *parent);

} // namespace qk
