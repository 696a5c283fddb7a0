#pragma once

// The main window's side of take mode, output locks and undo: it keeps the button bar's take
// buttons, the crosspoint's take mode and the menu's check item in step with the setting and
// the stage, runs take, cancel and undo through the routing gate, and tells the operator in
// the status line what was left out or not taken.

#include <QList>
#include <QObject>

class QAction;
class QMainWindow;

namespace qk {

class AppContext;
class ButtonBar;
class CrosspointView;
struct GateResult;

class OperatorControls : public QObject
{
    Q_OBJECT

public:
    // The status line is the window's status bar, made when the first message is shown.
    OperatorControls(AppContext &app, QMainWindow &window, ButtonBar &bar);

    void setCrosspoint(CrosspointView *view);
    // mnuTAKE_MODE and mnuUNDO, kept in step.
    void setMenuItems(QAction *takeMode, QAction *undo);

    // Turns take mode on or off, stores it in the settings and drops what was staged.
    void setTakeMode(bool on);
    void take();
    void cancelTake();
    void undo();
    // Recalls preset n through the gate; asks first when the device has locked outputs. False
    // when the operator kept it from going out.
    bool recallPreset(int n);
    // The buttons' captions and states from the stage (after a language change too).
    void refresh();

    // What the operator was last told in the status line.
    QString lastMessage() const { return m_lastMessage; }

private:
    void report(const GateResult &result);
    void showMessage(const QString &text);

    AppContext &m_app;
    QMainWindow &m_window;
    ButtonBar &m_bar;
    CrosspointView *m_view = nullptr;
    QAction *m_takeModeItem = nullptr;
    QAction *m_undoItem = nullptr;
    QString m_lastMessage;
};

} // namespace qk
