/*
 * Lays out the EDID dialog in twips and drives an EdidTransfer from it. load() fills the input and
 * mode lists, sizes the window for the model's user EDID support and starts a mode read; after
 * that, Timer_POLL calls pollTick, which steps the transfer and refreshes the controls. The
 * transfer reports back through modeAnswered, which selects the answered mode, and outputReadDone,
 * which copies the bytes read into m_buffer. m_buffer, with m_valid and m_incomplete, is the one
 * EDID the dialog holds, and files, output reads and input writes all pass through it. Every
 * action that opens a modal box checks m_closing and busy() again afterwards, and done() stops the
 * timer and the transfer before the dialog closes.
 */
#include "edid/ui/EdidDialog.h"

#include "i18n/ui/FileQuestions.h"
#include "i18n/ui/PlacedControls.h"

#include "base/Units.h"
#include "config/ListPresentation.h"
#include "config/ui/ComboListBox.h"
#include "edid/EdidDecoder.h"
#include "edid/EdidFile.h"
#include "i18n/LanguageText.h"
#include "i18n/Msg.h"
#include "platform/DialogService.h"
#include "session/DeviceSession.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Dialog size in twips. The frame's top and height let load() take the frame's space out of the
// window when the model has no user EDID.
constexpr int kWidth = 12600;
constexpr int kHeight = 7500;
constexpr int kFrameTop = 960;
constexpr int kFrameHeight = 5640;

// Thin wrappers over the Placed* helpers, so that build() reads the same way for every kind of
// control.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &place)
{
    return PlacedLabel(parent, name, text, place);
}

QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    return PlacedButton(parent, name, text, tip, place);
}

QLineEdit *readOnlyText(QWidget *parent, const QString &name, const QRect &place)
{
    return PlacedReadOnlyText(parent, name, place);
}

// A read-only, unwrapped view in the system's fixed-pitch font, so the columns of the hex dump and
// of the decoder's report stay aligned.
QPlainTextEdit *textView(QWidget *parent, const QString &name, const QRect &place)
{
    auto *t = named<QPlainTextEdit>(parent, name);
    t->setReadOnly(true);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    t->setGeometry(place);
    return t;
}

} // namespace

// Both extensions sit in one filter entry, which the open and the save dialogs share.
const QString EdidDialog::kFileFilter = u"*.bin;*.edid (*.bin *.edid)"_s;

// Only wires the timer and the transfer's signals and builds the controls; nothing is sent before
// load() starts the mode read.
EdidDialog::EdidDialog(DeviceSession &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_transfer(session.state, session.sender)
{
    setObjectName(u"frmEDID"_s);
    setWindowTitle(u"Операции с EDID"_s);
    setModal(true);
    m_timer.setObjectName(u"Timer_POLL"_s);
    // Timer_POLL ticks at the transfer's own pace, and each tick is one pollTick step.
    m_timer.setInterval(EdidTransfer::kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &EdidDialog::pollTick);
    connect(&m_transfer, &EdidTransfer::modeAnswered, this, &EdidDialog::showMode);
    // A read from an output yields a buffer even when parts are missing. It still counts as valid,
    // so it can be shown, saved or written, and m_incomplete makes writeToInput ask first.
    connect(&m_transfer, &EdidTransfer::outputReadDone, this, [this](int output) {
        m_buffer = m_transfer.readBuffer();
        m_incomplete = !m_transfer.readComplete();
        m_valid = true;
        showBuffer();
        m_txtFile->setText(m_session.messages.text(Msg::EdidReadFromOutput, QString::number(output)));
    });
    build();
}

EdidDialog::~EdidDialog() = default;

void EdidDialog::build()
{
    // Coordinates are twips relative to the parent. With w = 12600, txtEDID starts at 7980 and is
    // 4500 wide, so it ends at 12480, 120 twips from the right edge like the frame.
    const int w = kWidth;
    m_labInput = label(this, u"labINPUT"_s, u"Настроить для входа:"_s, TwipsRect(120, 150, 2400, 300));
    m_lstInput = named<QComboBox>(this, u"lstINPUT"_s);
    m_lstInput->setGeometry(TwipsRect(2640, 90, 3600, 360));
    label(this, u"labEDID"_s, u"Режим EDID:"_s, TwipsRect(120, 570, 2400, 300));
    m_lstEdid = named<QComboBox>(this, u"lstEDID"_s);
    m_lstEdid->setGeometry(TwipsRect(2640, 510, 3600, 360));
    m_cmdEdid = button(this, u"cmdEDID"_s, u"Применить"_s, u"Применить выбранный в списке режим EDID"_s,
        TwipsRect(6360, 480, 1500, 420));
    m_txtEdid = readOnlyText(this, u"txtEDID"_s, TwipsRect(7980, 510, w - 8100, 360));

    // The frame holds every user EDID control, so hiding or disabling it hides or disables all of
    // them at once.
    m_frameUserEdid = named<QFrame>(this, u"FrameUSEREDID"_s);
    m_frameUserEdid->setFrameShape(QFrame::StyledPanel);
    m_frameUserEdid->setGeometry(TwipsRect(120, kFrameTop, w - 240, kFrameHeight));
    QWidget *f = m_frameUserEdid;
    // Frame-relative width of 12360. Write is placed at fw - 2220 = 10140 with width 2100, so it
    // ends 120 twips inside the frame's right edge.
    const int fw = w - 240;
    m_cmdRead = button(f, u"cmdREAD"_s, u"Загрузить EDID с выхода..."_s,
        u"Если к выходу подключён дисплей, можно считать его EDID"_s, TwipsRect(120, 120, 3000, 420));
    const QString fileTip = u"Двоичный файл длиной 256 байтов, расширение обычно BIN или EDID"_s;
    m_cmdLoad
        = button(f, u"cmdLOAD"_s, u"Выбрать файл с EDID..."_s, fileTip, TwipsRect(3240, 120, 3000, 420));
    m_cmdSave = button(f, u"cmdSAVE"_s, u"Сохранить в файл..."_s, fileTip, TwipsRect(6360, 120, 2600, 420));
    m_cmdLoadToInput = button(f, u"cmdLOAD_TO_INPUT"_s, u"Записать"_s,
        u"Загрузить данные EDID на выбранный вход (для его режима USER)"_s,
        TwipsRect(fw - 2220, 120, 2100, 420));
    m_txtFile = readOnlyText(f, u"txtFILE"_s, TwipsRect(120, 660, fw - 240, 360));
    m_txtBody = textView(f, u"txtBODY"_s, TwipsRect(120, 1140, 6000, 3480));
    m_txtBody->setToolTip(u"Считанные данные, 256 байтов"_s);
    // The decoder's report is technical English and not translated: its name ends with "_".
    m_txtDecoded = textView(f, u"txtDECODED_"_s, TwipsRect(6240, 1140, fw - 6360, 3480));
    m_labInfo = label(f, u"labEDID_INFO"_s, QString(), TwipsRect(120, 4680, fw - 240, 900));
    m_labInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Placed for the full height here; load() moves these two controls when it shortens the
    // window.
    m_txtState = readOnlyText(this, u"txtSTATE"_s, TwipsRect(120, kHeight - 720, w - 2040, 360));
    m_cmdOk = button(this, u"cmdOK"_s, u"Выход"_s, QString(), TwipsRect(w - 1800, kHeight - 750, 1680, 420));

    connect(m_lstInput, &QComboBox::currentIndexChanged, this, &EdidDialog::inputChosen);
    connect(m_cmdEdid, &QPushButton::clicked, this, &EdidDialog::applyMode);
    connect(m_cmdRead, &QPushButton::clicked, this, &EdidDialog::readFromOutput);
    connect(m_cmdLoad, &QPushButton::clicked, this, &EdidDialog::loadFile);
    connect(m_cmdSave, &QPushButton::clicked, this, &EdidDialog::saveFile);
    connect(m_cmdLoadToInput, &QPushButton::clicked, this, &EdidDialog::writeToInput);
    connect(m_cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(TwipsSize(kWidth, kHeight));
}

void EdidDialog::load()
{
    DeviceState &s = m_session.state;
    const DeviceModel &model = m_session.selectedModel();
    // The model's user EDID level: above 0 shows the frame, and 3 or more also shows the input
    // list and the read-from-output button.
    const int support = model.useredidsupport;
    // An input outside 1..InputCount (0 before any was chosen) has no EDID mode to read.
    if (s.SelectedInput < 1 || s.SelectedInput > s.InputCount)
        s.SelectedInput = std::max(1, std::min(s.SelectedInput, s.InputCount));
    m_shownInput = s.SelectedInput;

    // SuppressEvents keeps inputChosen from reacting while the lists are refilled and the current
    // item is set.
    SuppressEvents = true;
    m_lstInput->clear();
    for (int i = 1; i <= s.InputCount; ++i)
        m_lstInput->addItem(QString::number(i) + u"  "_s + m_session.registry.InputDisplayName(i, true));
    m_lstInput->setCurrentIndex(s.SelectedInput - 1);
    const QString tongue = m_session.settings.Tongue;
    ComboListBox modes(m_lstEdid);
    // The mode texts carry several languages; the lambda picks the one for the current tongue and
    // trims it.
    FillOptionCombo(modes, model.edidmode, true, true,
        [tongue](const QString &text) { return PickLanguageText(text, tongue).trimmed(); });
    SuppressEvents = false;

    const bool inputList = support >= 3;
    m_labInput->setVisible(inputList);
    m_lstInput->setVisible(inputList);
    m_frameUserEdid->setVisible(support > 0);
    m_cmdRead->setVisible(support >= 3);
    // Without user EDID the window loses the frame and the 120-twip gap below it: 7500 - 5640 -
    // 120 = 1740 twips, with the status line at 1020 and Exit at 990.
    const int height = support > 0 ? kHeight : kHeight - kFrameHeight - 120;
    m_txtState->setGeometry(TwipsRect(120, height - 720, kWidth - 2040, 360));
    m_cmdOk->setGeometry(TwipsRect(kWidth - 1800, height - 750, 1680, 420));
    setFixedSize(TwipsSize(kWidth, height));

    // Starts from an empty buffer and an unread mode, so Apply, the mode list, Save and Write stay
    // disabled until the device or the user supplies data.
    clearBuffer();
    m_txtFile->clear();
    m_modeRead = false;
    m_transfer.startModeRead(s.SelectedInput);
    m_txtEdid->clear();
    refreshControls();
    showStatus();
    m_timer.start();
}

void EdidDialog::pollTick()
{
    // Once done() has begun closing, the transfer is not stepped again.
    if (m_closing)
        return;
    // busy() is taken before the tick, so the status is also shown on the tick in which a transfer
    // finishes.
    const bool wasBusy = m_transfer.busy();
    m_transfer.EdidTick();
    if (wasBusy)
        showStatus();
    // Runs every tick, so the controls follow busy() as soon as it changes.
    refreshControls();
}

int EdidDialog::chosenInput() const
{
    // isVisibleTo is checked against the dialog, so this works before the dialog is shown. With
    // the list hidden (support below 3), the result is 0.
    return m_lstInput->isVisibleTo(this) ? m_lstInput->currentIndex() + 1 : 0;
}

void EdidDialog::inputChosen(int index)
{
    // Qt reports index -1 when the list is emptied.
    if (SuppressEvents || index < 0)
        return;
    // A transfer keeps its input: choosing another one now would cut a write short.
    if (m_transfer.transferring()) {
        // Putting back the shown item would fire this slot again; SuppressEvents stops that.
        SuppressEvents = true;
        m_lstInput->setCurrentIndex(m_shownInput - 1);
        SuppressEvents = false;
        return;
    }
    m_shownInput = index + 1;
    // The choice goes into the shared device state, which applyMode and load() read.
    m_session.state.SelectedInput = m_shownInput;
    // The mode list and Apply stay disabled until the new input's mode has been answered.
    m_modeRead = false;
    m_txtEdid->clear();
    m_transfer.startModeRead(m_shownInput);
    showStatus();
    refreshControls();
}

void EdidDialog::applyMode()
{
    if (m_transfer.busy())
        return;
    ComboListBox modes(m_lstEdid);
    bool ok = false;
    // The mode code is the selected item's key; an item whose key is not a number sends nothing.
    const int code = SelectedItemKey(modes).toInt(&ok);
    if (!ok)
        return;
    m_modeRead = false;
    m_txtEdid->clear();
    // The mode goes to the input held in the device state, which inputChosen keeps equal to the
    // shown item.
    m_transfer.applyMode(m_session.state.SelectedInput, code);
    showStatus();
    refreshControls();
}

void EdidDialog::showMode(int input)
{
    // InEdidIndex holds the mode code the device answered for this input.
    const QString code = m_session.state.InEdidIndex.value(input);
    SuppressEvents = true;
    ComboListBox modes(m_lstEdid);
    SelectItemByKey(modes, code);
    SuppressEvents = false;
    // Shows the selected item's text up to the first "  *", or the raw code when no item has that
    // key. Setting m_modeRead then lets refreshControls enable Apply and the list.
    m_txtEdid->setText(
        m_lstEdid->currentIndex() >= 0 ? m_lstEdid->currentText().section(u"  *"_s, 0, 0).trimmed() : code);
    m_modeRead = true;
}

void EdidDialog::readFromOutput()
{
    if (m_transfer.busy())
        return;
    const int outputs = m_session.state.OutputCount;
    // The default answer is 1. Only a whole number in 1..OutputCount starts a read, so with 4
    // outputs, "5", "0" or "x" do nothing.
    const QString answer
        = m_dialogs.inputText(m_session.messages.text(Msg::OutputNumberRange, QString::number(outputs)),
            m_session.messages.text(Msg::ReadEdidFromOutput), u"1"_s);
    // The input box runs its own event loop, so the dialog may have been closed or a transfer
    // started meanwhile.
    if (m_closing || m_transfer.busy())
        return;
    bool ok = false;
    const int o = answer.trimmed().toInt(&ok);
    if (!ok || o < 1 || o > outputs)
        return;
    m_txtFile->clear();
    m_txtState->clear();
    // The held EDID is dropped before the read, because outputReadDone will replace it.
    clearBuffer();
    m_transfer.startOutputRead(o);
    refreshControls();
}

void EdidDialog::loadFile()
{
    if (m_transfer.busy())
        return;
    const QString path = m_dialogs.openFileName(
        m_session.messages.text(Msg::OpenEdidFile), m_session.settings.LastFileEDID, kFileFilter);
    if (path.isEmpty() || m_closing)
        return;
    // The file goes into a buffer of its own: the EDID shown stays until one has been read.
    EdidBuffer loaded {};
    QString error;
    // WrongLength and ReadError leave the held EDID as it was. Short is loaded, and a note is
    // added to the status.
    const EdidLoad result = LoadEdidFile(path, loaded, &error);
    if (result == EdidLoad::WrongLength) {
        m_txtState->setText(m_session.messages.text(Msg::InvalidEdidFile));
        return;
    }
    if (result == EdidLoad::ReadError) {
        m_txtState->setText(error + u" - "_s + m_session.messages.text(Msg::FileReadError));
        return;
    }
    m_buffer = loaded;
    m_valid = true;
    // A file counts as complete, so writing it needs no extra confirmation.
    m_incomplete = false;
    showBuffer();
    m_txtFile->setText(path);
    QString status = m_session.messages.text(Msg::FileLoaded);
    if (result == EdidLoad::Short)
        status += u' ' + m_session.messages.text(Msg::ShortEdid);
    m_txtState->setText(status);
    refreshControls();
}

void EdidDialog::saveFile()
{
    // Only a valid buffer can be saved. The start folder comes from LastFileEDID, which loading a
    // file does not change.
    if (!m_valid || m_transfer.busy())
        return;
    const QString path = m_dialogs.saveFileName(
        m_session.messages.text(Msg::SaveEdidToFile), m_session.settings.LastFileEDID, kFileFilter);
    if (path.isEmpty() || m_closing)
        return;
    // Asking about replacing the file opens a second modal box, so m_closing is checked again.
    if (!ConfirmReplaceFile(m_dialogs, m_session.messages, path) || m_closing)
        return;
    // The path is shown before the write, so it stays on screen even when writing fails.
    m_txtFile->setText(path);
    const QString error = SaveEdidFile(path, m_buffer);
    if (!error.isEmpty()) {
        m_txtState->setText(error + u" - "_s + m_session.messages.text(Msg::FileWriteError));
        return;
    }
    // Only a file that was written becomes the one the dialogs start from.
    m_session.settings.LastFileEDID = path;
    m_txtState->setText(m_session.messages.text(Msg::FileSaved));
}

void EdidDialog::writeToInput()
{
    if (!m_valid || m_transfer.busy())
        return;
    // Goes by the shown list, not the device state, and gives 0 when the list is hidden.
    const int input = chosenInput();
    // A buffer from an incomplete output read needs an extra confirmation naming how many bytes
    // arrived. After that, every write needs the confirmation naming the input.
    if (m_incomplete
        && m_dialogs.message(m_session.messages.text(Msg::ConfirmIncompleteEdidWrite,
                                 QString::number(m_transfer.bytesReceived())),
               m_session.messages.text(Msg::ConfirmEdidWrite), DialogService::Buttons::OkCancel,
               DialogService::Icon::Exclamation)
            != DialogService::Answer::Ok)
        return;
    if (m_dialogs.message(m_session.messages.text(Msg::ConfirmEdidWriteToInput, QString::number(input)),
            m_session.messages.text(Msg::ConfirmEdidWrite), DialogService::Buttons::OkCancel,
            DialogService::Icon::Exclamation)
        != DialogService::Answer::Ok)
        return;
    // The boxes let events run: the dialog may be closing, or a transfer may have started.
    if (m_closing || m_transfer.busy())
        return;
    m_txtState->clear();
    m_transfer.startWrite(input, m_buffer);
    refreshControls();
}

void EdidDialog::showBuffer()
{
    // The hex view, the translated summary and the decoder's report all come from the same held
    // buffer.
    m_txtBody->setPlainText(EdidHexText(m_buffer));
    m_labInfo->setText(EdidSummaryText(m_buffer, m_session.messages));
    m_txtDecoded->setPlainText(EdidReportText(DecodeEdid(EdidToBytes(m_buffer))));
    refreshControls();
}

void EdidDialog::clearBuffer()
{
    // The views are cleared, but m_buffer keeps its bytes; only m_valid decides whether they
    // count.
    m_valid = false;
    m_incomplete = false;
    m_txtBody->clear();
    m_txtDecoded->clear();
    m_labInfo->clear();
    refreshControls();
}

void EdidDialog::refreshControls()
{
    const bool idle = !m_transfer.busy();
    // Disabling the frame also disables Read, Load, Save and Write while a transfer runs, whatever
    // m_valid says.
    m_frameUserEdid->setEnabled(idle);
    m_cmdEdid->setEnabled(idle && m_modeRead);
    m_lstEdid->setEnabled(idle && m_modeRead);
    // Save and Write follow only m_valid, because while a transfer runs the disabled frame already
    // blocks them.
    m_cmdSave->setEnabled(m_valid);
    m_cmdLoadToInput->setEnabled(m_valid);
}

void EdidDialog::showStatus()
{
    // An empty status keeps the previous text, so a file message stays until the transfer has
    // something to report.
    const QString text = m_transfer.statusText(m_session.messages);
    if (!text.isEmpty())
        m_txtState->setText(text);
}

void EdidDialog::done(int result)
{
    // Guards against a second close while the confirmation box is open or after closing has begun.
    if (m_closing)
        return;
    // Only an input write in progress asks first; any other transfer is simply stopped.
    if (m_transfer.transfer() == EdidTransfer::Transfer::InputWrite && m_transfer.busy()) {
        if (m_dialogs.message(m_session.messages.text(Msg::ConfirmLeaveDuringEdidWrite),
                m_session.messages.text(Msg::ConfirmEdidWrite), DialogService::Buttons::OkCancel,
                DialogService::Icon::Exclamation)
            != DialogService::Answer::Ok)
            return;
    }
    // Whatever result is asked for, the dialog ends as Accepted.
    Q_UNUSED(result);
    // Set before stopping, so later ticks and the checks after modal boxes in the other slots see
    // that the dialog is closing.
    m_closing = true;
    m_timer.stop();
    m_transfer.stop();
    QDialog::done(QDialog::Accepted);
}

} // namespace qk
