/*
 * The multiviewer editor dialog lays out its controls in twips and reads the chosen group through
 * MvReadSequencer, which TimerPOLL ticks every 100 ms. It shows the four windows in MvPreview and
 * in number boxes, and writes every edit straight into DeviceState's fields through MvModel. Each
 * edit marks its window and attribute in m_mask, and MvApply uploads the marked parts, either from
 * the Apply button or from the auto-apply timer. Control signals pass through handle, which drops
 * them while m_busy is set (the dialog is filling its own controls) or once m_closing is set.
 * redraw rebuilds every visible value from the state, so the state stays the one source. done asks
 * before dropping pending edits and puts back the values last read.
 */
#include "multiviewer/ui/MvDialog.h"

#include "i18n/ui/PlacedControls.h"

#include "base/Lists.h"
#include "base/TextNumbers.h"
#include "base/Units.h"
#include "config/ListPresentation.h"
#include "config/ui/ComboListBox.h"
#include "i18n/LanguageText.h"
#include "i18n/ui/FormControls.h"
#include "multiviewer/ui/MvPreview.h"
#include "platform/DialogService.h"
#include "session/DeviceSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// The dialog's fixed size in twips. The bottom frame is placed from kHeight.
constexpr int kWidth = 11800;
constexpr int kHeight = 10400;
constexpr int kEditorMvs = 4; // the selector offers at most four
// Interval of the auto-apply timer. Each tick asks m_mask whether an upload is due.
constexpr int kApplyMs = 500;
constexpr int kFlashMs = 200;
// A single-shot delay. editWindow restarts it on every step, so while an arrow repeats, the
// preview catches up 1 s after the last step.
constexpr int kRedrawMs = 1000;

// Tags of the arrow buttons by index, and of the number boxes.
const char16_t *const kArrowTags[16] = { u"UCX", u"UCY", u"UCLX", u"UCLY", u"DCX", u"DCY", u"DCLX", u"DCLY",
    u"DLX", u"DLY", u"ULY", u"ULX", u"DX", u"DY", u"UX", u"UY" };
// Indexed like kArrowTags. addArrowRow takes the tag and the tip of a button from the same index.
const char16_t *const kArrowTips[16] = { u"Увеличить обрезку слева", u"Увеличить обрезку сверху",
    u"Увеличить обрезку в ширину", u"Увеличить обрезку по высоте", u"Уменьшить обрезку слева (0=нет обрезки)",
    u"Уменьшить обрезку сверху", u"Уменьшить обрезку в ширину (0=нет обрезки)",
    u"Уменьшить обрезку по высоте (0=нет обрезки)", u"Меньше по ширине", u"Меньше по высоте",
    u"Больше по высоте", u"Больше по ширине", u"Сдвиг влево", u"Сдвиг вверх", u"Сдвиг вправо",
    u"Сдвиг вниз" };
// Box index k holds the value at position k of showValues' array. TypedValue picks the field to
// change by this tag.
const char16_t *const kBoxTags[8] = { u"LX", u"LY", u"X", u"Y", u"CX", u"CY", u"CLX", u"CLY" };

QLabel *label(
    QWidget *parent, const QString &name, const QString &text, const QRect &place, bool bold = false)
{
    return PlacedLabel(parent, name, text, place, { .bold = bold });
}

QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    return PlacedButton(parent, name, text, tip, place);
}

QCheckBox *checkBox(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    return PlacedCheckBox(parent, name, text, tip, place);
}

// Creates a named frame placed at a twips rectangle.
QFrame *frame(QWidget *parent, const QString &name, const QRect &place)
{
    auto *f = named<QFrame>(parent, name);
    f->setGeometry(place);
    return f;
}

// The Enter key of a number box applies it and goes no further (the dialog would close).
class EnterFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Emitting editingFinished runs the same handler as leaving the box. The filter is
                // installed only on the number boxes, so watched is always a QLineEdit.
                emit static_cast<QLineEdit *>(watched)->editingFinished();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Every control handler is wrapped here. Setting a control while m_busy is set therefore never
// writes back into the state or sends a command.
template<typename F> void MvDialog::handle(F &&handler)
{
    if (m_busy || m_closing)
        return;
    handler();
}

MvDialog::MvDialog(
    DeviceSession &session, DialogService &dialogs, int multiviewer, int window, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_reader(session.state, session.sender,
          [&session]() -> const DeviceModel & { return session.selectedModel(); })
    , m_apply(session.sender, session.state)
{
    setObjectName(u"frmMV"_s);
    setWindowTitle(u"Настройки мультивьюера"_s);
    setFixedSize(TwipsSize(kWidth, kHeight));
    const int count = MvModel::MvCount(session.state);
    // A multiviewer the device has is accepted, also beyond the fourth on a large device.
    m_locked = multiviewer != 0;
    // With multiviewer 0 the dialog opens unlocked on group 1. Any nonzero number fixes the group
    // and disables the selector and the enable box.
    CurrentMv = m_locked ? multiviewer : 1;
    // Any other number, or a device without multiviewers: nothing is read or sent.
    if (CurrentMv < 1 || CurrentMv > count)
        CurrentMv = 0;
    // The window is clamped to 1..4. For example, 0 or 7 open window 1 or 4.
    CurrentWindow = ClampInt(1, 4, window);
    build();

    TimerPOLL.setObjectName(u"TimerPOLL"_s);
    TimerPOLL.setInterval(MvReadSequencer::kTickMs);
    connect(&TimerPOLL, &QTimer::timeout, this, &MvDialog::readTick);
    Timer_APPLY.setObjectName(u"Timer_APPLY"_s);
    Timer_APPLY.setInterval(kApplyMs);
    connect(&Timer_APPLY, &QTimer::timeout, this, &MvDialog::applyTick);
    Timer_FLASH.setObjectName(u"Timer_FLASH"_s);
    Timer_FLASH.setInterval(kFlashMs);
    // Blinks the unsaved-changes dot every kFlashMs while the timer runs. apply starts it before
    // the upload and stops it afterwards.
    connect(&Timer_FLASH, &QTimer::timeout, this, [this] { imgAPPLY->setVisible(!imgAPPLY->isVisible()); });
    TimerREDRAW.setObjectName(u"TimerREDRAW"_s);
    TimerREDRAW.setInterval(kRedrawMs);
    TimerREDRAW.setSingleShot(true);
    connect(&TimerREDRAW, &QTimer::timeout, this, &MvDialog::redraw);
    Timer_AR.setObjectName(u"Timer_AR"_s);
    Timer_AR.setInterval(MvArrowRepeat::kTickMs);
    connect(&Timer_AR, &QTimer::timeout, this, &MvDialog::arrowTick);

    // The status label is refreshed by showStatus after every tick. That is why readStarted and
    // readTimedOut need no slot here.
    connect(&m_reader, &MvReadSequencer::enableRead, this, &MvDialog::readEnabled);
    connect(&m_reader, &MvReadSequencer::readCompleted, this, &MvDialog::readCompleted);
}

MvDialog::~MvDialog() = default;

void MvDialog::build()
{
    label(this, u"labVW"_s, u"Настройка мультивьюера"_s, TwipsRect(120, 60, 3500, 300), true);
    FrameSELMV = frame(this, u"FrameSELMV"_s, TwipsRect(120, 420, 3500, 1500));
    // One radio button per group up to kEditorMvs, each with a "+" label that readEnabled and
    // readCompleted show for a group that is on.
    for (int i = 0; i < kEditorMvs; ++i) {
        selMV[i] = named<QRadioButton>(FrameSELMV, u"selMV"_s);
        SetControlIndex(selMV[i], i);
        selMV[i]->setGeometry(TwipsRect(0, 360 * i, 3250, 330));
        // selectMv gets the 0-based index, and group i covers outputs 4i+1 to 4i+4.
        connect(selMV[i], &QRadioButton::clicked, this, [this, i] { handle([this, i] { selectMv(i); }); });
        labON[i] = label(FrameSELMV, u"labON"_s, u"+"_s, TwipsRect(3280, 360 * i, 220, 330), true);
        SetControlIndex(labON[i], i);
        labON[i]->setVisible(false);
    }
    selON = checkBox(this, u"selON"_s, u"Включить мультивьюер"_s,
        u"Все выходы мультивьюера синхронно отображают его окна"_s, TwipsRect(120, 1920, 3500, 330));
    connect(selON, &QCheckBox::toggled, this, [this](bool on) { handle([this, on] { enableToggled(on); }); });
    buildWindowPanel();
    buildLayoutPanel();

    // The frame for the status line and the Apply, Read and Exit buttons sits 780 twips above the
    // dialog's bottom, across its full width less the margins.
    auto *frameOk = frame(this, u"FrameOK"_s, TwipsRect(120, kHeight - 780, kWidth - 240, 720));
    labINFO = label(frameOk, u"labINFO"_s, QString(), TwipsRect(0, 0, 3400, 300));
    cmdAPPLY = button(frameOk, u"cmdAPPLY"_s, u"Применить"_s,
        u"Немедленно загрузить в прибор данную раскладку окон"_s, TwipsRect(4200, 240, 1800, 420));
    connect(cmdAPPLY, &QPushButton::clicked, this, [this] { handle([this] { apply(); }); });
    imgAPPLY = label(frameOk, u"imgAPPLY"_s, u"●"_s, TwipsRect(3800, 300, 300, 300));
    SetControlKind(imgAPPLY, ControlKind::Image);
    imgAPPLY->setStyleSheet(u"color: red;"_s);
    imgAPPLY->setToolTip(u"Новая конфигурация заработает после её загрузки в прибор"_s);
    imgAPPLY->setVisible(false);
    cmdREAD = button(frameOk, u"cmdREAD"_s, u"Считать"_s, QString(), TwipsRect(6200, 240, 1800, 420));
    connect(cmdREAD, &QPushButton::clicked, this, [this] { handle([this] { startRead(); }); });
    cmdOK = button(frameOk, u"cmdOK"_s, u"Выход"_s, QString(), TwipsRect(8800, 240, 1800, 420));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void MvDialog::buildWindowPanel()
{
    FrameMVR = frame(this, u"FrameMVR"_s, TwipsRect(120, 2280, 3900, 5900));
    for (int k = 0; k < 4; ++k) {
        auto *box = named<QGroupBox>(FrameMVR, u"FrameWINDOW"_s);
        SetControlIndex(box, k);
        box->setTitle(u"Окно %1"_s.arg(k + 1));
        box->setGeometry(TwipsRect(0, 1140 * k, 3500, 1080));
        FrameWINDOW[k] = box;
        const int w = k + 1;
        chkWIN_SHOW[k] = checkBox(box, u"chkWIN_SHOW"_s, u"Показывать окно"_s,
            u"Окно выводится на выход (либо скрыто)"_s, TwipsRect(120, 270, 2600, 300));
        SetControlIndex(chkWIN_SHOW[k], k);
        connect(chkWIN_SHOW[k], &QCheckBox::toggled, this, [this, w](bool on) {
            handle([this, w, on] {
                // The show flag of window w lives at output index firstOutput() + w - 1, as "ON"
                // or empty. redraw then sets the box back from the state under m_busy, so that
                // toggle is dropped by handle.
                ListSet(m_session.state.MvShowWin, firstOutput() + w - 1, on ? u"ON"_s : QString());
                CurrentWindow = w;
                m_mask.markWindow(w, MvMask::kShow);
                redraw();
            });
        });
        cmdWIN_SEL[k] = named<QToolButton>(box, u"cmdWIN_SEL"_s);
        SetControlIndex(cmdWIN_SEL[k], k);
        cmdWIN_SEL[k]->setToolTip(u"Выбрать данное окно"_s);
        cmdWIN_SEL[k]->setCheckable(true);
        cmdWIN_SEL[k]->setGeometry(TwipsRect(2900, 240, 420, 360));
        connect(cmdWIN_SEL[k], &QToolButton::clicked, this,
            [this, w] { handle([this, w] { selectWindow(w); }); });
        auto *lab = label(box, u"labINPUT"_s, u"Текущий вход:"_s, TwipsRect(120, 660, 1450, 300));
        SetControlIndex(lab, k);
        lstINPUT[k] = named<QComboBox>(box, u"lstINPUT"_s);
        SetControlIndex(lstINPUT[k], k);
        lstINPUT[k]->setToolTip(u"Вход, на который скоммутировано данное окно"_s);
        lstINPUT[k]->setGeometry(TwipsRect(1580, 630, 1800, 330));
        connect(lstINPUT[k], &QComboBox::activated, this, [this, w](int index) {
            handle([this, w, index] {
                // Routing is sent to the device at once, not through m_mask and Apply. Combo index
                // 0 is input 1, and the target output is the window's output in the group.
                m_session.commands.RouteInputToOutputs(
                    index + 1, QString::number(firstOutput() + w - 1), DeviceCommands::kRouteWait);
                CurrentWindow = w;
                redraw();
            });
        });
    }
    chkSHOW_HIDDEN = checkBox(FrameMVR, u"chkSHOW_HIDDEN"_s, u"Предпросмотр для скрытых окон"_s,
        u"Окна, которые выключены из показа, всё равно отображаются в области предпросмотра (что позволяет "
        u"их "
        u"заранее настроить)"_s,
        TwipsRect(0, 4600, 3900, 300));
    connect(chkSHOW_HIDDEN, &QCheckBox::toggled, this, [this](bool on) {
        handle([this, on] {
            m_session.settings.MVPreviewHidden = on ? 1 : 0;
            redraw();
        });
    });
    chkAUTO_APPLY = checkBox(FrameMVR, u"chkAUTO_APPLY"_s, u"Автоматически применять изменения"_s,
        u"Загружать в прибор изменения автоматически, без подтверждения кнопкой 'Применить'"_s,
        TwipsRect(0, 4920, 3900, 300));
    connect(chkAUTO_APPLY, &QCheckBox::toggled, this, [this](bool on) {
        handle([this, on] {
            m_session.settings.MVAutoApply = on ? 1 : 0;
            // The timer runs only while auto-apply is on. editWindow also restarts it after each
            // step, so the upload waits kApplyMs after the last step.
            on ? Timer_APPLY.start() : Timer_APPLY.stop();
        });
    });
    auto *labAudio = label(FrameMVR, u"labAUDIO"_s, u"Источник звука:"_s, TwipsRect(0, 5280, 1500, 300));
    labAudio->setToolTip(u"Выходы мультивьюера будут передавать звук от выбранного источника"_s);
    lstAUDIO = named<QComboBox>(FrameMVR, u"lstAUDIO"_s);
    lstAUDIO->setGeometry(TwipsRect(1500, 5250, 2000, 330));
    connect(lstAUDIO, &QComboBox::activated, this, [this](int) {
        handle([this] {
            ComboListBox box(lstAUDIO);
            // The audio source is one value for the whole group, so it is marked with kAudio and
            // no window bit.
            m_session.state.SetMvGroupValue(m_session.state.MvAudioSrc, firstOutput(), SelectedItemKey(box));
            mark(MvMask::kAudio);
        });
    });
}

// down and up are indices into kArrowTags and kArrowTips, and boxIndex is an index into kBoxTags.
// The lowering button sits at left + 1100, the box at left + 1445 and the raising button at left +
// 2150. For a Y tag the lowering button points up, since a smaller value moves the window up on
// screen.
void MvDialog::addArrowRow(QWidget *parent, int top, int left, const QString &labelName,
    const QString &labelText, int boxIndex, int down, int up)
{
    label(parent, labelName, labelText, TwipsRect(left, top + 30, 1100, 300));
    for (int index : { down, up }) {
        auto *b = named<QToolButton>(parent, u"cmdAR"_s);
        SetControlIndex(b, index);
        SetControlTag(b, QString::fromUtf16(kArrowTags[index]));
        b->setToolTip(QString::fromUtf16(kArrowTips[index]));
        const bool isDown = index == down;
        const bool vertical = QString::fromUtf16(kArrowTags[index]).endsWith(u'Y');
        b->setArrowType(
            vertical ? (isDown ? Qt::UpArrow : Qt::DownArrow) : (isDown ? Qt::LeftArrow : Qt::RightArrow));
        b->setGeometry(TwipsRect(left + (isDown ? 1100 : 2150), top, 330, 330));
        connect(b, &QToolButton::pressed, this,
            [this, index] { handle([this, index] { arrowPressed(index); }); });
        // Releasing the button ends the repeat. The first step was already taken on press.
        connect(b, &QToolButton::released, this, [this] {
            m_repeat.release();
            Timer_AR.stop();
        });
        cmdAR[index] = b;
    }
    auto *box = named<QLineEdit>(parent, u"txtNUM_ENTRY_"_s);
    SetControlIndex(box, boxIndex);
    SetControlTag(box, QString::fromUtf16(kBoxTags[boxIndex]));
    box->setGeometry(TwipsRect(left + 1445, top, 690, 330));
    // The filter is parented to the box, so it goes away with the box.
    box->installEventFilter(new EnterFilter(box));
    connect(box, &QLineEdit::editingFinished, this, [this, boxIndex] {
        handle([this, boxIndex] {
            const QString text = txtNUM_ENTRY[boxIndex]->text();
            // A typed value goes through editWindow as a step, so it is clamped before it is
            // stored and the preview follows after kRedrawMs.
            editWindow(
                [boxIndex, text](MvWindow &v) {
                    return MvModel::TypedValue(v, QString::fromUtf16(kBoxTags[boxIndex]), text);
                },
                true);
        });
    });
    txtNUM_ENTRY[boxIndex] = box;
}

void MvDialog::buildLayoutPanel()
{
    FrameMV = frame(this, u"FrameMV"_s, TwipsRect(4100, 60, 7560, 9400));
    labPREVIEW = label(FrameMV, u"labPREVIEW"_s, m_session.messages.text(Msg::WindowPositionAndSize),
        TwipsRect(240, 120, 6900, 300));
    labPREVIEW->setToolTip(
        u"Щёлкните по окну, перетащите в нужное место. Размер измените, потянув за правый или нижний "
        u"край окна"_s);
    m_preview = new MvPreview(FrameMV);
    SetControlKind(m_preview, ControlKind::Other);
    // The preview widget sits at kBox's top left inside the frame. MvPreviewGeometry's twips
    // coordinates therefore measure from the same corner as the frame.
    m_preview->move(
        TwipsToPixels(MvPreviewGeometry::kBox.left()), TwipsToPixels(MvPreviewGeometry::kBox.top()));
    connect(m_preview, &MvPreview::windowSelected, this,
        [this](int w) { handle([this, w] { selectWindow(w); }); });
    // Not wrapped in handle: windowDragged checks m_busy and m_closing itself.
    connect(m_preview, &MvPreview::windowDragged, this, &MvDialog::windowDragged);

    const int row = 4620;
    label(FrameMV, u"labLAYOUTS"_s, u"Раскладки"_s, TwipsRect(240, row, 1400, 300), true);
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        MvModel::Layout layout;
    } layouts[] = {
        { u"cmdLAYOUT_FULLSCR", u"Полный экран", MvModel::Layout::FullScreen },
        { u"cmdLAYOUT_PIP", u"Картинка-в-картинке (PIP)", MvModel::Layout::Pip },
        { u"cmdLAYOUT_QUAD", u"Квадратор", MvModel::Layout::Quad },
        { u"cmdLAYOUT_4", u"Большая и три малых", MvModel::Layout::BigThree },
    };
    for (int k = 0; k < 4; ++k) {
        const MvModel::Layout layout = layouts[k].layout;
        auto *b = button(FrameMV, QString::fromUtf16(layouts[k].name), QString::fromUtf16(layouts[k].caption),
            QString(), TwipsRect(240 + 3480 * (k % 2), row + 330 + 390 * (k / 2), 3440, 360));
        connect(b, &QPushButton::clicked, this, [this, layout] {
            handle([this, layout] {
                if (CurrentMv < 1)
                    return;
                // ApplyLayout writes the views, show flags and layers of all four windows and
                // returns the bits to mark.
                mark(MvModel::ApplyLayout(m_session.state, firstOutput(), layout, m_canvas));
                redraw();
            });
        });
    }
    const int winRow = row + 1200;
    label(FrameMV, u"labWIN"_s, u"Выбрано окно"_s, TwipsRect(240, winRow + 30, 1400, 300));
    txtWIN = named<QLineEdit>(FrameMV, u"txtWIN"_s);
    txtWIN->setReadOnly(true);
    txtWIN->setToolTip(u"Номер текущего окна, для него выводятся все параметры"_s);
    txtWIN->setGeometry(TwipsRect(1680, winRow, 450, 330));
    auto *down
        = button(FrameMV, u"cmdWIN_DOWN"_s, u"<"_s, u"Предыдущее окно"_s, TwipsRect(2200, winRow, 400, 330));
    auto *up
        = button(FrameMV, u"cmdWIN_UP"_s, u">"_s, u"Следующее окно"_s, TwipsRect(2640, winRow, 400, 330));
    // The previous and next buttons stop at windows 1 and 4 rather than wrapping.
    connect(down, &QPushButton::clicked, this,
        [this] { handle([this] { selectWindow(ClampInt(1, 4, CurrentWindow - 1)); }); });
    connect(up, &QPushButton::clicked, this,
        [this] { handle([this] { selectWindow(ClampInt(1, 4, CurrentWindow + 1)); }); });

    FrameSIZEPOS = frame(FrameMV, u"FrameSIZEPOS"_s, TwipsRect(240, winRow + 420, 7300, 2100));
    QWidget *p = FrameSIZEPOS;
    label(p, u"labPOSITION"_s, u"Положение"_s, TwipsRect(0, 0, 1500, 300), true);
    const struct
    {
        const char16_t *name;
        const char16_t *tip;
        const char16_t *symbol;
        MvModel::Placement placement;
        int x, y;
    } places[] = {
        { u"cmdGO_UL", u"В верхний левый угол", u"↖", MvModel::Placement::UpperLeft, 0, 0 },
        { u"cmdGO_UR", u"В верхний правый угол", u"↗", MvModel::Placement::UpperRight, 2, 0 },
        { u"cmdGO_BL", u"В нижний левый угол", u"↙", MvModel::Placement::BottomLeft, 0, 2 },
        { u"cmdGO_BR", u"В нижний правый угол", u"↘", MvModel::Placement::BottomRight, 2, 2 },
        { u"cmdGO_C", u"В центр", u"•", MvModel::Placement::Centre, 1, 1 },
    };
    for (const auto &pl : places) {
        auto *b = named<QToolButton>(p, QString::fromUtf16(pl.name));
        b->setToolTip(QString::fromUtf16(pl.tip));
        b->setText(QString::fromUtf16(pl.symbol));
        // x and y place each button on a three-by-three grid of 300-twip cells, with the centre
        // button in the middle cell.
        b->setGeometry(TwipsRect(pl.x * 300, 330 + pl.y * 300, 270, 270));
        const MvModel::Placement placement = pl.placement;
        connect(b, &QToolButton::clicked, this, [this, placement] {
            handle([this, placement] {
                editWindow(
                    [this, placement](MvWindow &v) { return MvModel::Place(v, placement, m_canvas); }, false);
            });
        });
    }
    // Each call gives the box index and the lowering and raising arrow indices. For example, the
    // horizontal position uses box 2 (X) with arrows 12 (DX) and 14 (UX).
    addArrowRow(p, 330, 1000, u"labX"_s, u"гор.:"_s, 2, 12, 14);
    addArrowRow(p, 700, 1000, u"labY"_s, u"верт.:"_s, 3, 13, 15);
    label(p, u"labSIZE"_s, u"Размер"_s, TwipsRect(0, 1260, 1500, 300), true);
    addArrowRow(p, 1260, 1000, u"labLX"_s, u"гор.:"_s, 0, 8, 11);
    addArrowRow(p, 1630, 1000, u"labLY"_s, u"верт.:"_s, 1, 9, 10);
    const char16_t *sizes[3] = { u"Маленький", u"Средний", u"Большой" };
    for (int k = 0; k < 3; ++k) {
        auto *b = button(
            p, u"cmdSIZE"_s, QString::fromUtf16(sizes[k]), QString(), TwipsRect(0, 1980 + 0 * k, 0, 0));
        SetControlIndex(b, k);
        // The buttons are created with an empty rectangle and placed here. Button k passes index k
        // (0..2) to SizePreset.
        b->setGeometry(TwipsRect(3500 + 1250 * k, 1400, 1210, 330));
        connect(b, &QPushButton::clicked, this, [this, k] {
            handle([this, k] {
                editWindow([this, k](MvWindow &v) { return MvModel::SizePreset(v, k, m_canvas); }, false);
            });
        });
    }
    auto *b169 = button(p, u"cmd16_9"_s, u"16:9"_s, QString(), TwipsRect(3500, 1770, 1210, 330));
    connect(b169, &QPushButton::clicked, this, [this] {
        handle([this] { editWindow([this](MvWindow &v) { return MvModel::Size169(v, m_canvas); }, false); });
    });

    label(p, u"labLAYER"_s, u"Наложение"_s, TwipsRect(3500, 0, 1500, 300), true);
    for (const bool top : { true, false }) {
        auto *b = button(p, top ? u"cmdLAYER_TOP"_s : u"cmdLAYER_BOTTOM"_s, top ? u"↑"_s : u"↓"_s, QString(),
            TwipsRect(3500, top ? 330 : 700, 330, 330));
        auto *l = named<QPushButton>(p, top ? u"labLAYER_TOP"_s : u"labLAYER_BOTTOM"_s);
        l->setFlat(true);
        l->setText(top ? u"Поверх всех"_s : u"Подо всеми"_s);
        l->setGeometry(TwipsRect(3860, top ? 330 : 700, 1700, 330));
        // The arrow button and the flat text button beside it run the same handler.
        for (QPushButton *target : { b, l }) {
            connect(target, &QPushButton::clicked, this, [this, top] {
                handle([this, top] {
                    if (CurrentWindow < 1 || CurrentMv < 1)
                        return;
                    // Layer changes write straight into the group's layer fields, and the returned
                    // bits are marked.
                    mark(top ? MvModel::LayerTop(m_session.state, firstOutput(), CurrentWindow)
                             : MvModel::LayerBottom(m_session.state, firstOutput(), CurrentWindow));
                    redraw();
                });
            });
        }
    }
    label(p, u"labLAYER_N"_s, u"наложение:"_s, TwipsRect(5450, 1060, 1150, 300));
    txtLAYER_N = named<QLineEdit>(p, u"txtLAYER_N"_s);
    txtLAYER_N->setReadOnly(true);
    txtLAYER_N->setGeometry(TwipsRect(6600, 1030, 450, 330));

    chkCROP = checkBox(
        FrameMV, u"chkCROP"_s, u"Включить обрезку"_s, QString(), TwipsRect(240, winRow + 2580, 2300, 300));
    connect(chkCROP, &QCheckBox::toggled, this, [this](bool on) {
        handle([this, on] {
            // No redraw: it would take the box's state from the crop, and a crop of the whole
            // picture counts as off.
            FrameCROP->setVisible(on);
            if (CurrentWindow < 1 || CurrentMv < 1)
                return;
            // The window is loaded from the state, its crop switched, and the result stored and
            // marked as a crop change. Only the boxes are refreshed.
            MvWindow v;
            MvModel::LoadWindow(m_session.state, firstOutput(), CurrentWindow, m_canvas, v);
            MvModel::SetCrop(v, on);
            MvModel::StoreWindow(m_session.state, firstOutput(), CurrentWindow, v);
            mark(MvMask::windowBit(CurrentWindow) | MvMask::kCrop);
            showValues(v);
        });
    });
    FrameCROP = frame(FrameMV, u"FrameCROP"_s, TwipsRect(240, winRow + 2580, 7320, 800));
    // FrameCROP starts at the same top as chkCROP and overlaps it. Lowering it keeps the check box
    // above and clickable.
    FrameCROP->lower();
    // The crop rows use boxes 4 to 7, each paired with lowering arrows 4 to 7 and raising arrows 0
    // to 3.
    addArrowRow(FrameCROP, 0, 2350, u"labCX"_s, u"слева"_s, 4, 4, 0);
    addArrowRow(FrameCROP, 370, 2350, u"labCY"_s, u"сверху"_s, 5, 5, 1);
    addArrowRow(FrameCROP, 0, 4840, u"labCLX"_s, u"по ширине"_s, 6, 6, 2);
    addArrowRow(FrameCROP, 370, 4840, u"labCLY"_s, u"по высоте"_s, 7, 7, 3);
}

void MvDialog::load()
{
    m_busy = true;
    DeviceState &s = m_session.state;
    // The caption is kept with its %1 and %2 placeholders, because redraw fills them in on a fresh
    // copy each time.
    m_previewCaption = labPREVIEW->text();
    const int count = MvModel::MvCount(s);
    for (int i = 0; i < kEditorMvs; ++i) {
        // Group i is labelled with outputs 4i+1 to 4i+4. For example, i = 1 reads 5-8.
        selMV[i]->setText(m_session.messages.text(
            Msg::MultiviewerOutputs, QString::number(i + 1), u"%1-%2"_s.arg(4 * i + 1).arg(4 * i + 4)));
        // Buttons for groups the device does not have are hidden. A device with one group shows
        // only the first.
        selMV[i]->setVisible(i < count);
    }
    for (int w = 1; w <= 4; ++w) {
        QComboBox *list = lstINPUT[w - 1];
        list->clear();
        for (int i = 1; i <= s.InputCount; ++i)
            list->addItem(m_session.messages.text(Msg::Input) + u' ' + QString::number(i) + u". "_s
                + m_session.registry.InputDisplayName(i, false));
    }
    chkAUTO_APPLY->setChecked(m_session.settings.MVAutoApply != 0);
    chkSHOW_HIDDEN->setChecked(m_session.settings.MVPreviewHidden != 0);
    ComboListBox audio(lstAUDIO);
    const QString tongue = m_session.settings.Tongue;
    FillOptionCombo(audio, m_session.selectedModel().mvaudio, true, true,
        [tongue](const QString &text) { return PickLanguageText(text, tongue).trimmed(); });
    // The editing panels stay hidden until readCompleted shows them for an enabled group.
    FrameMVR->setVisible(false);
    FrameMV->setVisible(false);
    cmdAPPLY->setVisible(false);
    if (m_locked) {
        FrameSELMV->setEnabled(false);
        selON->setEnabled(false);
    }
    // m_busy is cleared before the read starts, because startRead and the first ticks do not fill
    // controls themselves.
    m_busy = false;
    if (m_session.settings.MVAutoApply != 0)
        Timer_APPLY.start();
    if (CurrentMv >= 1) {
        // Only the first four groups have a radio button. A locked group beyond them is read with
        // none checked.
        if (CurrentMv <= kEditorMvs)
            selMV[CurrentMv - 1]->setChecked(true);
        s.SelectedOutput = firstOutput();
        startRead();
    }
    // The poll timer runs for the dialog's whole life. With no read running, a tick does nothing.
    TimerPOLL.start();
}

void MvDialog::selectMv(int index)
{
    // Choosing the group already shown reads it again but keeps the current window.
    if (index + 1 != CurrentMv) {
        CurrentMv = index + 1;
        CurrentWindow = 1;
    }
    m_session.state.SelectedOutput = firstOutput();
    // This canvas is used until the read completes. readCompleted computes it again from the
    // freshly read resolution.
    m_canvas = MvModel::CanvasOf(m_session.state, m_session.selectedModel(), firstOutput());
    startRead();
}

void MvDialog::startRead()
{
    if (CurrentMv < 1)
        return;
    FrameSELMV->setEnabled(false);
    selON->setEnabled(false);
    cmdREAD->setEnabled(false);
    FrameMVR->setVisible(false);
    FrameMV->setVisible(false);
    cmdAPPLY->setVisible(false);
    // The read overwrites the fields the old marks referred to, so the marks and the red dot are
    // cleared with it.
    m_mask.clear();
    imgAPPLY->setVisible(false);
    m_reader.start(firstOutput());
    showStatus();
}

void MvDialog::readTick()
{
    m_reader.MvTick();
    showStatus();
}

void MvDialog::showStatus()
{
    const Msg msg = m_reader.stateMessage();
    // Msg(0) means no read has set a message yet, so the label keeps its text.
    if (int(msg) == 0)
        return;
    QString text = m_session.messages.text(msg);
    // Dots are added only while a request is outstanding. After 3 requests the reading text ends
    // in "...", and the error steps show the message alone.
    if (m_reader.reading() && int(m_reader.step()) < int(MvReadSequencer::Step::TimedOut))
        text += m_reader.statusDots();
    labINFO->setText(text);
}

void MvDialog::readEnabled()
{
    m_busy = true;
    const DeviceState &s = m_session.state;
    selON->setChecked(MvModel::MvEnabled(s, firstOutput()));
    // Group j's flag is at the first output of that group, index 4j + 1, so one reply covers the
    // marks of every group.
    for (int j = 0; j < kEditorMvs; ++j)
        labON[j]->setVisible(ListAt(s.MvEnable, 4 * j + 1) == u"ON"_s);
    m_busy = false;
}

void MvDialog::readCompleted()
{
    m_busy = true;
    DeviceState &s = m_session.state;
    const int first = firstOutput();
    m_canvas = MvModel::CanvasOf(s, m_session.selectedModel(), first);
    ComboListBox audio(lstAUDIO);
    SelectItemByKey(audio, ListAt(s.MvAudioSrc, first));
    cmdAPPLY->setVisible(false);
    const bool on = MvModel::MvEnabled(s, first);
    selON->setChecked(on);
    for (int j = 0; j < kEditorMvs; ++j)
        labON[j]->setVisible(ListAt(s.MvEnable, 4 * j + 1) == u"ON"_s);
    FrameMVR->setVisible(on);
    FrameMV->setVisible(on);
    selON->setEnabled(!m_locked);
    FrameSELMV->setEnabled(!m_locked);
    for (int w = 1; w <= 4; ++w) {
        chkWIN_SHOW[w - 1]->setChecked(ListAt(s.MvShowWin, first + w - 1) == u"ON"_s);
        // Routed input n selects combo item n - 1.
        lstINPUT[w - 1]->setCurrentIndex(ListAt(s.Route, first + w - 1) - 1);
    }
    // A disabled group has no current window. An enabled one falls back to window 1 when none was
    // chosen.
    if (!on)
        CurrentWindow = 0;
    else if (CurrentWindow == 0)
        CurrentWindow = 1;
    m_mask.clear();
    cmdREAD->setEnabled(true);
    // A snapshot of the group as read, which done restores when pending edits are discarded.
    m_lastRead = MvModel::TakeGroup(s, first);
    m_haveRead = true;
    m_busy = false;
    redraw();
}

void MvDialog::enableToggled(bool on)
{
    DeviceState &s = m_session.state;
    if (CurrentMv < 1)
        return;
    // The refusal unchecks the box under m_busy, so the toggle that follows sends nothing.
    if (on && MvModel::GroupHasWall(s, firstOutput())) {
        m_dialogs.message(m_session.messages.text(Msg::OutputsHoldVideoWall,
                              u"%1-%2"_s.arg(firstOutput()).arg(firstOutput() + 3)),
            m_session.messages.text(Msg::MultiviewerEnableError), DialogService::Buttons::Ok,
            DialogService::Icon::Exclamation);
        m_busy = true;
        selON->setChecked(false);
        m_busy = false;
        FrameMVR->setVisible(false);
        return;
    }
    // The flag is sent at once. The group is then read again so that the panels match what the
    // device reports.
    m_session.commands.SetOutMvEnable(firstOutput(), on);
    // If the dialog is closing by now, no new read starts.
    if (m_closing)
        return;
    startRead();
}

void MvDialog::selectWindow(int w)
{
    CurrentWindow = w;
    redraw();
}

void MvDialog::mark(int bits)
{
    m_mask.mark(bits);
    imgAPPLY->setVisible(m_mask.pending());
}

// f changes the loaded window and returns the bits to mark. A result of 0, for example an unknown
// tag, leaves the state untouched. With step set, the view and the crop are clamped first.
// Otherwise the window is stored as f left it and the dialog fully redraws.
void MvDialog::editWindow(const std::function<int(MvWindow &)> &f, bool step)
{
    if (CurrentWindow < 1 || CurrentMv < 1)
        return;
    DeviceState &s = m_session.state;
    MvWindow v;
    MvModel::LoadWindow(s, firstOutput(), CurrentWindow, m_canvas, v);
    const int bits = f(v);
    if (bits == 0)
        return;
    if (step) {
        MvModel::ClampView(v, m_canvas);
        MvModel::ClampCrop(v);
    }
    MvModel::StoreWindow(s, firstOutput(), CurrentWindow, v);
    m_mask.markWindow(CurrentWindow, bits);
    // The dot is shown directly, since a nonzero mark always leaves something pending.
    imgAPPLY->setVisible(true);
    if (!step) {
        redraw();
        return;
    }
    // Steps and typed values show in the boxes at once and in the preview a moment later.
    showValues(v);
    TimerREDRAW.start();
    // Restarting the timer moves the next auto-apply check kApplyMs after the latest step.
    if (chkAUTO_APPLY->isChecked())
        Timer_APPLY.start();
}

// The caller's m_busy is saved and restored, so this can run both inside redraw and on its own.
void MvDialog::showValues(const MvWindow &v)
{
    const bool busy = m_busy;
    m_busy = true;
    const int values[8] = { v.LX, v.LY, v.X, v.Y, v.CX, v.CY, v.CLX, v.CLY };
    for (int k = 0; k < 8; ++k)
        txtNUM_ENTRY[k]->setText(QString::number(values[k]));
    m_busy = busy;
}

// A release that changed nothing (bits 0) still stores the view, which ClampView may have
// adjusted, and redraws.
void MvDialog::windowDragged(int w, const MvWindow &view, int bits)
{
    if (m_busy || m_closing || w < 1)
        return;
    MvModel::StoreWindow(m_session.state, firstOutput(), w, view);
    if (bits != 0)
        m_mask.markWindow(w, bits);
    imgAPPLY->setVisible(m_mask.pending());
    redraw();
}

void MvDialog::arrowPressed(int index)
{
    // The modifiers are read at press time. Ctrl picks the step of 10, and any modifier is passed
    // on to the repeat logic.
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool any = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // press decides whether to step at once. Timer_AR then drives the repeats until the button is
    // released.
    if (m_repeat.press(QString::fromUtf16(kArrowTags[index]), ctrl, any))
        arrowStep();
    Timer_AR.start();
}

void MvDialog::arrowTick()
{
    if (m_repeat.tick())
        arrowStep();
}

void MvDialog::arrowStep()
{
    if (m_busy || m_closing || !m_repeat.active())
        return;
    const QString tag = m_repeat.tag();
    const bool ctrl = m_repeat.ctrl();
    // tag is captured by reference because editWindow calls the function before arrowStep returns.
    editWindow([&tag, ctrl](MvWindow &v) { return MvModel::ArrowStep(v, tag, ctrl); }, true);
}

void MvDialog::applyTick()
{
    if (m_mask.autoApplyDue())
        apply();
}

void MvDialog::apply()
{
    // A run already in progress is not entered twice.
    if (CurrentMv < 1 || m_apply.running())
        return;
    Timer_FLASH.start();
    m_apply.run(firstOutput(), m_mask, m_canvas);
    Timer_FLASH.stop();
    if (m_closing)
        return;
    // What the device did not confirm stays marked.
    imgAPPLY->setVisible(m_mask.pending());
    redraw();
}

void MvDialog::redraw()
{
    if (m_closing)
        return;
    // A pending delayed redraw is cancelled, since this call does its work now.
    TimerREDRAW.stop();
    m_busy = true;
    DeviceState &s = m_session.state;
    const int first = firstOutput();
    // A disabled group, or no group at all, hands the preview selection 0 and hides the panels.
    const bool on = CurrentMv >= 1 && selON->isChecked();
    std::array<MvPreview::Window, 4> windows;
    for (int w = 1; w <= 4 && CurrentMv >= 1; ++w) {
        MvPreview::Window &win = windows[w - 1];
        win.valid = MvModel::LoadWindow(s, first, w, m_canvas, win.view);
        const int input = ListAt(s.Route, first + w - 1);
        win.input = input > 0 ? m_session.registry.InputDisplayName(input, true) : QString();
        // The show boxes are set from the state while m_busy is set, so their toggled handlers do
        // nothing.
        chkWIN_SHOW[w - 1]->setChecked(win.view.Show);
        cmdWIN_SEL[w - 1]->setChecked(w == CurrentWindow);
    }
    // %1 and %2 in the saved caption become the canvas width and height, for example 1920 and
    // 1080.
    labPREVIEW->setText(QString(m_previewCaption)
                            .replace(u"%1"_s, QString::number(m_canvas.W))
                            .replace(u"%2"_s, QString::number(m_canvas.H)));
    m_preview->setWindows(windows, m_canvas, on ? CurrentWindow : 0, chkSHOW_HIDDEN->isChecked(), on);
    FrameMVR->setVisible(on);
    FrameMV->setVisible(on);
    if (on && CurrentWindow >= 1) {
        MvWindow v = windows[CurrentWindow - 1].view;
        txtWIN->setText(QString::number(CurrentWindow));
        showValues(v);
        txtLAYER_N->setText(QString::number(v.Layer));
        chkCROP->setChecked(MvModel::CropOn(v));
        FrameCROP->setVisible(MvModel::CropOn(v));
        FrameSIZEPOS->setVisible(true);
    } else {
        txtWIN->clear();
        FrameSIZEPOS->setVisible(false);
    }
    cmdAPPLY->setVisible(on);
    imgAPPLY->setVisible(m_mask.pending());
    // While a read runs, startRead keeps the selectors disabled. Only an idle reader lets redraw
    // enable them again.
    if (!m_reader.reading()) {
        FrameSELMV->setEnabled(!m_locked);
        selON->setEnabled(!m_locked);
    }
    m_busy = false;
}

void MvDialog::done(int result)
{
    if (m_closing)
        return;
    // The question is asked only when edits are pending after a completed read. Cancel returns
    // without closing.
    if (m_mask.pending() && m_haveRead) {
        const DialogService::Answer answer = m_dialogs.message(m_session.messages.text(Msg::DiscardMvChanges),
            m_session.messages.text(Msg::MultiviewerSettings), DialogService::Buttons::OkCancel,
            DialogService::Icon::Question);
        if (answer != DialogService::Answer::Ok)
            return;
        // The crosspoint shows the group's flags from the state: they go back to what the
        // device holds.
        MvModel::RestoreGroup(m_session.state, firstOutput(), m_lastRead);
        // kFullRepaint is set so that the views showing these fields draw them again from the
        // restored state.
        m_session.state.ChangeCount = DeviceState::kFullRepaint;
    }
    // m_closing is set before the timers stop and QDialog::done runs, so any handler reached while
    // closing is dropped by handle and redraw.
    m_closing = true;
    m_reader.stop();
    TimerPOLL.stop();
    Timer_APPLY.stop();
    Timer_FLASH.stop();
    TimerREDRAW.stop();
    Timer_AR.stop();
    QDialog::done(result);
}

} // namespace qk
