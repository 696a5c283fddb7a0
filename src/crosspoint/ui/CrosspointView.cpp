/*
 * Shows the crosspoint matrix as a widget and turns clicks and keys on it into routing. A
 * repeating timer passes the device state's change count and a clear request to a
 * RepaintScheduler, which decides when RebuildMatrix clears the layout or builds a new one with
 * CrosspointBuilder. Paint events give that layout, together with staged routes, locks, the held
 * header and the focus cell, to CrosspointPainter. Mouse and keyboard input is hit-tested against
 * the layout in twips. With a RoutingGate set, cell clicks go through the gate, or are staged in
 * take mode; without one, they go straight to DeviceCommands. Header and show-box clicks complete
 * only on a release over the same target, and choices from the output menu, the check box and the
 * read-again button come back through slots here.
 */
#include "crosspoint/ui/CrosspointView.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>

#include "base/Lists.h"
#include "base/TextNumbers.h"
#include "base/Units.h"
#include "crosspoint/CrosspointBuilder.h"
#include "crosspoint/CrosspointContext.h"
#include "i18n/Messages.h"
#include "i18n/ui/FormControls.h"
#include "link/DeviceCommands.h"
#include "link/DeviceState.h"
#include "operator/RoutingGate.h"
#include "platform/DialogService.h"

using namespace Qt::StringLiterals;

namespace qk {

using namespace crosspoint;

CrosspointView::CrosspointView(DeviceState &state, const CrosspointContext &context, const Messages &messages,
    DeviceCommands &commands, DialogService &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_context(context)
    , m_messages(messages)
    , m_commands(commands)
    , m_dialogs(dialogs)
{
    setObjectName(u"frmCROSSPOINT"_s);
    setFocusPolicy(Qt::StrongFocus);
    // paint fills every exposed pixel with the window colour first, so Qt need not clear the area
    // before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CrosspointPainter::colour(kWindowColour));
    setPalette(pal);
    // changeEvent keeps the painter's font in step with the widget's.
    m_painter.setFont(font());

    m_mv4Box = new QCheckBox(u"От мультивьюера 4"_s, this);
    m_mv4Box->setObjectName(u"chkIN4_FROM_MV"_s);
    m_mv4Box->setToolTip(u"На вход 4 заводится картинка от мультивьюера 4"_s);
    m_mv4Box->setAutoFillBackground(true);
    m_mv4Box->hide();
    connect(m_mv4Box, &QCheckBox::clicked, this, &CrosspointView::mv4BoxClicked);

    m_reread = new QToolButton(this);
    m_reread->setObjectName(u"cmdREREAD"_s);
    m_reread->setToolTip(u"Повторить считывание состояния прибора"_s);
    m_reread->setGeometry(twipsRectToPixels(CrosspointLayout::rereadRect()));
    const QSize iconSize = m_reread->size() - QSize(6, 4);
    m_reread->setIcon(QIcon(QPixmap::fromImage(CrosspointPainter::renderRereadIcon(iconSize))));
    m_reread->setIconSize(iconSize);
    m_reread->hide();

    // The painted show boxes are one control array; this hidden element holds their
    // texts, so a language file reaches them like any other control.
    m_showBoxTexts = new QCheckBox(this);
    m_showBoxTexts->setObjectName(u"chkSHOW_OUT"_s);
    m_showBoxTexts->setToolTip(u"Показывать это окно мультивьюера"_s);
    SetControlIndex(m_showBoxTexts, 0);
    m_showBoxTexts->hide();

    // Both children are filtered so that their arrow keys still move the matrix focus and the
    // read-again button's presses reach rereadPressed.
    for (QWidget *child : { static_cast<QWidget *>(m_mv4Box), static_cast<QWidget *>(m_reread) })
        child->installEventFilter(this);

    m_outputMenu = new CrosspointOutputMenu(state, context, messages, this);
    connect(m_outputMenu, &CrosspointOutputMenu::inputChosen, this, &CrosspointView::inputChosen);
    connect(m_outputMenu, &CrosspointOutputMenu::flagChosen, this, &CrosspointView::flagChosen);
    connect(m_outputMenu, &CrosspointOutputMenu::lockChosen, this, &CrosspointView::lockChosen);

    m_timer.setInterval(kRepaintInterval);
    connect(&m_timer, &QTimer::timeout, this, &CrosspointView::tick);
    m_timer.start();
    // The first layout follows as after a resize.
    m_scheduler.schedule();
}

CrosspointView::~CrosspointView() = default;

void CrosspointView::setRepaintTimerRunning(bool running)
{
    // While the timer is stopped, changes keep adding to the device state's change count and are
    // handled on the first tick after a restart.
    if (running)
        m_timer.start();
    else
        m_timer.stop();
}

void CrosspointView::setOutputMenuOwner(QWidget *owner)
{
    // Passing the menu's own window flags keeps it a popup after the parent changes.
    if (m_outputMenu && owner)
        m_outputMenu->setParent(owner, m_outputMenu->windowFlags());
}

void CrosspointView::tick()
{
    // Both arguments are taken by reference and reset by the scheduler; a clear is applied before
    // a rebuild, so a tick that asks for both empties the matrix and then builds it again.
    const RepaintScheduler::Tick t = m_scheduler.tick(m_clearRequest, m_state.ChangeCount);
    if (t.clear)
        RebuildMatrix(true);
    if (t.rebuild)
        RebuildMatrix(false);
}

int CrosspointView::captionHeight(const QString &text, int width)
{
    // Heights depend on the wrap width, so the key joins width and text, e.g. "1200|Output 3"; a
    // font change empties the cache.
    const QString key = QString::number(width) + u'|' + text;
    auto it = m_captionHeights.constFind(key);
    if (it != m_captionHeights.constEnd())
        return *it;
    const QFontMetrics fm(font());
    // A box 2^20 pixels tall leaves only the width to limit wrapping; the measured height goes
    // back to twips for the builder.
    const QRect bounds = fm.boundingRect(
        QRect(0, 0, TwipsToPixels(width), 1 << 20), Qt::AlignHCenter | Qt::TextWordWrap, text);
    const int height = PixelsToTwips(bounds.height());
    // Past 4096 entries the cache is dropped whole.
    if (m_captionHeights.size() > 4096)
        m_captionHeights.clear();
    m_captionHeights.insert(key, height);
    return height;
}

void CrosspointView::RebuildMatrix(bool hideOnly)
{
    // Guards against re-entry while a rebuild is running.
    if (m_layoutBusy)
        return;
    // A clear drops the layout and hides the child controls; paint then shows only the background.
    if (hideOnly) {
        m_reread->hide();
        m_mv4Box->hide();
        m_layout = CrosspointLayout();
        update();
        return;
    }
    // While this is set, resizeEvent schedules nothing, and clicks on the check box and show boxes
    // are ignored.
    m_layoutBusy = true;

    CrosspointBuilder builder(m_state, m_context, m_messages);
    builder.setTextHeight([this](const QString &text, int width) { return captionHeight(text, width); });
    // The old layout is kept so that updateChangedCells can repaint only what differs.
    CrosspointLayout previous
        = std::exchange(m_layout, builder.build(PixelsToTwips(width()), PixelsToTwips(height())));

    if (m_layout.mv4BoxShown) {
        m_mv4Box->setGeometry(twipsRectToPixels(m_layout.mv4BoxRect));
        m_mv4Box->setChecked(m_layout.mv4BoxChecked);
        m_mv4Box->show();
    } else {
        m_mv4Box->hide();
    }
    // The view never shrinks itself; it grows to what the layout used.
    const QSize needed(std::max(width(), twipsToPixelsCeil(m_layout.usedRight)),
        std::max(height(), twipsToPixelsCeil(m_layout.usedBottom)));
    // resize raises a resize event while m_layoutBusy is still set, so growing to fit does not
    // schedule another rebuild.
    if (needed != size())
        resize(needed);
    if (m_layout.rereadShown) {
        m_reread->show();
        // The keyboard goes to the read-again button unless the operator is using
        // the matrix itself or a control outside the view.
        const QWidget *focus = QApplication::focusWidget();
        if (!focus || (focus != this && isAncestorOf(focus)))
            m_reread->setFocus();
    } else {
        // Hidden only when it goes: hiding it with the focus in it would hand the focus to the
        // view and repaint all of it on every rebuild.
        m_reread->hide();
    }
    // The focus cell is pulled back into the new layout; with no columns or rows, both indices
    // become 0.
    m_focusColumn = std::clamp(m_focusColumn, 0, std::max(0, int(m_layout.columns.size()) - 1));
    m_focusRow = std::clamp(m_focusRow, 0, std::max(0, int(m_layout.rows.size()) - 1));
    // Cleared before the repaint, which needs no guard.
    m_layoutBusy = false;
    updateChangedCells(previous);
}

void CrosspointView::updateChangedCells(const CrosspointLayout &previous)
{
    // Any difference beyond the cell pictures repaints the whole view.
    if (!m_layout.sameExceptPictures(previous)) {
        update();
        return;
    }
    // A switch changes a few pictures; only their cells are painted again.
    for (int c = 0; c < m_layout.columns.size(); ++c) {
        for (int r = 0; r < m_layout.rows.size(); ++r) {
            if (m_layout.picture(c, r) != previous.picture(c, r))
                update(cellRect(c, r));
        }
    }
}

QRect CrosspointView::cellRect(int column, int row) const
{
    // Out-of-range cells give an empty rectangle, which callers can use or skip without a check.
    if (column < 0 || column >= m_layout.columns.size() || row < 0 || row >= m_layout.rows.size())
        return {};
    return twipsRectToPixels(m_layout.cellRect(column, row));
}

QRect CrosspointView::hitRect(const CrosspointHit &hit) const
{
    switch (hit.kind) {
    case CrosspointHit::Header:
        return twipsRectToPixels(m_layout.headerRect(hit.column));
    case CrosspointHit::Caption:
        // Row-based hit kinds index rows with at(), so hit.row must be a row of the current
        // layout.
        return twipsRectToPixels(m_layout.rows.at(hit.row).captionRect);
    case CrosspointHit::Background:
        return twipsRectToPixels(m_layout.backgroundRect(hit.row));
    case CrosspointHit::Marker:
        return twipsRectToPixels(m_layout.rows.at(hit.row).markerRect);
    case CrosspointHit::ShowBox:
        return twipsRectToPixels(m_layout.rows.at(hit.row).showBoxRect);
    case CrosspointHit::Cell:
        return cellRect(hit.column, hit.row);
    case CrosspointHit::Nothing:
        break;
    }
    return {};
}

CrosspointHit CrosspointView::heldTarget() const
{
    // The press stores the input or output number rather than a column or row index, so a held
    // target follows its column or row across a rebuild and becomes Nothing if the rebuild drops
    // it.
    if (m_pressedKind == CrosspointHit::Header) {
        const int column = m_layout.columnOfInput(m_pressedTarget);
        if (column >= 0)
            return { CrosspointHit::Header, column, -1 };
    } else if (m_pressedKind == CrosspointHit::ShowBox) {
        const int row = m_layout.rowOfOutput(m_pressedTarget);
        if (row >= 0 && m_layout.rows.at(row).showBox)
            return { CrosspointHit::ShowBox, -1, row };
    }
    return {};
}

// ---- painting ----

void CrosspointView::setRoutingGate(RoutingGate *gate)
{
    m_gate = gate;
    update();
}

void CrosspointView::setTakeMode(bool on)
{
    if (m_takeMode == on)
        return;
    m_takeMode = on;
    // Staged routes belong to take mode: leaving it drops them.
    if (!on && m_gate && !m_gate->stage().isEmpty()) {
        m_gate->stage().clear();
        emit stageChanged();
    }
    update();
}

CrosspointDecorations CrosspointView::decorations() const
{
    CrosspointDecorations d;
    if (!m_gate)
        return d;
    // The stage maps output to input; an entry whose input column or output row is not in the
    // layout is not drawn.
    const QMap<int, int> &staged = m_gate->stage().routes();
    for (auto it = staged.cbegin(); it != staged.cend(); ++it) {
        const int column = m_layout.columnOfInput(it.value());
        const int row = m_layout.rowOfOutput(it.key());
        if (column >= 0 && row >= 0)
            d.staged.append({ column, row, QString::number(it.value()) });
    }
    for (const int o : m_gate->locks().locked()) {
        const int row = m_layout.rowOfOutput(o);
        if (row >= 0)
            d.lockedRows.append(row);
    }
    return d;
}

void CrosspointView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    CrosspointDecorations d = decorations();
    // The held header is drawn sunken only while the pointer is still over it.
    if (m_pressedInside) {
        if (const CrosspointHit held = heldTarget(); held.kind == CrosspointHit::Header)
            d.pressedHeader = held.column;
    }
    // The focus frame appears only after keyboard use, and only while the view has focus.
    if (m_focusFrame && hasFocus() && !m_layout.isEmpty()) {
        d.focusColumn = m_focusColumn;
        d.focusRow = m_focusRow;
    }
    m_painter.paint(p, m_layout, event->rect(), d);
}

void CrosspointView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_painter.setFont(font());
        // Heights measured in the old font no longer hold.
        m_captionHeights.clear();
    }
    QWidget::changeEvent(event);
}

void CrosspointView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize waits for the scheduler's usual delay, so a drag that resizes the view repeatedly
    // rebuilds once it stops.
    if (!m_layoutBusy)
        m_scheduler.schedule();
}

QString CrosspointView::tooltipAt(const QPoint &pos) const
{
    // The hit test uses the twips of the pixel's centre, matching every other hit test in this
    // class.
    const CrosspointHit hit = m_layout.hitTest(pixelCentreTwips(pos.x()), pixelCentreTwips(pos.y()));
    switch (hit.kind) {
    case CrosspointHit::Header:
        return m_layout.columns.at(hit.column).tooltip;
    case CrosspointHit::Caption:
        return m_layout.rows.at(hit.row).tooltip;
    case CrosspointHit::Marker:
        return m_layout.rows.at(hit.row).markerTooltip;
    case CrosspointHit::ShowBox:
        // Show boxes are painted, so their tip comes from the hidden check box that holds their
        // texts.
        return m_showBoxTexts->toolTip();
    case CrosspointHit::Cell:
        return m_layout.cellTooltip(hit.column, hit.row);
    case CrosspointHit::Background:
    case CrosspointHit::Nothing:
        break;
    }
    return {};
}

bool CrosspointView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = tooltipAt(help->pos());
        // With no text, any shown tip is hidden and the event ignored; the event still counts as
        // handled below.
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            const CrosspointHit hit
                = m_layout.hitTest(pixelCentreTwips(help->pos().x()), pixelCentreTwips(help->pos().y()));
            // Passing the hit rectangle makes Qt hide the tip once the pointer leaves that item.
            QToolTip::showText(help->globalPos(), text, this, hitRect(hit));
        }
        return true;
    }
    return QWidget::event(event);
}

// ---- mouse ----

void CrosspointView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const CrosspointHit hit = m_layout.hitTest(pixelCentreTwips(pos.x()), pixelCentreTwips(pos.y()));
    // A mouse press stops showing the keyboard frame, and the old frame's cell is repainted
    // without it.
    if (m_focusFrame) {
        m_focusFrame = false;
        updateFocusCell();
    }
    press(hit, event->button(), event->globalPosition().toPoint());
}

void CrosspointView::press(const CrosspointHit &hit, Qt::MouseButton button, const QPoint &globalPos)
{
    // Each press starts with nothing held; only a left press on a header or show box sets the held
    // state again.
    m_pressedKind = CrosspointHit::Nothing;
    m_pressedInside = false;
    switch (hit.kind) {
    case CrosspointHit::Cell:
        // Remembered so that a double click's second press on the same cell does not switch twice.
        m_lastCellPress = hit;
        cellPressed(hit.column, hit.row, button, globalPos);
        break;
    case CrosspointHit::Header:
    case CrosspointHit::ShowBox:
        if (button == Qt::LeftButton) {
            m_pressedKind = hit.kind;
            m_pressedTarget = hit.kind == CrosspointHit::Header ? m_layout.columns.at(hit.column).input
                                                                : m_layout.rows.at(hit.row).output;
            m_pressedInside = true;
            update(hitRect(hit));
        }
        break;
    case CrosspointHit::Caption:
    case CrosspointHit::Background:
    case CrosspointHit::Marker:
        // On captions, backgrounds and markers, only the right button does anything: it opens the
        // output menu for that row.
        if (button == Qt::RightButton)
            openOutputMenu(m_layout.rows.at(hit.row).output, globalPos);
        break;
    case CrosspointHit::Nothing:
        break;
    }
}

void CrosspointView::mouseMoveEvent(QMouseEvent *event)
{
    const CrosspointHit held = heldTarget();
    if (held.kind == CrosspointHit::Nothing)
        return;
    // The held item is repainted only when the pointer crosses its edge, so it pops up as the
    // pointer leaves and sinks again on its return.
    const bool inside = hitRect(held).contains(event->position().toPoint());
    if (inside != m_pressedInside) {
        m_pressedInside = inside;
        update(hitRect(held));
    }
}

void CrosspointView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases of other buttons, or with nothing held, are ignored.
    if (event->button() != Qt::LeftButton || m_pressedKind == CrosspointHit::Nothing)
        return;
    const CrosspointHit held = heldTarget();
    m_pressedKind = CrosspointHit::Nothing;
    m_pressedInside = false;
    if (held.kind == CrosspointHit::Nothing)
        return; // the matrix was laid out again without it
    update(hitRect(held));
    const QPoint pos = event->position().toPoint();
    // Releasing anywhere but over the held item cancels the click.
    if (m_layout.hitTest(pixelCentreTwips(pos.x()), pixelCentreTwips(pos.y())) != held)
        return;
    if (held.kind == CrosspointHit::Header)
        headerClicked(held.column);
    else
        showBoxClicked(held.row);
}

void CrosspointView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const CrosspointHit hit = m_layout.hitTest(pixelCentreTwips(pos.x()), pixelCentreTwips(pos.y()));
    if (hit.kind == CrosspointHit::Marker && event->button() == Qt::LeftButton) {
        markerDoubleClicked(hit.row);
        return;
    }
    // The second press of a double click on the same cell does not switch again.
    if (hit.kind == CrosspointHit::Cell && hit == m_lastCellPress)
        return;
    // Qt delivers a double click in place of the second press, so every other double click is
    // handled as a press.
    press(hit, event->button(), event->globalPosition().toPoint());
}

void CrosspointView::contextMenuEvent(QContextMenuEvent *event)
{
    // Right clicks open the menu on the press; this is the keyboard's menu key.
    if (event->reason() != QContextMenuEvent::Keyboard || m_layout.isEmpty())
        return;
    // The menu opens at the lower-left corner of the focus cell.
    const QRect r = cellRect(m_focusColumn, m_focusRow);
    cellPressed(m_focusColumn, m_focusRow, Qt::RightButton, mapToGlobal(r.bottomLeft()));
}

// ---- actions ----

void CrosspointView::cellPressed(int column, int row, Qt::MouseButton button, const QPoint &globalPos)
{
    // The selection is stored in the device state first; RouteSelected below takes no arguments
    // and is called only after it is set.
    const int input = m_layout.columns.at(column).input;
    const int output = m_layout.rows.at(row).output;
    m_state.SelectedInput = input;
    m_state.SelectedOutput = output;
    m_focusColumn = column;
    m_focusRow = row;
    if (button == Qt::RightButton) {
        openOutputMenu(output, globalPos);
        return;
    }
    if (m_gate) {
        if (m_takeMode) {
            // In take mode a refused click is reported through routed with the locked outputs
            // listed as skipped, and nothing is staged.
            const QList<int> targets = m_gate->clickTargets(output);
            // A wall is staged whole or not at all, as it is switched.
            GateResult refused;
            refused.skipped = m_gate->locks().lockedAmong(targets);
            if (refused.skipped.isEmpty())
                stage(input, targets);
            else
                emit routed(refused);
            return;
        }
        // The clicked mark goes up only on unlocked outputs, before the gate routes.
        if (!m_gate->locks().isLocked(output))
            markClicked(input, output);
        const GateResult result = m_gate->routeSelected(input, output);
        emit routed(result);
        return;
    }
    // The tick goes up before the wait: a reply that comes during it is drawn at once, and a
    // tick set afterwards would hide that switch until the next rebuild.
    markClicked(input, output);
    m_commands.RouteSelected();
    // The wait let events run: the layout may be a new one by now.
}

void CrosspointView::stage(int input, const QList<int> &outputs)
{
    GateResult refused;
    bool staged = false;
    for (const int o : outputs) {
        // A refusal on a locked output is reported; a refusal for any other reason is dropped.
        if (m_gate->stage().stage(o, input))
            staged = true;
        else if (m_gate->locks().isLocked(o))
            refused.skipped.append(o);
    }
    // The stage is reported and repainted only when at least one output took the route.
    if (staged) {
        emit stageChanged();
        update();
    }
    if (!refused.skipped.isEmpty())
        emit routed(refused);
}

void CrosspointView::markClicked(int input, int output)
{
    // Only cells present in the layout are marked; the mark lives in the current layout and is
    // replaced by whatever picture the next rebuild gives that cell.
    const int column = m_layout.columnOfInput(input);
    const int row = m_layout.rowOfOutput(output);
    if (column < 0 || row < 0)
        return;
    m_layout.setPicture(column, row, CellPicture::Clicked);
    update(cellRect(column, row));
}

bool CrosspointView::mv4FeedOn() const
{
    // isHidden checks the box's own flag, so the answer does not depend on whether the view itself
    // is shown.
    return !m_mv4Box->isHidden() && m_mv4Box->isChecked();
}

bool CrosspointView::openOutputMenu(int o, const QPoint &globalPos)
{
    // Returns false for an output outside 1..TotalOutputs; an output without a row gets an empty
    // title.
    if (o < 1 || o > m_state.TotalOutputs() || !m_outputMenu)
        return false;
    m_state.SelectedOutput = o;
    const int row = m_layout.rowOfOutput(o);
    m_outputMenu->prepare(o, row >= 0 ? m_layout.rows.at(row).caption : QString(), mv4FeedOn());
    // The lock item is shown only with a gate.
    m_outputMenu->setLockItem(m_gate != nullptr, m_gate && m_gate->locks().isLocked(o));
    m_outputMenu->popup(globalPos);
    return true;
}

void CrosspointView::inputChosen(int index)
{
    if (m_state.SelectedOutput <= 0)
        return;
    // index is the menu's zero-based position; the input number is one more.
    const int input = ClampInt(1, m_state.InputCount, index + 1);
    m_state.SelectedInput = input;
    // An input whose cell is not visible is selected but not routed.
    if (!ListAt(m_state.InputCell, input).Visible)
        return;
    const int output = m_state.SelectedOutput;
    if (m_layout.columnOfInput(input) < 0 || m_layout.rowOfOutput(output) < 0)
        return;
    if (m_gate) {
        // With a gate, the choice goes through cellPressed, so take mode, locks and the clicked
        // mark apply as they do for a click on the cell.
        cellPressed(m_layout.columnOfInput(input), m_layout.rowOfOutput(output), Qt::LeftButton, {});
        return;
    }
    markClicked(input, output);
    m_commands.RouteSelected();
}

void CrosspointView::lockChosen(bool locked)
{
    const int o = m_state.SelectedOutput;
    if (!m_gate || o < 1)
        return;
    // Whether the lock was saved is passed on to lockChanged's listeners.
    const bool saved = m_gate->locks().setLocked(o, locked);
    // A locked output takes no staged route.
    if (locked && m_gate->stage().unstage(o))
        emit stageChanged();
    update();
    emit lockChanged(o, locked, saved);
}

void CrosspointView::flagChosen(CrosspointOutputMenu::Flag flag)
{
    // Every listed output gets the same new state, decided by the selected output, with one
    // command per output in list order.
    const FlagSwitch change = flagSwitch(m_state, flag, m_state.SelectedOutput);
    for (int n : change.outputs) {
        switch (flag) {
        case CrosspointOutputMenu::Flag::Freeze:
            m_commands.SetOutFreeze(n, change.on);
            break;
        case CrosspointOutputMenu::Flag::Black:
            m_commands.SetOutBlackMute(n, change.on);
            break;
        case CrosspointOutputMenu::Flag::Mute:
            m_commands.SetOutAudioMute(n, change.on);
            break;
        }
    }
}

void CrosspointView::headerClicked(int column)
{
    const int k = m_layout.columns.at(column).input;
    const HeaderSwitch change = headerSwitch(m_state, k, mv4FeedOn());
    // The name goes into the confirmation text: the quoted multiviewer-4 caption, or the number
    // with any user name, e.g. 3 (Camera).
    QString name;
    if (change.mv4Picture) {
        name = u'"' + m_messages.text(Msg::Mv4Picture) + u'"';
    } else {
        name = QString::number(k);
        const QString userName = m_context.InputDisplayName(k, false);
        if (!userName.isEmpty())
            name += u" ("_s + userName + u')';
    }
    // With no outputs the operator is told so, and nothing is staged or sent.
    if (change.outputs.isEmpty()) {
        m_dialogs.message(m_messages.text(Msg::NoOutputsForSource),
            m_messages.text(Msg::OperationNotPossible), DialogService::Buttons::Ok,
            DialogService::Icon::Exclamation);
        return;
    }
    if (m_gate && m_takeMode) {
        // Nothing goes out yet: the take is the confirmation.
        stage(k, change.outputs);
        return;
    }
    // The direct command takes the outputs as one comma-separated list, e.g. "1,2,5".
    QStringList outputs;
    for (int o : change.outputs)
        outputs.append(QString::number(o));
    const DialogService::Answer answer
        = m_dialogs.message(m_messages.text(Msg::ConfirmRouteInputToAllOutputs, name),
            m_messages.text(Msg::RouteInputToAllOutputs), DialogService::Buttons::OkCancel,
            DialogService::Icon::Question);
    if (answer == DialogService::Answer::Cancel)
        return;
    if (m_gate)
        emit routed(m_gate->routeToOutputs(k, change.outputs, SwitchSource::Click, 20));
    else
        m_commands.RouteInputToOutputs(k, outputs.join(u','), 20);
}

void CrosspointView::showBoxClicked(int row)
{
    if (m_layoutBusy)
        return;
    CrosspointRow &r = m_layout.rows[row];
    // The box is flipped in the current layout and repainted before the command goes out.
    r.showBoxChecked = !r.showBoxChecked;
    update(twipsRectToPixels(r.showBoxRect));
    const int o = r.markerTag;
    // The tag's position in its group of four gives the window: tag 7 gives window 3.
    const int w = (o - 1) % 4 + 1;
    m_commands.SetOutMvShowWin(o, w, r.showBoxChecked, 10);
}

void CrosspointView::markerDoubleClicked(int row)
{
    // Editing the multiviewer needs admin mode or permission to alter layouts.
    if (!m_context.adminMode() && !m_context.allowAlterLayouts())
        return;
    const int o = m_layout.rows.at(row).markerTag;
    // A tag of 0 or less means the row has no multiviewer window.
    if (o <= 0)
        return;
    // Tag 7 opens multiviewer 2, window 3.
    emit multiviewerEditorRequested((o - 1) / 4 + 1, (o - 1) % 4 + 1);
}

void CrosspointView::mv4BoxClicked(bool checked)
{
    if (m_layoutBusy)
        return;
    // The state is updated before the command, and a delayed rebuild redraws the matrix for the
    // new feed.
    m_state.MvInputOn = checked ? 1 : 0;
    m_commands.SetOutMvInput(checked);
    m_scheduler.schedule();
}

void CrosspointView::rereadPressed(Qt::KeyboardModifiers modifiers)
{
    m_state.RouteChanged = 1;
    // Only Control on its own sets the read progress; Ctrl+Shift does not.
    if (modifiers == Qt::ControlModifier)
        m_state.ReadProgress = 1;
}

// ---- keyboard ----

bool CrosspointView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_reread && event->type() == QEvent::MouseButtonPress) {
        rereadPressed(static_cast<QMouseEvent *>(event)->modifiers());
        // Returning false lets the button handle its press as usual.
        return false;
    }
    if (event->type() == QEvent::KeyPress && (watched == m_reread || watched == m_mv4Box)) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Arrow keys always drive the matrix.
            setFocus(Qt::OtherFocusReason);
            keyPressEvent(key);
            return true;
        default:
            emit keyPreview(key->key(), key->modifiers());
            // A space, Return or Enter on the button that is not an auto-repeat counts as a press;
            // returning false still lets the button see the key.
            if (watched == m_reread && !key->isAutoRepeat()
                && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return
                    || key->key() == Qt::Key_Enter))
                rereadPressed(key->modifiers());
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CrosspointView::keyPressEvent(QKeyEvent *event)
{
    // Keys that a child let through were already previewed by the filter.
    const QWidget *focus = QApplication::focusWidget();
    if (focus != m_reread && focus != m_mv4Box)
        emit keyPreview(event->key(), event->modifiers());
    // With no layout, keys go to the base class.
    if (m_layout.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // In take mode Return, Enter and Escape take or cancel, so Return there never presses the
    // focus cell; Space still does.
    if (m_takeMode && !event->isAutoRepeat()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit takeRequested();
            event->accept();
            return;
        case Qt::Key_Escape:
            emit cancelTakeRequested();
            event->accept();
            return;
        default:
            break;
        }
    }
    switch (event->key()) {
    case Qt::Key_Left:
        moveFocusCell(-1, 0);
        break;
    case Qt::Key_Right:
        moveFocusCell(1, 0);
        break;
    case Qt::Key_Up:
        moveFocusCell(0, -1);
        break;
    case Qt::Key_Down:
        moveFocusCell(0, 1);
        break;
    case Qt::Key_Home:
        // Home and End jump to the first or last column, keeping the row.
        moveFocusCell(0, m_focusRow, true);
        break;
    case Qt::Key_End:
        moveFocusCell(int(m_layout.columns.size()) - 1, m_focusRow, true);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key does not press the cell again and again.
        if (event->isAutoRepeat())
            break;
        m_focusFrame = true;
        // A key press shows the focus frame even where a mouse press had turned it off.
        cellPressed(m_focusColumn, m_focusRow, Qt::LeftButton, {});
        break;
    case Qt::Key_Menu: {
        m_focusFrame = true;
        const QRect r = cellRect(m_focusColumn, m_focusRow);
        cellPressed(m_focusColumn, m_focusRow, Qt::RightButton, mapToGlobal(r.bottomLeft()));
        break;
    }
    default:
        // Other keys go to the base class and are not accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CrosspointView::moveFocusCell(int dColumn, int dRow, bool absolute)
{
    const int lastColumn = int(m_layout.columns.size()) - 1;
    const int lastRow = int(m_layout.rows.size()) - 1;
    if (lastColumn < 0 || lastRow < 0)
        return;
    // The old cell is repainted before the move and the new one after, so the frame moves from one
    // to the other.
    updateFocusCell();
    // Moves are clamped to the layout: Left in column 0 stays in column 0.
    m_focusColumn = std::clamp(absolute ? dColumn : m_focusColumn + dColumn, 0, lastColumn);
    m_focusRow = std::clamp(absolute ? dRow : m_focusRow + dRow, 0, lastRow);
    m_focusFrame = true;
    updateFocusCell();
    ensureFocusCellVisible();
}

void CrosspointView::updateFocusCell()
{
    const QRect r = cellRect(m_focusColumn, m_focusRow);
    if (!r.isEmpty())
        update(r);
}

void CrosspointView::ensureFocusCellVisible()
{
    const QRect r = cellRect(m_focusColumn, m_focusRow);
    // The search stops at the nearest scroll area above the view, and it scrolls only if the view
    // is that area's widget.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            if (area->widget() == this)
                area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 4, r.height() / 2 + 4);
            break;
        }
    }
}

void CrosspointView::focusInEvent(QFocusEvent *event)
{
    // Only Tab and Backtab turn the frame on; a mouse focus leaves it as it was.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_focusFrame = true;
    updateFocusCell();
    QWidget::focusInEvent(event);
}

void CrosspointView::focusOutEvent(QFocusEvent *event)
{
    // paint draws the frame only while the view has focus, so the cell is repainted without it.
    updateFocusCell();
    QWidget::focusOutEvent(event);
}

} // namespace qk
