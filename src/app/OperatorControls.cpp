/*
 * Connects the button bar, the crosspoint view and two menu items to the one routing gate held in
 * the application context, so take, cancel, undo and preset recall all work on the same stage and
 * history. Nearly every path ends in refresh(), which rebuilds the take buttons from the staged
 * count, checks the take-mode item and enables undo from the gate's history for the current device
 * key. GateResult carries what was skipped, not taken or refused; report() and undo() turn those
 * output lists into one status-bar line that stays 15 seconds. Until setCrosspoint and
 * setMenuItems are called, the view and items stay null and refresh() skips them.
 */
#include "app/OperatorControls.h"

#include "app/AppContext.h"
#include "app/ButtonBar.h"
#include "crosspoint/ui/CrosspointView.h"
#include "i18n/Msg.h"
#include "operator/RoutingGate.h"
#include "platform/DialogService.h"

#include <QAction>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

// How long a status message stays.
constexpr int kMessageMs = 15000;

// Joins the numbers with ", ": {3, 7, 12} gives "3, 7, 12", and an empty list gives an empty
// string.
QString numbers(const QList<int> &list)
{
    QStringList items;
    for (const int n : list)
        items.append(QString::number(n));
    return items.join(u", "_s);
}

} // namespace

// Parented to the window, so the window deletes it; the context and the bar are held by reference
// and must outlive it.
OperatorControls::OperatorControls(AppContext &app, QMainWindow &window, ButtonBar &bar)
    : QObject(&window)
    , m_app(app)
    , m_window(window)
    , m_bar(bar)
{
    // The bar's toggle and buttons reach the same slots as the menu item and the crosspoint's own
    // requests, so every route to take mode goes through setTakeMode, take and cancelTake.
    connect(&bar, &ButtonBar::takeModeToggled, this, &OperatorControls::setTakeMode);
    connect(&bar, &ButtonBar::takeRequested, this, &OperatorControls::take);
    connect(&bar, &ButtonBar::cancelTakeRequested, this, &OperatorControls::cancelTake);
    // Front-panel changes are logged by the watcher, outside any action of the operator.
    connect(&app.routingWatcher, &RoutingWatcher::logFailed, this, [this](const QString &error) {
        showMessage(m_app.session.messages.text(Msg::SwitchLogNotWritten, error));
    });
    // Keeps the undo item's state right after a recall's read and any switch.
    connect(&app.session.sequencer, &StateReadSequencer::fullReadCompleted, this, [this] {
        // The gate is told of the read before refresh(), so the undo item's state is worked out
        // after the gate has seen it.
        m_app.routingGate.routingRead();
        refresh();
    });
}

// The view must not be null: it gets the shared gate and the stored take mode before its signals
// are connected, and refresh() then brings the bar into line.
void OperatorControls::setCrosspoint(CrosspointView *view)
{
    m_view = view;
    view->setRoutingGate(&m_app.routingGate);
    view->setTakeMode(m_app.session.settings.TakeMode != 0);
    connect(view, &CrosspointView::routed, this, &OperatorControls::report);
    connect(view, &CrosspointView::stageChanged, this, &OperatorControls::refresh);
    connect(view, &CrosspointView::takeRequested, this, &OperatorControls::take);
    connect(view, &CrosspointView::cancelTakeRequested, this, &OperatorControls::cancelTake);
    // Only the third argument, whether the device file was saved, is used; a failed save is
    // reported with the path built from the settings path and the selected record's MAC, and
    // nothing is said when no device is selected.
    connect(view, &CrosspointView::lockChanged, this, [this](int, bool, bool saved) {
        const DeviceRecord *record = m_app.session.registry.selectedRecord();
        if (!saved && record)
            showMessage(m_app.session.messages.text(
                Msg::DeviceFileNotSaved, DeviceFilePath(m_app.session.settingsPath, record->MAC)));
    });
    refresh();
}

void OperatorControls::setMenuItems(QAction *takeMode, QAction *undo)
{
    m_takeModeItem = takeMode;
    m_undoItem = undo;
    // Made checkable before toggled is connected, since an unchecked action never emits toggled.
    takeMode->setCheckable(true);
    connect(takeMode, &QAction::toggled, this, &OperatorControls::setTakeMode);
    connect(undo, &QAction::triggered, this, &OperatorControls::undo);
    refresh();
}

void OperatorControls::setTakeMode(bool on)
{
    // Stored as 1 or 0. Turning it off empties the stage, so staged routes are dropped rather than
    // sent; turning it on keeps whatever is staged.
    m_app.session.settings.TakeMode = on ? 1 : 0;
    if (!on)
        m_app.routingGate.stage().clear();
    if (m_view)
        m_view->setTakeMode(on);
    refresh();
}

void OperatorControls::take()
{
    RoutingGate &gate = m_app.routingGate;
    // Outside take mode or with nothing staged, nothing happens: no refresh, no repaint and no
    // message.
    if (m_app.session.settings.TakeMode == 0 || gate.stage().isEmpty())
        return;
    const GateResult result = gate.take();
    refresh();
    // Repaints the view so that routes no longer staged lose their marks.
    if (m_view)
        m_view->update();
    report(result);
}

void OperatorControls::cancelTake()
{
    m_app.routingGate.stage().clear();
    refresh();
    if (m_view)
        m_view->update();
}

void OperatorControls::undo()
{
    const GateResult result = m_app.routingGate.undo();
    const Messages &messages = m_app.session.messages;
    // Nothing and Refused only show a message, and Busy stays silent. Sent lists the undone
    // outputs, so changes on outputs 2 and 5 give "2, 5", then report() adds anything skipped or
    // not logged. Every case reaches refresh().
    switch (result.outcome) {
    case GateResult::Outcome::Nothing:
        showMessage(messages.text(Msg::NothingToUndo));
        break;
    case GateResult::Outcome::Refused:
        showMessage(messages.text(Msg::UndoRefused, numbers(result.refused)));
        break;
    case GateResult::Outcome::Busy:
        break;
    case GateResult::Outcome::Sent: {
        QList<int> outputs;
        for (const RouteChange &c : result.changes)
            outputs.append(c.output);
        showMessage(messages.text(Msg::SwitchUndone, numbers(outputs)));
        report(result);
        break;
    }
    }
    refresh();
}

bool OperatorControls::recallPreset(int n)
{
    RoutingGate &gate = m_app.routingGate;
    // A preset is checked against the locks only as a whole. Cancel returns false and leaves the
    // gate untouched; OK, or a device with no locked outputs, hands the recall to the gate. True
    // means only that it was handed over.
    const QList<int> locked = gate.locks().locked();
    if (!locked.isEmpty()) {
        // The device applies a preset whole and cannot tell which outputs it changes.
        const Messages &messages = m_app.session.messages;
        const DialogService::Answer answer = m_app.services.dialogs.message(
            messages.text(Msg::ConfirmPresetOverLocks, QString::number(n), numbers(locked)),
            messages.text(Msg::LockedOutputsTitle), DialogService::Buttons::OkCancel,
            DialogService::Icon::Exclamation);
        if (answer == DialogService::Answer::Cancel)
            return false;
    }
    gate.recallPreset(n);
    return true;
}

void OperatorControls::refresh()
{
    const bool on = m_app.session.settings.TakeMode != 0;
    // The count goes into both captions, so three staged routes give TakeStaged and CancelStaged
    // with "3".
    const int staged = m_app.routingGate.stage().count();
    const Messages &messages = m_app.session.messages;
    m_bar.showTakeMode(on, staged, messages.text(Msg::TakeStaged, QString::number(staged)),
        messages.text(Msg::CancelStaged, QString::number(staged)));
    if (m_takeModeItem) {
        // Blocks toggled while the check is set; otherwise a change here would run setTakeMode
        // again, and turning off would empty the stage a second time.
        const QSignalBlocker quiet(m_takeModeItem);
        m_takeModeItem->setChecked(on);
    }
    if (m_undoItem)
        m_undoItem->setEnabled(m_app.routingGate.history().canUndo(m_app.routingGate.deviceKey()));
}

void OperatorControls::report(const GateResult &result)
{
    const Messages &messages = m_app.session.messages;
    QStringList parts;
    // notTaken is keyed by output, so its keys are listed. The parts are joined with "; ". When
    // nothing was skipped, nothing was refused and no log error is set, no message is shown and
    // the previous status line stays.
    if (!result.skipped.isEmpty())
        parts << messages.text(Msg::LockedOutputsSkipped, numbers(result.skipped));
    if (!result.notTaken.isEmpty())
        parts << messages.text(Msg::RoutesNotTaken, numbers(result.notTaken.keys()));
    // The log error is read from the gate, not from the result.
    if (!m_app.routingGate.logError().isEmpty())
        parts << messages.text(Msg::SwitchLogNotWritten, m_app.routingGate.logError());
    if (!parts.isEmpty())
        showMessage(parts.join(u"; "_s));
    refresh();
}

void OperatorControls::showMessage(const QString &text)
{
    m_lastMessage = text;
    // QMainWindow::statusBar() creates the bar on its first call. The text is also kept in
    // m_lastMessage for lastMessage().
    m_window.statusBar()->showMessage(text, kMessageMs);
}

} // namespace qk
