#pragma once

// The EDID dialog (frmEDID): sets an input's EDID mode and, on models with a user EDID, reads
// the EDID of a display on an output, loads and saves EDID files and writes the EDID held to
// an input. Opened modally by the settings dialog, which stops its own timer meanwhile: this
// dialog owns the link and drives its transfers on its own 200 ms timer (Timer_POLL).
//
// Beside the hex view of the bytes it shows the full decoder's report; the short summary
// under them is the one the language files translate.

#include "edid/EdidData.h"
#include "edid/EdidTransfer.h"

#include <QDialog>
#include <QTimer>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qk {

class DeviceSession;
class DialogService;

class EdidDialog : public QDialog
{
    Q_OBJECT

public:
    // The file dialogs' filter.
    static const QString kFileFilter;

    // Builds the dialog with its built-in texts; nothing is read or sent until load().
    EdidDialog(DeviceSession &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~EdidDialog() override;

    // Shows the controls the model's user EDID support allows, selects the input and starts
    // reading its mode. The caller applies the language first and shows the dialog.
    void load();

    // One tick of Timer_POLL (the timer calls it; tests may too).
    void pollTick();

    EdidTransfer &transfer() { return m_transfer; }
    QTimer &pollTimer() { return m_timer; }
    const EdidBuffer &buffer() const { return m_buffer; }
    bool bufferValid() const { return m_valid; }

public slots:
    // Leaving while a write runs asks first: a cut write leaves part of an EDID in the input.
    void done(int result) override;

private:
    void build();
    void inputChosen(int index);
    void applyMode();
    void readFromOutput();
    void loadFile();
    void saveFile();
    void writeToInput();

    void showMode(int input);
    void showBuffer();
    void clearBuffer();
    void refreshControls();
    void showStatus();
    int chosenInput() const;

    DeviceSession &m_session;
    DialogService &m_dialogs;
    EdidTransfer m_transfer;
    QTimer m_timer;

    EdidBuffer m_buffer {};
    bool m_valid = false;
    bool m_incomplete = false; // read from an output with parts missing
    bool m_modeRead = false;
    bool SuppressEvents = false;
    bool m_closing = false;
    int m_shownInput = 1; // the input whose item lstINPUT shows

    QLabel *m_labInput = nullptr;
    QComboBox *m_lstInput = nullptr;
    QComboBox *m_lstEdid = nullptr;
    QPushButton *m_cmdEdid = nullptr;
    QLineEdit *m_txtEdid = nullptr;
    QFrame *m_frameUserEdid = nullptr;
    QPushButton *m_cmdRead = nullptr;
    QPushButton *m_cmdLoad = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QPushButton *m_cmdLoadToInput = nullptr;
    QPlainTextEdit *m_txtBody = nullptr;
    QPlainTextEdit *m_txtDecoded = nullptr;
    QLabel *m_labInfo = nullptr;
    QLineEdit *m_txtFile = nullptr;
    QLineEdit *m_txtState = nullptr;
    QPushButton *m_cmdOk = nullptr;
};

} // namespace qk
