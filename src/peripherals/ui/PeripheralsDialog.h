#pragma once

// The peripheral dialog (frmPERIF): closes and opens the device's relay contacts, shows their
// state as read back, and sends a line out of its serial ports. Opened modally from the
// settings dialog, whose settings read stands still meanwhile; the relays are read on this
// dialog's own 100 ms timer (TimerPOLL).

#include "peripherals/RelayReadSequencer.h"

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace qk {

class DeviceSession;

class PeripheralsDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 9120;

    // Builds the dialog with its built-in texts; load() lays it out for the selected model.
    PeripheralsDialog(DeviceSession &session, const QString &applicationFolder, QWidget *parent = nullptr);
    ~PeripheralsDialog() override;

    // Lays the groups out for the selected model, fills them and starts the relay read.
    void load();
    // One tick of TimerPOLL (the timer calls it; tests may too).
    void readTick();
    void switchRelay(bool closed);
    void send();

    RelayReadSequencer &reader() { return m_reader; }
    QTimer &readTimer() { return m_timer; }

public slots:
    void done(int result) override;

private:
    template<typename F> void handle(F &&handler);
    void showRelayState();
    void portChosen();
    void baudChosen();
    int selectedRelay() const;

    DeviceSession &m_session;
    const QString m_imagesFolder;
    RelayReadSequencer m_reader;
    QTimer m_timer;
    bool m_busy = false;
    bool m_closing = false;
    bool m_filling = false;

    QLabel *m_labInfo = nullptr;
    QLabel *m_imgPerif = nullptr;
    QPushButton *m_cmdRead = nullptr;
    QGroupBox *m_frameRelays = nullptr;
    QListWidget *m_lstRelays = nullptr;
    QPushButton *m_cmdRelayOn = nullptr;
    QPushButton *m_cmdRelayOff = nullptr;
    QLabel *m_labRelayState = nullptr;
    QLineEdit *m_txtRelayState = nullptr;
    QGroupBox *m_frameRs = nullptr;
    QComboBox *m_lstSelRs = nullptr;
    QLabel *m_labRs232485 = nullptr;
    QComboBox *m_lstBaud = nullptr;
    QLineEdit *m_tTransm = nullptr;
    QCheckBox *m_chkCr = nullptr;
    QCheckBox *m_chkLf = nullptr;
    QPushButton *m_cmdTransm = nullptr;
    QPlainTextEdit *m_txtTransm = nullptr;
    QPushButton *m_cmdOk = nullptr;
};

} // namespace qk
