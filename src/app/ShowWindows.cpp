/*
 * A table, built once on first use, names each window that --show can picture and says how to
 * reach it. Each row gives a function that opens the window from the main window, the buttons
 * clicked afterwards, the object name of the window to picture and, where needed, a button whose
 * enabling shows that the window's read has finished. Most rows open the settings dialog and then
 * reach their own window by a click. FindShowWindow and ShowWindowNames walk the rows in order.
 */
#include "app/ShowWindows.h"

#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "discovery/CredentialStore.h"
#include "discovery/ui/DeviceSearch.h"
#include "platform/DatagramSocket.h"
#include "platform/LocalAddressSource.h"

using namespace Qt::StringLiterals;

namespace qk {

namespace {

void openSettings(MainWindow &window, AppContext &)
{
    window.openSettings();
}

void openSearch(MainWindow &window, AppContext &)
{
    window.openSearch();
}

// The IP dialog on the selected device, as the search's "change IP" button opens it for a
// device found; the main poll hands over the link meanwhile.
void openIpSetup(MainWindow &window, AppContext &app)
{
    // With no device selected, nothing opens and the poll is left running.
    const DeviceRecord *record = app.session.registry.selectedRecord();
    if (!record)
        return;
    const DeviceSearchServices services = DeviceSearchServices::system();
    // The socket, address source and credential store are owned here and destroyed on return,
    // after the dialog has closed.
    const std::unique_ptr<DatagramSocket> socket = services.makeSocket();
    const std::unique_ptr<LocalAddressSource> addresses = services.makeAddresses();
    const std::unique_ptr<CredentialStore> credentials = services.makeCredentials();
    // The main poll gives up the link before the dialog runs and takes it back once RunIpSetup
    // returns.
    window.SetMainPollRunning(false);
    RunIpSetup(app.session, app.services.dialogs, *socket, *addresses, CurrentCredentials(*credentials),
        record->MAC, &window);
    window.SetMainPollRunning(true);
}

} // namespace

const QList<ShowWindow> &ShowWindows()
{
    // A function-local static is built once, so the row pointers that FindShowWindow returns stay
    // valid for the rest of the program.
    static const QList<ShowWindow> windows = {
        { u"main"_s, {}, {}, u"frmMAIN_MDI"_s },
        { u"settings:interface"_s, openSettings, { u"cmdGO_GUI"_s }, u"frmSETTINGS"_s },
        { u"settings:connection"_s, openSettings, { u"cmdGO_INIT"_s }, u"frmSETTINGS"_s },
        { u"settings:common"_s, openSettings, { u"cmdGO_COMMON"_s }, u"frmSETTINGS"_s },
        { u"settings:inputs"_s, openSettings, { u"cmdGO_IN"_s }, u"frmSETTINGS"_s },
        { u"settings:outputs"_s, openSettings, { u"cmdGO_OUT"_s }, u"frmSETTINGS"_s },
        { u"multiviewer"_s, [](MainWindow &w, AppContext &) { w.openMultiviewerEditor(1, 1); }, {},
            u"frmMV"_s, u"cmdREAD"_s },
        { u"videowall"_s, openSettings, { u"cmdVW"_s }, u"frmVW"_s, u"cmdREAD"_s },
        { u"edid"_s, openSettings, { u"cmdEDID"_s }, u"frmEDID"_s },
        // One scan, so the picture shows a device found (the settings' discovery target).
        { u"search"_s, openSearch, { u"cmdFIND"_s }, u"frmSEARCH"_s, u"cmdFIND"_s },
        { u"ip"_s, openIpSetup, {}, u"frmIP_BROADCAST_SETUP"_s },
        { u"peripherals"_s, openSettings, { u"cmdPERIF"_s }, u"frmPERIF"_s, u"cmdREAD"_s },
        { u"presets"_s, [](MainWindow &w, AppContext &) { w.openPresets(); }, {}, u"frmPRESETSETUP"_s },
        { u"names"_s, [](MainWindow &w, AppContext &) { w.openNames(); }, {}, u"frmCHANGE_NAMES"_s },
        { u"about"_s, [](MainWindow &w, AppContext &) { w.showAbout(); }, {}, u"frmABOUT"_s },
        { u"switching-log"_s, [](MainWindow &w, AppContext &) { w.openSwitchLog(); }, {},
            u"frmSWITCH_LOG"_s },
    };
    return windows;
}

const ShowWindow *FindShowWindow(const QString &name)
{
    // Returns the first row whose name matches exactly.
    for (const ShowWindow &w : ShowWindows()) {
        if (w.name == name)
            return &w;
    }
    return nullptr;
}

QStringList ShowWindowNames()
{
    QStringList names;
    for (const ShowWindow &w : ShowWindows())
        names << w.name;
    return names;
}

} // namespace qk
