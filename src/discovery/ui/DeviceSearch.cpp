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
    return { [] { return std::make_unique<QtDatagramSocket>(); },
        [] { return std::make_unique<QtLocalAddressSource>(); }, [] { return MakeCredentialStore(); } };
}

bool RunDeviceSearch(DeviceSession &session, DialogService &dialogs, const DeviceSearchServices &services,
    bool serviceMode, QWidget *parent, const std::function<void()> &matrixClearRequested)
{
    const std::unique_ptr<DatagramSocket> socket = services.makeSocket();
    const std::unique_ptr<LocalAddressSource> addresses = services.makeAddresses();
    std::unique_ptr<CredentialStore> credentials;
    SearchDialog dialog(session, dialogs, *socket, *addresses, serviceMode, parent);
    if (matrixClearRequested)
        QObject::connect(&dialog, &SearchDialog::matrixClearRequested, &dialog, matrixClearRequested);
    dialog.askPin
        = [&dialog] { return QInputDialog::getText(&dialog, u"PIN"_s, u"PIN"_s, QLineEdit::Password); };
    dialog.openIpSetup = [&](const QString &mac) {
        IpSetupDialog ip(session.catalogue, session.messages, dialogs, *socket, *addresses, &dialog);
        const Settings &s = session.settings;
        ip.setEndpoint(
            { QHostAddress(s.DiscoveryTarget), quint16(s.DiscoveryPort), quint16(s.DiscoveryLocalPort) });
        if (!credentials)
            credentials = services.makeCredentials();
        ip.setCredentials(CurrentCredentials(*credentials));
        ApplyLanguageToForm(session.language, &ip);
        ip.open(mac);
        ip.exec();
    };
    ApplyLanguageToForm(session.language, &dialog);
    dialog.load();
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qk
