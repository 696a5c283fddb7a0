/*
 * Implements the modal video wall editor. The poll timer drives both the wall read and the upload
 * runner, and the upload takes precedence. The arrow timer repeats bezel steps, the flash timer
 * blinks the pending mark during an upload, and a single-shot timer redraws after a rotation
 * change. load fills the lists and starts a read, and readCompleted reloads the model and
 * reselects the slot. Edits go through m_model and mark the walls pending. upload checks and
 * snapshots a plan, then the runner sends it; when it finishes, another read starts and its result
 * is compared with the snapshot. Anything that may run events is followed by a check of m_closing,
 * and done refuses to close while an upload is running.
 */
#include "videowall/ui/WallEditorDialog.h"

#include "i18n/ui/NamedWidget.h"

#include "base/Lists.h"
#include "base/Units.h"
#include "config/OptionList.h"
#include "i18n/LanguageText.h"
#include "i18n/ui/FileQuestions.h"
#include "i18n/ui/FormControls.h"
#include "link/CommandText.h"
#include "platform/DialogService.h"
#include "session/DeviceSession.h"
#include "videowall/WallFile.h"
#include "videowall/ui/WallEditorControls.h"
#include "videowall/ui/WallPoolView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qk {

using namespace walleditor;

WallEditorDialog::WallEditorDialog(DeviceSession &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_model(session.state)
    , m_reader(session.state, session.sender)
    , m_runner(session.state, session.sender)
{
    setObjectName(u"frmVW"_s);
    setWindowTitle(u"Video Wall Setup"_s);
    setModal(true);
    setFixedSize(TwipsSize(kWidth, kHeight));
    setStyleSheet(u"QDialog#frmVW { background-color: %1; }"_s.arg(QString::fromUtf16(kPanelColour)));

    m_pollTimer.setObjectName(u"TimerPOLL"_s);
    m_pollTimer.setInterval(kPollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &WallEditorDialog::pollTick);
    m_arrowTimer.setObjectName(u"Timer_AR"_s);
    m_arrowTimer.setInterval(kArrowInterval);
    connect(&m_arrowTimer, &QTimer::timeout, this, &WallEditorDialog::arrowTick);
    m_flashTimer.setObjectName(u"Timer_FLASH"_s);
    m_flashTimer.setInterval(kFlashInterval);
    // Each interval flips the mark's visibility, so it blinks while the timer runs.
    connect(
        &m_flashTimer, &QTimer::timeout, this, [this] { m_imgApply->setVisible(!m_imgApply->isVisible()); });
    m_redrawTimer.setObjectName(u"TimerREDRAW"_s);
    m_redrawTimer.setSingleShot(true);
    m_redrawTimer.setInterval(kRedrawDelay);
    // drawCells goes through resetDialog, which sets m_cell to 0, so the cell is saved first and
    // selected again afterwards.
    connect(&m_redrawTimer, &QTimer::timeout, this, [this] {
        handle([&] {
            const int cell = m_cell;
            drawCells();
            selectCell(cell);
        });
    });

    connect(&m_reader, &WallReadSequencer::readStarted, this, &WallEditorDialog::readStarted);
    connect(&m_reader, &WallReadSequencer::readCompleted, this, &WallEditorDialog::readCompleted);
    // A time-out only refreshes the status line; the model is not reloaded.
    connect(&m_reader, &WallReadSequencer::readTimedOut, this, &WallEditorDialog::showStatus);
    connect(&m_runner, &WallUploadRunner::finished, this, &WallEditorDialog::uploadFinished);

    label(this, u"labVW"_s, u"Настройка видеостены"_s, TwipsRect(120, 120, 2280, 300), true);
    m_pool = new WallPoolView(this);
    m_pool->move(TwipsRect(kPoolLeft, kPoolTop, 0, 0).topLeft());
    connect(m_pool, &WallPoolView::cellClicked, this, [this](int k) { handle([&] { selectCell(k); }); });
    // The cell is selected first, so that the assignment and the redraw that follows apply to it.
    connect(m_pool, &WallPoolView::outputDropped, this, [this](int k, int output) {
        handle([&] {
            selectCell(k);
            assignOutput(k, output);
        });
    });
    buildSlots();
    buildCreateFrame();
    buildWallFrame();
    buildButtons();
    // Everything stays hidden until load fills the lists.
    resetDialog();
}

WallEditorDialog::~WallEditorDialog() = default;

// ---- state of the controls ----

bool WallEditorDialog::deviceReady() const
{
    return m_session.deviceSelected() && m_session.registry.SelectedModel != 0;
}

// Position 0 means 1 column. No selection gives 0, which sizeChosen treats as a size not yet
// chosen.
int WallEditorDialog::cols() const
{
    return m_lstCols->currentIndex() < 0 ? 0 : m_lstCols->currentIndex() + 1;
}

int WallEditorDialog::rows() const
{
    return m_lstRows->currentIndex() < 0 ? 0 : m_lstRows->currentIndex() + 1;
}

// "Output 3. " when the output has a name and "Output 3 " otherwise. The name itself is appended
// by fillOutputLists, and only for outputs not used elsewhere.
QString WallEditorDialog::outputCaption(int o) const
{
    const QString name = m_session.registry.OutputDisplayName(o, false);
    return m_session.messages.text(Msg::Output) + u' ' + QString::number(o)
        + (name.isEmpty() ? u" "_s : u". "_s);
}

// Hides the create, wall and cell frames, drops the proposal and forgets the selected cell. A slot
// button is shown for each of the model's slots up to kMaxSlotsShown and enabled only below the
// device's VideoWallCount. The "+" mark appears only on defined slots. Because drawCells calls
// this too, every redraw clears the cell selection.
void WallEditorDialog::resetDialog()
{
    m_frameQuad->hide();
    m_frameVW->hide();
    m_frameCreate->hide();
    m_labOutputs->clear();
    m_cmdCreate->setEnabled(false);
    m_proposal.clear();
    m_labOutput1->hide();
    m_lstOutput1->hide();
    m_pool->clearWall();
    m_cell = 0;
    const int n = m_model.slotCount();
    for (int i = 0; i < kMaxSlotsShown; ++i) {
        const bool shown = i < n;
        m_selVW.at(i)->setVisible(shown);
        m_selVW.at(i)->setEnabled(i < m_session.state.VideoWallCount);
        m_imgColour.at(i)->setVisible(shown);
        m_labON.at(i)->setVisible(shown && m_model.defined(i + 1));
    }
}

// uses is indexed by output from 1, so list position k holds output k + 1, and setCurrentIndex(o -
// 1) elsewhere selects output o. The drag list offers only outputs that are free or already in
// this wall.
void WallEditorDialog::fillOutputLists()
{
    const QList<int> uses = m_model.outputUses();
    const QSignalBlocker b1(m_lstOutput);
    const QSignalBlocker b2(m_lstOutput1);
    m_lstOutput->clear();
    m_lstOutput1->clear();
    m_lstDrag->clear();
    for (int o = 1; o < uses.size(); ++o) {
        QString text = outputCaption(o);
        switch (uses.at(o)) {
        case WallEditModel::UseOtherWall:
            text += m_session.messages.text(Msg::UsedByVideoWall);
            break;
        case WallEditModel::UseMultiviewer:
            text += m_session.messages.text(Msg::UsedByMultiviewer);
            break;
        default:
            text += m_session.registry.OutputDisplayName(o, false);
            break;
        }
        // The code is the output's use; the output is the item's position.
        m_lstOutput->addItem(withCode(text, uses.at(o)));
        m_lstOutput1->addItem(withCode(text, uses.at(o)));
        if (uses.at(o) == WallEditModel::UseThisWall || uses.at(o) == WallEditModel::UseFree) {
            auto *item = new QListWidgetItem(text.trimmed(), m_lstDrag);
            item->setData(Qt::UserRole, QString::number(o));
        }
    }
}

// Only direct children are switched, and the pending mark and status line stay enabled so the
// blink and the status stay live. Enabling again also resets the controls.
void WallEditorDialog::setInputsEnabled(bool enabled)
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w != m_imgApply && w != m_labInfo && w->parent() == this)
            w->setEnabled(enabled);
    }
    if (enabled)
        resetDialog();
}

void WallEditorDialog::showPending()
{
    m_imgApply->setVisible(m_model.pending() || m_runner.running());
}

// The read's message comes first. While a read runs short of a time-out, one dot per query sent
// follows. A refusal from the last upload is appended only once no read is running.
void WallEditorDialog::showStatus()
{
    QString text;
    if (m_reader.statusMessage() != Msg(0))
        text = m_session.messages.text(m_reader.statusMessage());
    if (m_reader.reading() && m_reader.step() < WallReadSequencer::Step::TimedOut)
        text += QString(m_reader.queries(), u'.');
    if (!m_refusal.isEmpty() && !m_reader.reading())
        text += u"  "_s + m_refusal;
    m_labInfo->setText(text);
}

// ---- loading and reading ----

void WallEditorDialog::load()
{
    // The size lists hold 1 to OutputCount, so size k sits at position k - 1. The blockers keep
    // the change handlers from running while the lists are refilled.
    DeviceState &s = m_session.state;
    m_model.load();
    m_model.setPending(false);
    {
        const QSignalBlocker b1(m_lstCols);
        const QSignalBlocker b2(m_lstRows);
        const QSignalBlocker b3(m_lstInput);
        m_lstCols->clear();
        m_lstRows->clear();
        m_lstInput->clear();
        for (int k = 1; k <= s.OutputCount; ++k) {
            m_lstCols->addItem(withCode(QString::number(k), k));
            m_lstRows->addItem(withCode(QString::number(k), k));
        }
        for (int i = 1; i <= s.InputCount; ++i) {
            const QString name = m_session.registry.InputDisplayName(i, false);
            m_lstInput->addItem(withCode(m_session.messages.text(Msg::Input) + u' ' + QString::number(i)
                    + (name.isEmpty() ? QString() : u". "_s + name),
                i));
        }
    }
    {
        const QSignalBlocker blocker(m_lstRot);
        m_lstRot->clear();
        if (deviceReady()) {
            const OptionList &rotation = m_session.selectedModel().rotation;
            for (int k = 1; k <= OptionCount(rotation); ++k) {
                const OptionItem &item = rotation.at(k);
                // A rotation item is its label, 200 blanks and the model's key; selectCell and
                // rotationChosen read the key back as the last word.
                m_lstRot->addItem(PickLanguageText(item.Label, m_session.settings.Tongue).trimmed()
                    + QString(kRotationCodeGap, u' ') + item.Key);
            }
        }
    }
    resetDialog();
    showPending();
    // Without a selected device and model, the editor opens without reading.
    if (deviceReady())
        startRead();
}

void WallEditorDialog::startRead()
{
    m_imgApply->hide();
    resetDialog();
    // The read button stays disabled until readCompleted.
    m_cmdRead->setEnabled(false);
    m_reader.start();
    m_pollTimer.start();
}

void WallEditorDialog::pollTick()
{
    // A handler that waits lets the timer run: the read goes on once it is done.
    if (m_closing || m_busy)
        return;
    // During an upload the reader is stopped, and each tick goes to the runner alone.
    if (m_runner.running()) {
        m_runner.UploadTick();
        return;
    }
    if (!m_reader.reading())
        return;
    m_reader.WallReadTick();
    showStatus();
}

void WallEditorDialog::readStarted()
{
    m_frameCreate->hide();
    m_frameVW->hide();
    m_pool->clearWall();
    for (QWidget *w : m_selVW)
        w->hide();
    showStatus();
}

void WallEditorDialog::readCompleted()
{
    // The slot selected before the reload is selected again, or slot 1 when none was.
    const int selected = m_model.selected();
    m_model.load();
    m_model.setPending(false);
    // Only uploadFinished sets this, so the comparison runs once, on the read that follows an
    // upload.
    if (m_checkUpload) {
        m_checkUpload = false;
        const QList<int> refused = WallUpload::refusedSlots(m_lastUpload, m_session.state);
        QStringList numbers;
        for (const int slot : refused)
            numbers.append(QString::number(slot));
        m_refusal = numbers.isEmpty()
            ? QString()
            : m_session.messages.text(Msg::VideoWallsNotTaken, numbers.join(u", "_s));
    }
    m_cmdRead->setEnabled(true);
    showStatus();
    showPending();
    // m_busy is held during selectSlot so that poll ticks arriving meanwhile do nothing. The
    // earlier value is restored afterwards, not simply cleared.
    const bool busy = m_busy;
    m_busy = true;
    selectSlot(selected > 0 ? selected : 1);
    m_busy = busy;
}

// ---- slots and creation ----

void WallEditorDialog::selectSlot(int slot)
{
    // An undefined slot shows the create frame with no size chosen. A size of 1 also leaves its
    // list without a selection, since only sizes of 2 or more are set.
    resetDialog();
    m_model.select(slot);
    for (int i = 0; i < m_selVW.size(); ++i) {
        const QSignalBlocker blocker(m_selVW.at(i));
        m_selVW.at(i)->setChecked(i + 1 == m_model.selected());
    }
    if (m_model.selected() == 0)
        return;
    fillOutputLists();
    const QSignalBlocker b1(m_lstCols);
    const QSignalBlocker b2(m_lstRows);
    if (!m_model.defined(slot)) {
        m_lstCols->setCurrentIndex(-1);
        m_lstRows->setCurrentIndex(-1);
        m_frameCreate->show();
        return;
    }
    const VideoWall &w = m_model.wall(slot);
    m_lstCols->setCurrentIndex(w.cols >= 2 ? w.cols - 1 : -1);
    m_lstRows->setCurrentIndex(w.rows >= 2 ? w.rows - 1 : -1);
    drawCells();
    const int first = m_model.cellOutput(slot, 1);
    // The input list shows the input routed to the wall's first cell, or no selection when that
    // cell has no output.
    selectByCode(m_lstInput, first > 0 ? ListAt(m_session.state.Route, first) : 0);
    m_labOutputs->setText(w.outputs);
}

// When one size changes and the other is already set, the other is corrected through
// correctedOther. Once both are chosen, the first-output list opens at the first usable output and
// a proposal is shown.
void WallEditorDialog::sizeChosen(bool rowsChanged)
{
    const int count = m_session.state.OutputCount;
    const QSignalBlocker b1(m_lstCols);
    const QSignalBlocker b2(m_lstRows);
    if (rowsChanged && cols() > 0)
        m_lstCols->setCurrentIndex(WallEditModel::correctedOther(count, rows(), cols()) - 1);
    if (!rowsChanged && rows() > 0)
        m_lstRows->setCurrentIndex(WallEditModel::correctedOther(count, cols(), rows()) - 1);
    if (cols() == 0 || rows() == 0)
        return;
    m_labOutput1->show();
    m_lstOutput1->show();
    fillOutputLists();
    const int first = m_model.firstUsableOutput();
    {
        const QSignalBlocker blocker(m_lstOutput1);
        m_lstOutput1->setCurrentIndex(first - 1);
    }
    showProposal(first);
}

void WallEditorDialog::firstOutputChosen()
{
    showProposal(m_lstOutput1->currentIndex() + 1);
}

void WallEditorDialog::showProposal(int first)
{
    const WallProposal p = m_model.propose(cols(), rows(), first);
    // Only a proposal that can be created is kept; create reads m_proposal and not the lists.
    m_proposal = p.canCreate ? p.outputs : QList<int>();
    m_labOutputs->setText(p.label == Msg(0) ? QString() : p.text(m_session.messages.text(p.label)));
    // Only a proposal of a real wall can be created, and only while it is the one shown.
    m_cmdCreate->setEnabled(p.canCreate);
}

void WallEditorDialog::create()
{
    if (!m_session.deviceSelected() || m_proposal.isEmpty())
        return;
    // create returns 0 when no slot is free, and the message names the slot count.
    if (m_model.create(cols(), rows(), m_proposal) == 0) {
        m_dialogs.message(
            m_session.messages.text(Msg::TooManyVideoWalls, QString::number(m_model.slotCount())),
            m_session.messages.text(Msg::VideoWallCreateError), DialogService::Buttons::Ok,
            DialogService::Icon::Critical);
        return;
    }
    selectSlot(m_model.selected());
    showPending();
}

void WallEditorDialog::deleteWall()
{
    const int slot = m_model.selected();
    if (!m_model.defined(slot))
        return;
    const auto answer
        = m_dialogs.message(m_session.messages.text(Msg::ConfirmDeleteVideoWall, QString::number(slot)),
            m_session.messages.text(Msg::DeleteVideoWall), DialogService::Buttons::OkCancel,
            DialogService::Icon::Exclamation);
    // The box ran events: the dialog may be closing now.
    if (answer != DialogService::Answer::Ok || m_closing)
        return;
    m_model.deleteSelected();
    resetDialog();
    showPending();
}

// ---- cells ----

void WallEditorDialog::drawCells()
{
    // resetDialog below hides the frames first, so a wall of fewer than two cells, or a slot
    // without a wall, leaves the pool empty. Cells are numbered from 1, row by row, and each shows
    // its output, the input routed to it and its rotation picture.
    const int slot = m_model.selected();
    const VideoWall &w = m_model.wall(slot);
    resetDialog();
    if (!m_session.deviceSelected() || !m_model.defined(slot) || w.rows * w.cols < 2)
        return;
    const DeviceState &s = m_session.state;
    const OptionList &rotation = m_session.selectedModel().rotation;
    QList<WallPoolView::Cell> cells;
    for (int k = 1; k <= w.rows * w.cols; ++k) {
        WallPoolView::Cell c;
        c.output = m_model.cellOutput(slot, k);
        if (c.output > 0) {
            const QString name = m_session.registry.OutputDisplayName(c.output, false);
            c.caption = m_session.messages.text(Msg::Output) + u' ' + QString::number(c.output)
                + (name.isEmpty() ? QString() : u". "_s + name);
            c.input = ListAt(s.Route, c.output);
            c.picture = WallPoolLayout::pictureOf(rotation, ListAt(s.OutMirror, c.output));
        } else {
            c.caption = m_session.messages.text(Msg::NoOutputAssigned);
        }
        cells.append(c);
    }
    m_pool->showWall(w.cols, w.rows, WallPoolView::slotColour(slot), cells);
    m_pool->setToolTip(m_session.messages.text(Msg::InputRoutedToQuadrant));
    m_frameVW->show();
    const QSignalBlocker b1(m_lstCols);
    const QSignalBlocker b2(m_lstRows);
    m_lstCols->setCurrentIndex(w.cols >= 2 ? w.cols - 1 : -1);
    m_lstRows->setCurrentIndex(w.rows >= 2 ? w.rows - 1 : -1);
    fillOutputLists();
}

void WallEditorDialog::selectCell(int k)
{
    if (!m_pool->hasWall() || k < 1 || k > m_pool->layout().cellCount())
        return;
    m_cell = k;
    m_pool->setSelectedCell(k);
    showBezels();
    const int o = m_model.cellOutput(m_model.selected(), k);
    {
        const QSignalBlocker blocker(m_lstOutput);
        m_lstOutput->setCurrentIndex(o - 1);
    }
    m_labOutputBusy->clear();
    {
        const QSignalBlocker blocker(m_lstRot);
        int found = -1;
        const QString code = o > 0 ? ListAt(m_session.state.OutMirror, o) : QString();
        // The cell's OutMirror key is matched against each item's last word. An unknown key, or a
        // cell without output, leaves no rotation selected.
        for (int p = 0; p < m_lstRot->count() && found < 0 && o > 0; ++p) {
            if (m_lstRot->itemText(p).trimmed().section(u' ', -1) == code)
                found = p;
        }
        m_lstRot->setCurrentIndex(found);
        if (o == 0)
            m_lstRot->setCurrentIndex(-1);
    }
    m_frameQuad->show();
}

void WallEditorDialog::outputChosen(int position)
{
    // Position p holds output p + 1; -1 means the list was cleared.
    if (position >= 0)
        assignOutput(m_cell, position + 1);
}

void WallEditorDialog::assignOutput(int cell, int output)
{
    // A refusal leaves the model unchanged, shows the reason and puts the list back on the cell's
    // current output.
    const Msg refusal = m_model.assign(cell, output);
    if (refusal != Msg(0)) {
        m_labOutputBusy->setText(m_session.messages.text(refusal));
        const QSignalBlocker blocker(m_lstOutput);
        m_lstOutput->setCurrentIndex(m_model.cellOutput(m_model.selected(), cell) - 1);
        return;
    }
    drawCells();
    selectCell(cell);
    showPending();
}

void WallEditorDialog::inputChosen(int position)
{
    const int i = itemCode(m_lstInput, position);
    const QString outputs = m_model.existingOutputs(m_model.selected());
    if (i < 1 || outputs.isEmpty())
        return;
    // Routing goes straight to the device with a wait; it is neither pending nor part of an
    // upload.
    m_session.commands.RouteInputToOutputs(i, outputs, kInputRouteWait);
    // The wait ran events: the dialog may be closing now.
    if (m_closing)
        return;
    const int cell = m_cell;
    drawCells();
    selectCell(cell);
}

void WallEditorDialog::rotationChosen(int position)
{
    const int o = m_model.cellOutput(m_model.selected(), m_cell);
    // A cell without output has nothing to turn.
    if (o == 0 || position < 0)
        return;
    // The device gets only the part of the key before "|". The whole key is stored in OutMirror so
    // that selectCell can match the item again. Restarting the single-shot timer on each choice
    // delays the redraw until the choices stop.
    const QString key = m_lstRot->itemText(position).trimmed().section(u' ', -1);
    const QString code = key.section(u'|', 0, 0);
    m_session.sender.SendCommands(CommandText::SetOutMirror(o, code));
    ListSet(m_session.state.OutMirror, o, key);
    m_redrawTimer.start();
}

// ---- bezels ----

namespace {

// Box 0 to 3 stand for Right, Bottom, Top and Left, in the order of m_txtBezel.
WallEditModel::Side sideOfBox(int box)
{
    static constexpr WallEditModel::Side sides[] = { WallEditModel::Side::Right, WallEditModel::Side::Bottom,
        WallEditModel::Side::Top, WallEditModel::Side::Left };
    return sides[box];
}

// Arrows come in pairs: arrows 2b and 2b + 1 belong to box b, and kArrowUp gives each arrow's
// direction. Arrow 3, for example, is box 1 (Bottom), going up.
constexpr int kArrowBox[] = { 0, 0, 1, 1, 2, 2, 3, 3 };
constexpr bool kArrowUp[] = { true, false, false, true, false, true, false, true };
constexpr int kBigStep = 10;

} // namespace

void WallEditorDialog::showBezels()
{
    for (int i = 0; i < m_txtBezel.size(); ++i) {
        const QSignalBlocker blocker(m_txtBezel.at(i));
        m_txtBezel.at(i)->setText(QString::number(m_model.bezel(sideOfBox(i))));
    }
}

void WallEditorDialog::arrowPressed(int index)
{
    if (!m_model.hasSelectedWall())
        return;
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    // The size of the step and the repeat schedule are fixed at the press.
    m_arrowBig = mods.testFlag(Qt::ControlModifier);
    // Shift, Ctrl or Alt held at the press chooses the other repeat schedule in arrowRepeatsAt;
    // only Ctrl chooses the big step.
    m_arrowModifier = (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
    m_arrow = index;
    m_arrowTicks = 0;
    arrowChange();
    m_arrowTimer.start();
}

void WallEditorDialog::arrowTick()
{
    // Repeats stop while an upload runs or the dialog closes.
    if (m_arrow < 0 || m_closing || m_runner.running())
        return;
    ++m_arrowTicks;
    if (WallEditModel::arrowRepeatsAt(m_arrowTicks, m_arrowModifier))
        arrowChange();
}

void WallEditorDialog::arrowChange()
{
    const int box = kArrowBox[m_arrow];
    // The step is ±1, or ±kBigStep with Ctrl: Ctrl on arrow 0 adds 10 to the right bezel.
    const int step = (kArrowUp[m_arrow] ? 1 : -1) * (m_arrowBig ? kBigStep : 1);
    QLineEdit *edit = m_txtBezel.at(box);
    if (m_model.setBezel(sideOfBox(box), edit->text().toInt(), step)) {
        const QSignalBlocker blocker(edit);
        edit->setText(QString::number(m_model.bezel(sideOfBox(box))));
        showPending();
    }
}

void WallEditorDialog::arrowReleased()
{
    m_arrowTimer.stop();
    m_arrow = -1;
    m_arrowTicks = 0;
}

void WallEditorDialog::bezelTyped(int index)
{
    if (!m_model.hasSelectedWall())
        return;
    QLineEdit *edit = m_txtBezel.at(index);
    // The box is rewritten with the model's value whether or not the change was taken, so rejected
    // text reverts.
    if (m_model.setBezel(sideOfBox(index), edit->text().toInt(), 0))
        showPending();
    const QSignalBlocker blocker(edit);
    edit->setText(QString::number(m_model.bezel(sideOfBox(index))));
}

// ---- upload ----

void WallEditorDialog::upload()
{
    DeviceState &s = m_session.state;
    if (!WallUpload::check(m_model.walls(), s)) {
        m_dialogs.message(m_session.messages.text(Msg::VideoWallsIncomplete),
            m_session.messages.text(Msg::VideoWallsUploadError), DialogService::Buttons::Ok,
            DialogService::Icon::Critical);
        return;
    }
    // The snapshot: what is sent no longer depends on the editor's walls.
    m_lastUpload = WallUpload::plan(m_model.walls(), s);
    // The reader is stopped so the poll timer drives only the runner. Inputs stay disabled until
    // uploadFinished.
    s.ReadProgress = 1;
    m_reader.stop();
    m_refusal.clear();
    setInputsEnabled(false);
    m_imgApply->show();
    m_flashTimer.start();
    m_runner.start(m_lastUpload);
    m_pollTimer.start();
}

void WallEditorDialog::uploadFinished()
{
    m_flashTimer.stop();
    m_model.setPending(false);
    setInputsEnabled(true);
    // The read that follows reloads the model and then lists the slots the device did not take.
    m_checkUpload = true;
    startRead();
}

// ---- export and import ----

void WallEditorDialog::exportToFile()
{
    const QString path
        = m_dialogs.saveFileName(m_cmdExport->text(), m_lastFile, QString::fromUtf16(kWallFileFilter));
    // Each file dialog runs events, so m_closing is checked after every one.
    if (path.isEmpty() || m_closing)
        return;
    if (!ConfirmReplaceFile(m_dialogs, m_session.messages, path) || m_closing)
        return;
    if (!exportWalls(path)) {
        m_dialogs.message(path + u"\n\n"_s + m_session.messages.text(Msg::FileWriteError),
            m_cmdExport->text(), DialogService::Buttons::Ok, DialogService::Icon::Critical);
        return;
    }
    m_lastFile = path;
    m_labInfo->setText(m_session.messages.text(Msg::FileSaved));
}

void WallEditorDialog::importFromFile()
{
    const QString path
        = m_dialogs.openFileName(m_cmdImport->text(), m_lastFile, QString::fromUtf16(kWallFileFilter));
    if (path.isEmpty() || m_closing)
        return;
    if (!importWalls(path)) {
        m_dialogs.message(path + u"\n\n"_s + m_session.messages.text(Msg::FileReadError), m_cmdImport->text(),
            DialogService::Buttons::Ok, DialogService::Icon::Critical);
        return;
    }
    m_lastFile = path;
}

bool WallEditorDialog::exportWalls(const QString &path)
{
    // A failed write leaves the file that was there.
    QSaveFile file(path);
    // QSaveFile writes to a separate file and replaces the target only on commit.
    return file.open(QIODevice::WriteOnly) && file.write(WallFile::toText(m_model.walls()).toUtf8()) >= 0
        && file.commit();
}

bool WallEditorDialog::importWalls(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // Walls that find no slot are dropped, and after the message the import still counts as a
    // success.
    const int dropped = m_model.setWalls(WallFile::fromText(QString::fromUtf8(bytes)));
    if (dropped > 0)
        m_dialogs.message(
            m_session.messages.text(Msg::TooManyVideoWalls, QString::number(m_model.slotCount())),
            m_session.messages.text(Msg::VideoWallCreateError), DialogService::Buttons::Ok,
            DialogService::Icon::Exclamation);
    if (m_closing)
        return true;
    selectSlot(m_model.selected());
    showPending();
    return true;
}

// ---- closing ----

bool WallEditorDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The "+" beside a defined slot selects it like its button.
    if (event->type() == QEvent::MouseButtonPress) {
        // Only the "+" labels are in m_labON; any other watched object gives -1 and passes on.
        const int i = int(m_labON.indexOf(qobject_cast<QLabel *>(watched)));
        if (i >= 0) {
            handle([&] { selectSlot(i + 1); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void WallEditorDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter in a bezel box applies it (editingFinished) and goes no further.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog is not given Return or Enter, so they cannot press a default button.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WallEditorDialog::closeEvent(QCloseEvent *event)
{
    // The window cannot be closed while an upload is sending.
    if (m_runner.running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void WallEditorDialog::done(int result)
{
    // Every close ends as Accepted, whatever result was asked for.
    Q_UNUSED(result);
    // Closing waits until the upload is out.
    if (m_runner.running())
        return;
    // m_closing tells handlers still inside a wait or a message box to return. The timers and the
    // reader are stopped so that nothing ticks after closing.
    m_closing = true;
    m_pollTimer.stop();
    m_arrowTimer.stop();
    m_flashTimer.stop();
    m_redrawTimer.stop();
    m_reader.stop();
    QDialog::done(QDialog::Accepted);
}

} // namespace qk
