#pragma once

// The settings dialog (frmSETTINGS): the administrator chooses the device and how it is
// reached, sets the interface and the end user's permissions, and sees the device's settings
// read. Opened modally by the main window, which stops its poll meanwhile: the dialog owns the
// link and reads the device's settings on its own 100 ms timer (Timer_POLL).
//
// Pages: interface, connection, the device's common, input and output pages (DevicePageWidgets);
// a firmware page that no button reaches. "Видеостены..." opens the wall editor, "Мультивьюеры..."
// the multiviewer editor, "Периферия..." the peripheral dialog; the EDID button opens the EDID
// dialog once a settings read has come through.

#include "discovery/ui/DeviceSearch.h"
#include "settings/SettingsReadSequencer.h"

#include <QDialog>
#include <QList>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qk {

class CommonPage;
class DeviceSession;
class DialogService;
class InputsPage;
class OutputsPage;
struct Settings;

class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kReadInterval = SettingsReadSequencer::kTickMs; // ms, Timer_POLL

    // Builds the dialog with its built-in texts; nothing is read or sent until load().
    // applicationFolder: where the images folder with the model pictures lies.
    SettingsDialog(DeviceSession &session, DialogService &dialogs, const QString &applicationFolder,
        QWidget *parent = nullptr);
    ~SettingsDialog() override;

    // The load: fills every page from the selected device (the first known one when none is),
    // shows the interface page and starts the settings read. The caller applies the language
    // first and shows the dialog.
    void load();

    void ShowPage(QWidget *page);
    void FillDeviceList();
    void ShowConnection();
    // StartSettingsRead: the device's settings read from its first step, after a countdown of
    // pauseTicks (1 s) when waitFirst (the page's controls stay disabled meanwhile).
    void StartSettingsRead(bool waitFirst, int pauseTicks = SettingsReadSequencer::kPauseTicks);
    // One tick of Timer_POLL (the timer calls it; tests may too).
    void readTick();
    // The firmware page, as its hidden button on the common page would show it.
    void showFirmwarePage();
    // The multiviewer editor (cmdMV): the settings read pauses while the editor owns the link
    // and starts again afterwards.
    void openMultiviewerEditor();
    // cmdSEARCH reaches the device search only once it has its services; the settings read
    // pauses while the search owns the link, and the device list follows what it selected.
    void setDeviceSearch(DeviceSearchServices services, bool serviceMode);
    void openDeviceSearch();

    SettingsReadSequencer &reader() { return m_reader; }
    QTimer &readTimer() { return m_timer; }

signals:
    // Another device was chosen: the crosspoint empties itself at once.
    void matrixClearRequested();

public slots:
    // Every way of closing (the button, Esc, the close box, the language's apply button)
    // closes as done; the settings read stops first.
    void done(int result) override;

private:
    struct UserFlag
    {
        QCheckBox *box;
        int Settings::*setting;
    };

    void buildFrame();
    void buildInterfacePage();
    void buildConnectionPage();
    void buildDevicePages();
    void buildFirmwarePage();
    QWidget *makePage(const QString &name, const QString &title);

    // Runs a handler unless another one is running or the dialog is closing: a handler that
    // opens the link lets events run, and a click or a tick meanwhile must not come back in.
    template<typename F> void handle(F &&handler);

    void DeviceChosen(int position);
    void fillInterfacePage();
    void showModelInfo();
    void kindChosen(int position);
    void comPortChosen(int position);
    void baudChosen(int position);
    void comDefaults();
    void applyNetwork();
    void networkDefaults();
    void languageChosen(int position);
    void userFlagClicked(const UserFlag &flag);
    void firmwareMain();
    void firmwareUpload();
    // Opens the wall editor modally, then stores the walls it read in the device's file.
    void openWallEditor();
    void openPeripherals();
    // cmdCHANGE_NAMES: the names editor; kept names are written to the device's file.
    void openNames();

    // Keeps the link's parameters as the device's stored connection.
    void storeConnection();
    // Writes the selected device's file; a failed write is reported.
    void saveSelectedDevice();
    void setPageControlsEnabled(bool enabled);
    void showReadState();
    void openLink();
    void setEdidButtonEnabled(bool enabled);
    void openEdidDialog();

    DeviceSession &m_session;
    DialogService &m_dialogs;
    const QString m_imagesFolder;
    SettingsReadSequencer m_reader;
    QTimer m_timer;
    DeviceSearchServices m_searchServices;
    bool m_searchServiceMode = false;
    QPushButton *m_cmdSearch = nullptr;

    bool SuppressEvents = false;
    bool m_busy = false;
    bool m_closing = false;
    bool m_loaded = false;

    // Frame.
    QList<QPushButton *> m_pageButtons; // cmdGO_GUI, cmdGO_INIT, cmdGO_COMMON, cmdGO_IN, cmdGO_OUT
    QList<QWidget *> m_pages; // page_GO_GUI ... page_GO_OUT, then page_GO_FW
    QList<QWidget *> m_dialogButtons; // cmdVW, ImageVW, cmdMV, ImageMV, cmdEDID, ImageEDID
    QPushButton *m_cmdEdid = nullptr;
    QToolButton *m_imgEdid = nullptr;
    QPushButton *m_cmdPerif = nullptr;
    QToolButton *m_imgPerif = nullptr;
    QFrame *m_stateStrip = nullptr;
    QLineEdit *m_txtState = nullptr;
    QToolButton *m_cmdReread = nullptr;
    QPushButton *m_cmdDone = nullptr;

    // Interface page.
    QComboBox *m_lstTongue = nullptr;
    QPushButton *m_cmdApplyTongue = nullptr;
    QList<UserFlag> m_userFlags;
    QCheckBox *m_chkUserAlterPresets = nullptr;
    QCheckBox *m_chkUserShowAudio = nullptr;

    // Connection page.
    QComboBox *m_lstModel = nullptr;
    QPlainTextEdit *m_txtInfo = nullptr;
    QLabel *m_imgInfo = nullptr;
    QComboBox *m_lstCommType = nullptr;
    QCheckBox *m_chkKeepAlive = nullptr;
    QFrame *m_frameCom = nullptr;
    QComboBox *m_lstComPort = nullptr;
    QComboBox *m_lstBaud = nullptr;
    QFrame *m_frameIp = nullptr;
    QLineEdit *m_txtIpAddr = nullptr;
    QLineEdit *m_txtIpPort = nullptr;
    QPushButton *m_cmdIpDefaults = nullptr;
    QLabel *m_labComInfo = nullptr;

    // Device pages.
    CommonPage *m_commonPage = nullptr;
    InputsPage *m_inputsPage = nullptr;
    OutputsPage *m_outputsPage = nullptr;

    // Firmware page.
    QFrame *m_frameFwMain = nullptr;
    QPushButton *m_cmdGoFwMain = nullptr;
    QComboBox *m_lstComPortFw = nullptr;
    QLineEdit *m_txtFwMainFile = nullptr;
    QFrame *m_frameProgress = nullptr;
};

// Runs an action of a control unless another one or closing is under way: a wait inside an
// action runs events, and a click must not re-enter.
template<typename F> void SettingsDialog::handle(F &&handler)
{
    if (m_busy || m_closing)
        return;
    m_busy = true;
    handler();
    m_busy = false;
}

} // namespace qk
