#pragma once

// The crosspoint matrix window (frmCROSSPOINT): one custom-painted widget that
// shows the routing of the device and switches it. The main window puts it in
// a scroll area; it grows beyond its given size when the device needs room.
//
// It never asks the device anything: it draws DeviceState's display cells when
// ChangeCount says they changed, and sends commands through DeviceCommands.

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "crosspoint/CrosspointLayout.h"
#include "crosspoint/RepaintScheduler.h"
#include "crosspoint/ui/CrosspointOutputMenu.h"
#include "crosspoint/ui/CrosspointPainter.h"

class QCheckBox;
class QToolButton;

namespace qk {

struct DeviceState;
class CrosspointContext;
class DeviceCommands;
class DialogService;
class Messages;
class RoutingGate;
struct GateResult;

class CrosspointView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRepaintInterval = 100; // ms

    CrosspointView(DeviceState &state, const CrosspointContext &context, const Messages &messages,
        DeviceCommands &commands, DialogService &dialogs, QWidget *parent = nullptr);
    ~CrosspointView() override;

    // RebuildMatrix: lays the matrix out again from the device state (or, with
    // hideOnly, empties it). Does nothing while a rebuild runs.
    void RebuildMatrix(bool hideOnly = false);
    // One tick of the repaint timer; the timer calls it every 100 ms.
    void tick();
    // ClearMatrixRequest: another device was chosen; the matrix empties on the next tick.
    void requestClearMatrix() { m_clearRequest = true; }
    bool clearMatrixRequested() const { return m_clearRequest; }
    // RepaintCountdown := 5: rebuild about half a second from now.
    void scheduleRebuild() { m_scheduler.schedule(); }
    bool layoutBusy() const { return m_layoutBusy; }
    void setRepaintTimerRunning(bool running);

    const CrosspointLayout &layout() const { return m_layout; }
    // The output menu belongs to the main window (its items are that window's menu
    // items for the language files); until it is given an owner the view holds it.
    CrosspointOutputMenu *outputMenu() const { return m_outputMenu; }
    void setOutputMenuOwner(QWidget *owner);
    QCheckBox *mv4Box() const { return m_mv4Box; } // chkIN4_FROM_MV
    QToolButton *rereadButton() const { return m_reread; } // cmdREREAD

    // Opens the output menu of output o at a global position (as a right click on
    // its row does). Returns false when o is not an output of the device.
    bool openOutputMenu(int o, const QPoint &globalPos);

    // With a gate every switch goes through it (locks, log, undo) and outputs can be locked from
    // the output menu; without one the view sends through DeviceCommands alone.
    void setRoutingGate(RoutingGate *gate);
    // Take mode: clicks, header clicks and the output menu's inputs stage routes in the gate
    // instead of sending them; Enter asks for the take and Esc for the cancel.
    void setTakeMode(bool on);
    bool takeMode() const { return m_takeMode; }
    // The decorations the next paint adds: the staged cells and the locked rows.
    CrosspointDecorations decorations() const;

    // The keyboard focus cell (indices into layout().columns / rows).
    int focusColumn() const { return m_focusColumn; }
    int focusRow() const { return m_focusRow; }
    // The tooltip shown at a point of the view (empty where there is none).
    QString tooltipAt(const QPoint &pos) const;
    // Logical-pixel rectangle of a cell, for hosts and tests.
    QRect cellRect(int column, int row) const;

signals:
    // A multiviewer row's marker was double-clicked and the operator may edit
    // layouts: open the multiviewer editor on this multiviewer and window (1..4),
    // with the main poll stopped, then call RebuildMatrix().
    void multiviewerEditorRequested(int multiviewer, int window);
    // Every key the window sees, before its controls do (function keys recall presets).
    void keyPreview(int key, Qt::KeyboardModifiers modifiers);
    // A switch went through the gate, or locked outputs were left out of it or of the stage.
    void routed(const qk::GateResult &result);
    // Routes were staged or unstaged.
    void stageChanged();
    void takeRequested();
    void cancelTakeRequested();
    // An output was locked or unlocked from the output menu; false: the device file was not written.
    void lockChanged(int output, bool locked, bool saved);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void press(const CrosspointHit &hit, Qt::MouseButton button, const QPoint &globalPos);
    void cellPressed(int column, int row, Qt::MouseButton button, const QPoint &globalPos);
    void headerClicked(int column);
    void showBoxClicked(int row);
    void markerDoubleClicked(int row);
    void mv4BoxClicked(bool checked);
    void rereadPressed(Qt::KeyboardModifiers modifiers);
    void inputChosen(int index);
    void flagChosen(CrosspointOutputMenu::Flag flag);
    void lockChosen(bool locked);
    // Stages input to the outputs a click on output acts on (a whole wall); true when any was staged.
    void stage(int input, const QList<int> &outputs);
    void markClicked(int input, int output);
    bool mv4FeedOn() const;

    void moveFocusCell(int dColumn, int dRow, bool absolute = false);
    void ensureFocusCellVisible();
    void updateFocusCell();
    int captionHeight(const QString &text, int width);
    // Schedules the paint of what a rebuild changed: the cells whose pictures differ when
    // nothing else did, else the whole view.
    void updateChangedCells(const CrosspointLayout &previous);
    QRect hitRect(const CrosspointHit &hit) const;
    // The held header or show box in the current layout; Nothing when none is held or it is gone.
    CrosspointHit heldTarget() const;

    DeviceState &m_state;
    const CrosspointContext &m_context;
    const Messages &m_messages;
    DeviceCommands &m_commands;
    DialogService &m_dialogs;
    RoutingGate *m_gate = nullptr;
    bool m_takeMode = false;

    CrosspointLayout m_layout;
    CrosspointPainter m_painter;
    RepaintScheduler m_scheduler;
    QTimer m_timer;
    bool m_layoutBusy = false; // LayoutBusy
    bool m_clearRequest = false; // ClearMatrixRequest
    QHash<QString, int> m_captionHeights; // by width and text

    QCheckBox *m_mv4Box = nullptr;
    QToolButton *m_reread = nullptr;
    QCheckBox *m_showBoxTexts = nullptr; // carries the show boxes' tooltip (chkSHOW_OUT)
    QPointer<CrosspointOutputMenu> m_outputMenu;

    // What the held button went down on: a header by its input, a show box by its output, so
    // that a rebuild while the button is held cannot leave stale indices behind.
    CrosspointHit::Kind m_pressedKind = CrosspointHit::Nothing;
    int m_pressedTarget = 0;
    bool m_pressedInside = false;
    CrosspointHit m_lastCellPress; // a double click on the same cell switches once
    int m_focusColumn = 0;
    int m_focusRow = 0;
    bool m_focusFrame = false; // drawn after keyboard use, hidden after a mouse press
};

} // namespace qk
