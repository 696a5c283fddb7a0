#pragma once

// The device search dialog (frmSEARCH): finds devices on the local network (UDP discovery) or
// on one serial port (a probe with commands), tells new, known and moved devices apart, reads a
// new LAN device's data, forgets a known device, opens the IP dialog and selects a device.
// The main window stops its poll while the dialog owns the link. The search and the probe are
// step machines on the dialog's 50 ms timer; a busy flag keeps a click or a tick from coming
// back in, and scanning and closing are disabled while one runs.

#include "discovery/DeviceProbe.h"
#include "discovery/FoundDevices.h"
#include "discovery/LanSearch.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qk {

class DeviceSession;
class DialogService;

class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTickMs = DeviceProbe::kTickMs; // Timer_POLL

    SearchDialog(DeviceSession &session, DialogService &dialogs, DatagramSocket &socket,
        LocalAddressSource &addresses, bool serviceMode, QWidget *parent = nullptr);

    // Fills the serial ports and the options; the caller applies the language first.
    void load();
    void scan();
    // One tick of Timer_POLL (the timer calls it; tests may too).
    void tick();
    void showDetails(int index);
    void readData();
    void forget();
    void select();
    // Adds a device by hand from "ADDRESS[:PORT]": its module is asked for its MAC, then the
    // device is read over TCP like a found one.
    void addByAddress(const QString &text);
    void serviceGate();
    void sortBy(int column); // 0 address, 1 model, 2 name

    // Opens the IP dialog for a MAC; the application's opens it modally and scans again.
    std::function<void(const QString &mac)> openIpSetup;
    // Asks for the service PIN; empty when cancelled.
    std::function<QString()> askPin;

    const FoundDevices &found() const { return m_found; }
    bool busy() const { return m_phase != Phase::Idle; }
    QTimer &timer() { return m_timer; }

signals:
    // A device was selected: the crosspoint empties itself at once.
    void matrixClearRequested();

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Phase { Idle, Lan, Serial, ReadData, ByHand };

    void comChosen();
    void lanChosen();
    void startProbe(Phase phase);
    void probeEnded();
    void scanEnded();
    void byHandFound();
    void fillList();
    void hideDetails();
    void setBusy(bool on);

    DeviceSession &m_session;
    DialogService &m_dialogs;
    LanSearch m_search;
    DeviceProbe m_probe;
    FoundDevices m_found;
    QTimer m_timer;
    Phase m_phase = Phase::Idle;
    bool m_oddTick = false;
    bool m_inHandler = false;
    const bool m_serviceMode;
    bool m_pinAccepted = false;
    int SelectedFound = 0;
    QString m_linkKind = QStringLiteral("tcp");
    int m_comPort = 1;
    bool m_scannedSerial = false;
    int m_byHandPort = 0; // the port typed with an address added by hand; 0: the model's

    QRadioButton *m_selLan = nullptr;
    QRadioButton *m_selCom = nullptr;
    QComboBox *m_lstComPort = nullptr;
    QPushButton *m_cmdFind = nullptr;
    QLabel *m_labFind = nullptr;
    QListWidget *m_lstFound = nullptr;
    QPlainTextEdit *m_txtInfo = nullptr;
    QLabel *m_labNew = nullptr;
    QLabel *m_labKnown = nullptr;
    QLabel *m_labKnownChanged = nullptr;
    QPushButton *m_cmdReadData = nullptr;
    QPushButton *m_cmdChangeIp = nullptr;
    QToolButton *m_cmdKill = nullptr;
    QPushButton *m_cmdOk = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QComboBox *m_lstSort = nullptr;
    QLineEdit *m_txtAddress = nullptr;
    QPushButton *m_cmdAdd = nullptr;
};

} // namespace qk
