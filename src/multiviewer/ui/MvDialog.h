#pragma once

// The multiviewer editor (frmMV): the operator lays out the four windows of one multiviewer in
// a scaled preview and a panel of exact values, chooses each window's input and the audio
// source, and uploads. Opened modally; the caller stops its poll meanwhile, because the editor
// owns the link: it reads on its own 100 ms timer (TimerPOLL) and uploads with MvApply.
//
// Every edit goes through the multiviewer model and is written into the device state at once;
// only MvApply (the button, or auto-apply) brings it to the device. Leaving with changes that
// were not uploaded asks first and then puts the group back as it was read.

#include "multiviewer/MvApply.h"
#include "multiviewer/MvArrowRepeat.h"
#include "multiviewer/MvChangeMask.h"
#include "multiviewer/MvModel.h"
#include "multiviewer/MvReadSequencer.h"

#include <QDialog>
#include <QList>
#include <QTimer>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qk {

class DeviceSession;
class DialogService;
class MvPreview;

class MvDialog : public QDialog
{
    Q_OBJECT

public:
    // multiviewer, window: what to preselect, 0 when none is meant; a multiviewer given locks
    // the editor to it.
    MvDialog(DeviceSession &session, DialogService &dialogs, int multiviewer, int window,
        QWidget *parent = nullptr);
    ~MvDialog() override;

    // Fills the lists and starts the first read. The caller applies the language first.
    void load();

    // One tick of each timer (the timers call them; tests may too).
    void readTick();
    void applyTick();
    void arrowTick();
    void redraw();
    // MvApply with the pending-change mark flashing meanwhile.
    void apply();
    void startRead();

    int currentMv() const { return CurrentMv; }
    int currentWindow() const { return CurrentWindow; }
    int firstOutput() const { return MvModel::FirstOutputOf(CurrentMv); }
    const MvChangeMask &changes() const { return m_mask; }
    MvReadSequencer &reader() { return m_reader; }
    MvPreview *preview() const { return m_preview; }
    QTimer &readTimer() { return TimerPOLL; }

public slots:
    void done(int result) override;

private:
    void build();
    void buildWindowPanel();
    void buildLayoutPanel();
    void addArrowRow(QWidget *parent, int top, int left, const QString &labelName, const QString &labelText,
        int boxIndex, int down, int up);
    template<typename F> void handle(F &&handler);
    // An edit of the current window through the model: f changes it and returns its mark.
    void editWindow(const std::function<int(MvWindow &)> &f, bool step);
    void mark(int bits);
    void selectWindow(int w);
    void selectMv(int index);
    void enableToggled(bool on);
    void readEnabled();
    void readCompleted();
    void showStatus();
    void arrowPressed(int index);
    void arrowStep();
    void windowDragged(int w, const MvWindow &view, int mark);
    // The number boxes show the window's values.
    void showValues(const MvWindow &v);

    DeviceSession &m_session;
    DialogService &m_dialogs;
    MvReadSequencer m_reader;
    MvApply m_apply;
    MvChangeMask m_mask;
    MvArrowRepeat m_repeat;
    MvCanvas m_canvas;
    MvModel::GroupFields m_lastRead;
    bool m_haveRead = false;
    int CurrentMv = 1;
    int CurrentWindow = 1;
    bool m_locked = false;
    bool m_busy = false;
    bool m_closing = false;
    QString m_previewCaption;

    QTimer TimerPOLL;
    QTimer Timer_APPLY;
    QTimer Timer_FLASH;
    QTimer TimerREDRAW;
    QTimer Timer_AR;

    QFrame *FrameSELMV = nullptr;
    std::array<QRadioButton *, 4> selMV {};
    std::array<QLabel *, 4> labON {};
    QCheckBox *selON = nullptr;
    QFrame *FrameMVR = nullptr;
    std::array<QWidget *, 4> FrameWINDOW {};
    std::array<QCheckBox *, 4> chkWIN_SHOW {};
    std::array<QComboBox *, 4> lstINPUT {};
    std::array<QToolButton *, 4> cmdWIN_SEL {};
    QCheckBox *chkSHOW_HIDDEN = nullptr;
    QCheckBox *chkAUTO_APPLY = nullptr;
    QComboBox *lstAUDIO = nullptr;
    QPushButton *cmdAPPLY = nullptr;
    QLabel *imgAPPLY = nullptr;
    QPushButton *cmdREAD = nullptr;
    QPushButton *cmdOK = nullptr;
    QLabel *labINFO = nullptr;
    QFrame *FrameMV = nullptr;
    QLabel *labPREVIEW = nullptr;
    MvPreview *m_preview = nullptr;
    QLineEdit *txtWIN = nullptr;
    QFrame *FrameSIZEPOS = nullptr;
    QLineEdit *txtLAYER_N = nullptr;
    QCheckBox *chkCROP = nullptr;
    QFrame *FrameCROP = nullptr;
    std::array<QLineEdit *, 8> txtNUM_ENTRY {};
    std::array<QToolButton *, 16> cmdAR {};
};

} // namespace qk
