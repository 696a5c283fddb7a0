/*
 * Registers one factory lambda per form name in the context's form registry, and each builds a
 * fresh window from the shared session, services and logs. The lambdas capture the context by
 * reference; the registry is one of the context's own members. MakeMainWindow assembles the
 * working main window with a crosspoint view that keeps its repaint timer and output menu.
 */
#include "app/AppForms.h"

#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "app/ShortInfoDialog.h"
#include "crosspoint/ui/CrosspointOutputMenu.h"
#include "crosspoint/ui/CrosspointView.h"
#include "discovery/ui/IpSetupDialog.h"
#include "discovery/ui/SearchDialog.h"
#include "edid/ui/EdidDialog.h"
#include "multiviewer/ui/MvDialog.h"
#include "operator/ui/SwitchLogWindow.h"
#include "peripherals/ui/PeripheralsDialog.h"
#include "platform/QtDatagramSocket.h"
#include "presets/ui/NamesDialog.h"
#include "presets/ui/PresetsDialog.h"
#include "settings/ui/SettingsDialog.h"
#include "settings/ui/UserResolutionDialog.h"
#include "videowall/ui/WallEditorDialog.h"

using namespace Qt::StringLiterals;

namespace qk {

void RegisterAppForms(AppContext &app)
{
    app.forms.registerForm(u"frmMAIN_MDI"_s, [&app] {
        // The crosspoint is a window of its own for the language files, but its output
        // menu belongs to the main window.
        auto window = std::make_unique<MainWindow>(app);
        // The output menu is created with the main window as its last argument, and this factory
        // keeps no other pointer to it.
        new CrosspointOutputMenu(
            app.session.state, app.crosspointContext, app.session.messages, window.get());
        return window;
    });
    app.forms.registerForm(u"frmCROSSPOINT"_s, [&app] {
        auto view = std::make_unique<CrosspointView>(app.session.state, app.crosspointContext,
            app.session.messages, app.session.commands, app.services.dialogs);
        // A view made by this factory does not repaint on its timer.
        view->setRepaintTimerRunning(false);
        // The view's own output menu is removed, so the menu is registered only once, under
        // frmMAIN_MDI, where the main-window factory creates it.
        delete view->outputMenu(); // listed with the main window
        return view;
    });
    app.forms.registerForm(
        u"frmEDID"_s, [&app] { return std::make_unique<EdidDialog>(app.session, app.services.dialogs); });
    app.forms.registerForm(u"frmSHORT"_s, [] { return std::make_unique<ShortInfoDialog>(); });
    app.forms.registerForm(u"frmSETTINGS"_s, [&app] {
        return std::make_unique<SettingsDialog>(app.session, app.services.dialogs, app.applicationFolder);
    });
    app.forms.registerForm(u"frmUSERRESO"_s, [] { return std::make_unique<UserResolutionDialog>(); });
    app.forms.registerForm(
        u"frmMV"_s, [&app] { return std::make_unique<MvDialog>(app.session, app.services.dialogs, 0, 0); });
    app.forms.registerForm(
        u"frmVW"_s, [&app] { return std::make_unique<WallEditorDialog>(app.session, app.services.dialogs); });
    // The sockets live as long as the dialog; they stay unbound until a search starts.
    app.forms.registerForm(u"frmSEARCH"_s, [&app] {
        // The dialog receives the socket and address source by reference, so something must keep
        // them alive after this lambda returns.
        auto socket = std::make_shared<QtDatagramSocket>();
        auto addresses = std::make_shared<QtLocalAddressSource>();
        auto dialog
            = std::make_unique<SearchDialog>(app.session, app.services.dialogs, *socket, *addresses, false);
        // The empty lambda holds copies of both shared pointers. The connection keeps that functor
        // until the dialog is destroyed, and then both objects are freed.
        QObject::connect(dialog.get(), &QObject::destroyed, [socket, addresses] {});
        return dialog;
    });
    app.forms.registerForm(u"frmIP_BROADCAST_SETUP"_s, [&app] {
        auto socket = std::make_shared<QtDatagramSocket>();
        auto addresses = std::make_shared<QtLocalAddressSource>();
        auto dialog = std::make_unique<IpSetupDialog>(
            app.session.catalogue, app.session.messages, app.services.dialogs, *socket, *addresses);
        // The same lifetime arrangement as frmSEARCH: the captured pointers outlive the factory
        // and are released with the dialog.
        QObject::connect(dialog.get(), &QObject::destroyed, [socket, addresses] {});
        return dialog;
    });
    app.forms.registerForm(u"frmPERIF"_s,
        [&app] { return std::make_unique<PeripheralsDialog>(app.session, app.applicationFolder); });
    app.forms.registerForm(u"frmPRESETSETUP"_s,
        [&app] { return std::make_unique<PresetsDialog>(app.session, app.services.dialogs); });
    app.forms.registerForm(u"frmCHANGE_NAMES"_s,
        [&app] { return std::make_unique<NamesDialog>(app.session, app.services.dialogs); });
    app.forms.registerForm(u"frmSWITCH_LOG"_s, [&app] {
        return std::make_unique<SwitchLogWindow>(app.switchLog, app.session.registry, app.session.messages);
    });
}

// Unlike the frmMAIN_MDI factory, this view keeps its repaint timer running and its own output
// menu. It is handed to the window as a raw new pointer.
std::unique_ptr<MainWindow> MakeMainWindow(AppContext &app)
{
    auto window = std::make_unique<MainWindow>(app);
    window->setCrosspoint(new CrosspointView(app.session.state, app.crosspointContext, app.session.messages,
        app.session.commands, app.services.dialogs));
    return window;
}

} // namespace qk
