#pragma once

// The IP parameter dialog (frmIP_BROADCAST_SETUP): reads and changes the network settings of
// one device's Ethernet module, addressed by its MAC, even when its address lies outside the
// computer's subnet. The IpSetup step machine does the exchange on the dialog's 100 ms timer;
// nothing in the dialog waits.

#include "discovery/IpSetup.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qk {

class DialogService;
class Messages;
struct ModelCatalogue;

class IpSetupDialog : public QDialog
{
    Q_OBJECT

public:
    IpSetupDialog(const ModelCatalogue &catalogue, const Messages &messages, DialogService &dialogs,
        DatagramSocket &socket, LocalAddressSource &addresses, QWidget *parent = nullptr);

    void setEndpoint(const DiscoveryEndpoint &endpoint) { m_setup.setEndpoint(endpoint); }
    void setCredentials(const ModuleCredentials &credentials) { m_setup.setCredentials(credentials); }
    // Shows the MAC and starts the first read; the caller applies the language first.
    void open(const QString &mac);
    // A read from the first step (cmdREREAD).
    void startRead();
    // One tick of Timer_POLL (the timer calls it; tests may too).
    void tick();
    // The write (cmdOK): checks, asks for confirmation and starts it.
    void write();

    IpSetup &setup() { return m_setup; }
    QTimer &timer() { return m_timer; }

public slots:
    void done(int result) override;

private:
    void showParameters();
    void optionChosen();
    void setEditable(bool on);
    void showState();

    const Messages &m_messages;
    DialogService &m_dialogs;
    IpSetup m_setup;
    QTimer m_timer;
    QString DeviceMac;
    IpSetup::State m_shown = IpSetup::State::Idle;
    bool SuppressEvents = false;

    QLineEdit *m_txtMac = nullptr;
    QRadioButton *m_selDhcp = nullptr;
    QRadioButton *m_selStatic = nullptr;
    QLineEdit *m_txtIp = nullptr;
    QLineEdit *m_txtMask = nullptr;
    QLineEdit *m_txtGate = nullptr;
    QLabel *m_labHostIp = nullptr;
    QLabel *m_labInfo = nullptr;
    QToolButton *m_cmdReread = nullptr;
    QPushButton *m_cmdOk = nullptr;
    QPushButton *m_cmdCancel = nullptr;
};

} // namespace qk
