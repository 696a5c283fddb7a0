#pragma once

// The device pages of the settings dialog: common (page_GO_COMMON), inputs (page_GO_IN) and
// outputs (page_GO_OUT). Each page fills itself when a device is chosen, shows the values of
// the settings read step by step, and sends its actions through the device pages' core.
//
// Option lists show labels only: an entry's key (the device's codes) is its item data. An
// apply button is enabled only while its list is enabled and has a selection.

#include "settings/DevicePages.h"
#include "settings/SettingsReadSequencer.h"

#include <QObject>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace qk {

class DeviceSession;
class DialogService;

// What the pages need of the dialog.
struct DevicePageContext
{
    DeviceSession &session;
    DialogService &dialogs;
    SettingsReadSequencer &reader;
    // The dialog's SuppressEvents: set while the dialog sets controls itself.
    const bool &suppressEvents;
    // StartSettingsRead, after pauseTicks ticks of 100 ms (0: at once).
    std::function<void(int pauseTicks)> startRead;
    // Writes the selected device's file (a failed write is reported).
    std::function<void()> saveSelectedDevice;
    // Runs an action unless another handler of the dialog is running or the dialog is closing:
    // sending lets events run, and a click or a read tick meanwhile must not come back in.
    std::function<void(const std::function<void()> &)> guard;
};

// One setting row: a drop-down of the model's choices, its apply button, the value read.
struct OptionRow
{
    QComboBox *list = nullptr;
    QPushButton *apply = nullptr;
    QLineEdit *text = nullptr;

    void setEnabled(bool enabled);
    void updateApply();
    QString selectedKey() const;
    // ShowReplyInControls: the entry holding the code is selected, the text shows the code,
    // list and button are enabled.
    void showReply(const QString &code);
};

class CommonPage : public QObject
{
    Q_OBJECT

public:
    CommonPage(QWidget *page, DevicePageContext context);

    void fill();
    // The reserve the device reported (BackupOn, BindOn, BindPorts, BackupPort).
    void showReserve();

private:
    void stepAnswered(SettingsReadSequencer::Step step);
    void modeChosen();
    void applyReserve();
    void restart();
    void factoryReset();

    DevicePageContext m_context;
    QPlainTextEdit *m_txtVersion = nullptr;
    QPushButton *m_cmdCommSetup = nullptr;
    QCheckBox *m_chkIr = nullptr;
    QCheckBox *m_chkPanelLock = nullptr;
    OptionRow m_reserve;
    QComboBox *m_lstReserveIn = nullptr;
    QListWidget *m_lstReservePairs = nullptr;
};

class InputsPage : public QObject
{
    Q_OBJECT

public:
    InputsPage(QWidget *page, DevicePageContext context);

    void fill();

private:
    void stepAnswered(SettingsReadSequencer::Step step);
    void inputSelected(int row);
    void nameEdited(const QString &text);
    void nameLeft();
    void applyAudio();

    DevicePageContext m_context;
    QListWidget *m_lstInputs = nullptr;
    QLineEdit *m_txtInput = nullptr;
    QLabel *m_txtInInfo = nullptr;
    QLabel *m_labAudio = nullptr;
    OptionRow m_audio;
    QString m_nameBefore;
};

class OutputsPage : public QObject
{
    Q_OBJECT

public:
    // Opens frmUSERRESO with the size; returns its result (0, 1 or 2) and the size chosen.
    using UserResolutionOpener = std::function<int(UserResolution &size)>;

    OutputsPage(QWidget *page, DevicePageContext context);

    void fill();
    void ShowUserResolution();
    void setUserResolutionOpener(UserResolutionOpener opener) { m_openUserReso = std::move(opener); }

private:
    void stepAnswered(SettingsReadSequencer::Step step);
    void outputSelected(int row);
    void nameEdited(const QString &text);
    void nameLeft();
    void apply(OutputSetting setting);
    void changeUserResolution();

    DevicePageContext m_context;
    QListWidget *m_lstOutputs = nullptr;
    QLineEdit *m_txtOutName = nullptr;
    QLabel *m_txtUserReso = nullptr;
    QPushButton *m_cmdUserReso = nullptr;
    OptionRow m_resolution;
    OptionRow m_mode;
    OptionRow m_noSignal;
    OptionRow m_rotation;
    OptionRow m_test;
    int m_userResoPosition = -1;
    QString m_nameBefore;
    UserResolutionOpener m_openUserReso;
};

} // namespace qk
