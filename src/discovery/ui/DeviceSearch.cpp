/*
 * Connects the search and IP dialogs to their services. RunDeviceSearch makes one socket and one
 * address source for the whole search, shares them with every IP setup opened from it, and makes
 * the credential store only when the first IP setup is opened. The lambdas set on SearchDialog
 * capture locals by reference; these stay valid because the modal exec() returns before the
 * function does.
 */
#include "discovery/ui/DeviceSearch.h"

#include "discovery/KeychainCredentialStore.h"
#include "discovery/ui/IpSetupDialog.h"
#include "discovery/ui/SearchDialog.h"
#include "i18n/ui/ApplyLanguageToForm.h"
#include "platform/QtDatagramSocket.h"
#include "session/DeviceSession.h"

#include <QHostAddress>
#include <QInputDialog>
#include <QLineEdit>

namespace qk {

using namespace Qt::StringLiterals;

DeviceSearchServices DeviceSearchServices::system()
{
    // Each factory builds a new object on every call; the credential factory defers to
    // MakeCredentialStore, which picks the secret store or the session store according to the
    // build.
    return { [] { return std::make_unique<QtDatagramSocket>(); },
        [] { return std::make_unique<QtLocalAddressSource>(); }, [] { return MakeCredentialStore(); } };
}

bool RunDeviceSearch(DeviceSession &session, DialogService &dialogs, const DeviceSearchServices &services,
    bool serviceMode, QWidget *parent, const std::function<void()> &matrixClearRequested)
{
    const std::unique_ptr<DatagramSocket> socket = services.makeSocket();
    const std::unique_ptr<LocalAddressSource> addresses = services.makeAddresses();
    std::unique_ptr<CredentialStore> credentials;
    // Declared after the socket and address source, the dialog is destroyed before those objects
    // it refers to.
    SearchDialog dialog(session, dialogs, *socket, *addresses, serviceMode, parent);
    if (matrixClearRequested)
        QObject::connect(&dialog, &SearchDialog::matrixClearRequested, &dialog, matrixClearRequested);
    dialog.askPin
        = [&dialog] { return QInputDialog::getText(&dialog, u"PIN"_s, u"PIN"_s, QLineEdit::Password); };
    dialog.openIpSetup = [&](const QString &mac) {
        // The store is made once and reused for any further IP setup opened during this search.
        if (!credentials)
            credentials = services.makeCredentials();
        // The IP setup reuses the search's socket and address source instead of opening its own.
        RunIpSetup(session, dialogs, *socket, *addresses, CurrentCredentials(*credentials), mac, &dialog);
    };
    ApplyLanguageToForm(session.language, &dialog);
    dialog.load();
    return dialog.exec() == QDialog::Accepted;
}

void RunIpSetup(DeviceSession &session, DialogService &dialogs, DatagramSocket &socket,
    LocalAddressSource &addresses, const ModuleCredentials &credentials, const QString &mac, QWidget *parent)
{
    IpSetupDialog ip(session.catalogue, session.messages, dialogs, socket, addresses, parent);
    const Settings &s = session.settings;
    // The endpoint is taken from the same settings the search uses, so the IP setup reaches the
    // module through the configured target and ports.
    ip.setEndpoint(
        { QHostAddress(s.DiscoveryTarget), quint16(s.DiscoveryPort), quint16(s.DiscoveryLocalPort) });
    ip.setCredentials(credentials);
    ApplyLanguageToForm(session.language, &ip);
    ip.open(mac);
    // The dialog's result is not used; what matters is that it runs modally until it closes.
    ip.exec();
}

} // namespace qk
