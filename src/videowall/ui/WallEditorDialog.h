#pragma once

// The video wall editor (frmVW): the operator picks a wall slot, creates a wall of a chosen
// size, gives every cell an output, sets the wall's input, each cell's rotation and the bezel
// compensation, deletes walls and uploads the whole arrangement. Opened modally by the settings
// dialog, which stops its own read meanwhile: the editor owns the link and reads the walls on
// its 100 ms timer (TimerPOLL), which also sends an upload command by command.
//
// The editor edits its own copy (WallEditModel); only an upload reaches the device, and only
// what the device reports afterwards reaches the device state and from there the device file.
// While an upload is being sent every control and closing are disabled: the upload goes out
// from a snapshot taken when it started.

#include "videowall/WallEditModel.h"
#include "videowall/WallReadSequencer.h"
#include "videowall/WallUpload.h"
#include "videowall/WallUploadRunner.h"

#include <QDialog>
#include <QList>
#include <QTimer>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qk {

class DeviceSession;
class DialogService;
class WallPoolView;

class WallEditorDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPollInterval = WallReadSequencer::kTickMs; // TimerPOLL
    static constexpr int kArrowInterval = 100; // Timer_AR
    static constexpr int kFlashInterval = 200; // Timer_FLASH
    static constexpr int kRedrawDelay = 1000; // TimerREDRAW
    static constexpr int kMaxSlotsShown = 4;
    static constexpr int kInputRouteWait = 50;

    WallEditorDialog(DeviceSession &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~WallEditorDialog() override;

    // Copies the walls, fills the lists and starts the read. The caller applies the language
    // first and shows the dialog.
    void load();

    // One tick of TimerPOLL (the timer calls it; tests may too).
    void pollTick();
    void selectSlot(int slot);
    void selectCell(int k);
    // The pending-change mark's and "Загрузить видеостены"'s action.
    void upload();
    void startRead();
    // Writes the editor's walls to path in the device file's wall keys; false when it cannot.
    bool exportWalls(const QString &path);
    // Takes the walls of path as the editor's walls (a pending change); false when it cannot
    // read the file.
    bool importWalls(const QString &path);
    // The export and import buttons: ask for the file, confirm replacing one, and say when the
    // file cannot be written or read.
    void exportToFile();
    void importFromFile();

    WallEditModel &model() { return m_model; }
    WallReadSequencer &reader() { return m_reader; }
    WallUploadRunner &runner() { return m_runner; }
    WallPoolView *pool() const { return m_pool; }
    bool uploading() const { return m_runner.running(); }

public slots:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSlots();
    void buildCreateFrame();
    void buildWallFrame();
    void buildQuadFrame();
    void buildButtons();

    template<typename F> void handle(F &&handler);

    void resetDialog();
    void fillOutputLists();
    void sizeChosen(bool rowsChanged);
    void firstOutputChosen();
    void showProposal(int first);
    void create();
    void deleteWall();
    void drawCells();
    void outputChosen(int position);
    void assignOutput(int cell, int output);
    void inputChosen(int position);
    void rotationChosen(int position);
    void arrowPressed(int index);
    void arrowReleased();
    void arrowTick();
    void arrowChange();
    void bezelTyped(int index);
    void showBezels();
    void showPending();
    void readStarted();
    void readCompleted();
    void uploadFinished();
    void showStatus();
    void setInputsEnabled(bool enabled);

    int cols() const;
    int rows() const;
    bool deviceReady() const;
    QString outputCaption(int o) const;

    DeviceSession &m_session;
    DialogService &m_dialogs;
    WallEditModel m_model;
    WallReadSequencer m_reader;
    WallUploadRunner m_runner;
    WallUploadPlan m_lastUpload;
    bool m_checkUpload = false;
    QString m_lastFile; // the file exported to or imported from last; the file dialogs start there
    QString m_refusal; // the walls the device did not take, shown after the read's status

    QTimer m_pollTimer; // TimerPOLL
    QTimer m_arrowTimer; // Timer_AR
    QTimer m_flashTimer; // Timer_FLASH
    QTimer m_redrawTimer; // TimerREDRAW

    bool m_busy = false;
    bool m_closing = false;
    int m_cell = 0;
    int m_arrow = -1;
    int m_arrowTicks = 0;
    bool m_arrowModifier = false;
    bool m_arrowBig = false;
    QList<int> m_proposal;

    QList<QRadioButton *> m_selVW;
    QList<QLabel *> m_labON;
    QList<QToolButton *> m_imgColour;
    WallPoolView *m_pool = nullptr;
    QFrame *m_frameCreate = nullptr;
    QComboBox *m_lstCols = nullptr;
    QComboBox *m_lstRows = nullptr;
    QLabel *m_labOutput1 = nullptr;
    QComboBox *m_lstOutput1 = nullptr;
    QLabel *m_labOutputs = nullptr;
    QPushButton *m_cmdCreate = nullptr;
    QFrame *m_frameVW = nullptr;
    QPushButton *m_cmdKill = nullptr;
    QComboBox *m_lstInput = nullptr;
    QFrame *m_frameQuad = nullptr;
    QComboBox *m_lstOutput = nullptr;
    QLabel *m_labOutputBusy = nullptr;
    QComboBox *m_lstRot = nullptr;
    QList<QLineEdit *> m_txtBezel; // txtNUM_ENTRY_(0..3): right, bottom, top, left
    QList<QToolButton *> m_cmdAR;
    QListWidget *m_lstDrag = nullptr;
    QPushButton *m_cmdLoad = nullptr;
    QToolButton *m_imgApply = nullptr;
    QPushButton *m_cmdRead = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdExport = nullptr;
    QPushButton *m_cmdImport = nullptr;
    QLabel *m_labInfo = nullptr;
};

// Runs an action of a control unless another one, closing or an upload is under way: a
// wait inside an action runs events, and a click must not re-enter.
template<typename F> void WallEditorDialog::handle(F &&handler)
{
    if (m_busy || m_closing || m_runner.running())
        return;
    m_busy = true;
    handler();
    m_busy = false;
}

} // namespace qk
