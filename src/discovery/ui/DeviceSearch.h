#pragma once

// The device search as the main window and the settings dialog open it: frmSEARCH modally,
// with the IP dialog behind its "change IP" button. The caller stops its own use of the link
// first and takes it up again afterwards.

#include <functional>
#include <memory>

class QWidget;

namespace qk {

class CredentialStore;
class DatagramSocket;
class DeviceSession;
class DialogService;
class LocalAddressSource;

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

} // namespace qk
