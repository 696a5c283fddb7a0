#pragma once

// The button bar at the bottom of the main window (frameBUTTONS): the link area
// with its LED and text, the exchange line, the presets and the settings and
// about buttons. Places in twips as designed; the main window keeps the groups
// flush right when it is resized.

#include <QWidget>

#include "app/AppPictures.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qk {

class ButtonBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeightTwips = 980; // as designed (ButtonBarHeight)
    static constexpr int kExchangeLineTwips = 250; // height of labX

    explicit ButtonBar(QWidget *parent = nullptr);

    QWidget *linkArea() const { return m_frameComm; } // FrameCOMM
    QLabel *linkLed() const { return m_pictComm; } // pictCOMM
    QLabel *linkText() const { return m_txtComm; } // txtCOMM
    QLineEdit *exchangeLine() const { return m_labX; } // labX
    QWidget *presetsGroup() const { return m_framePresets; } // FramePRESETS
    QComboBox *presetList() const { return m_lstPresets; } // lstPRESETS
    QToolButton *presetsButton() const { return m_cmdPresets; } // cmdPRESETS
    QWidget *optionsGroup() const { return m_frameOptions; } // frameOPTIONS
    QToolButton *settingsButton() const { return m_cmdSettings; } // cmdSETTINGS
    QToolButton *aboutButton() const { return m_cmdAbout; } // cmdABOUT
    QLabel *diagnosticLabel() const { return m_diagnosticLabel; } // lab2
    QWidget *takeGroup() const { return m_frameTake; } // frameTAKE
    QToolButton *takeModeButton() const { return m_cmdTakeMode; } // cmdTAKE_MODE
    QToolButton *takeButton() const { return m_cmdTake; } // cmdTAKE
    QToolButton *cancelTakeButton() const { return m_cmdCancelTake; } // cmdCANCEL_TAKE

    // Take mode's buttons: the toggle checked or not; take and cancel shown in take mode with
    // their captions (which carry the number of staged outputs), enabled when one is staged.
    void showTakeMode(bool on, int staged, const QString &takeCaption, const QString &cancelCaption);

    // The link indicator: copies the LED picture and sets the text, which is also the LED's tooltip.
    void showLink(LedColour led, const QString &text);
    LedColour shownLed() const { return m_led; }
    // The hidden base picture of one LED (picLEDBlueBase ...).
    QLabel *ledBase(LedColour colour) const;

    // Shows or hides the exchange line; the bar is 250 twips lower without it.
    void setExchangeLineShown(bool shown);
    // Keeps the options group flush right, the presets group just left of it and the take group
    // left of that.
    void arrangeGroups();

signals:
    // A double click on the about button.
    void aboutRequested();
    void presetsEditRequested();
    void takeModeToggled(bool on);
    void takeRequested();
    void cancelTakeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawPictures();

    QWidget *m_frameComm = nullptr;
    QLabel *m_pictComm = nullptr;
    QLabel *m_txtComm = nullptr;
    QLineEdit *m_labX = nullptr;
    QWidget *m_framePresets = nullptr;
    QLabel *m_labPresets = nullptr;
    QComboBox *m_lstPresets = nullptr;
    QToolButton *m_cmdPresets = nullptr;
    QWidget *m_frameOptions = nullptr;
    QToolButton *m_cmdSettings = nullptr;
    QToolButton *m_cmdAbout = nullptr;
    QLabel *m_ledBases[kLedColourCount] = {};
    QLabel *m_diagnosticLabel = nullptr;
    QWidget *m_frameTake = nullptr;
    QToolButton *m_cmdTakeMode = nullptr;
    QToolButton *m_cmdTake = nullptr;
    QToolButton *m_cmdCancelTake = nullptr;
    LedColour m_led = LedColour::Off;
};

} // namespace qk
