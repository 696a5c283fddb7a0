// The editor's controls: where they are, what they say and what they call.

#include "videowall/ui/WallEditorDialog.h"

#include "base/Units.h"
#include "i18n/ui/FormControls.h"
#include "i18n/ui/NamedWidget.h"
#include "videowall/ui/WallEditorControls.h"
#include "videowall/ui/WallPoolView.h"

#include <QComboBox>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qk {

using namespace walleditor;

// Builds one row per shown slot, 480 twips apart: a colour button, a radio button and a "+" label.
// Controls are indexed from 0 while slots count from 1, so i = 2 sits at top 600 + 960 = 1560
// twips and selects slot 3.
void WallEditorDialog::buildSlots()
{
    for (int i = 0; i < kMaxSlotsShown; ++i) {
        const int top = 600 + 480 * i;
        // The button takes the colour that WallPoolView::slotColour gives the same slot, so it
        // matches the wall's cells as the pool paints them.
        auto *colour = named<QToolButton>(this, u"imgVW_COLOR"_s);
        SetControlIndex(colour, i);
        colour->setGeometry(TwipsRect(120, top, 300, 300));
        colour->setStyleSheet(
            u"background-color: %1; border: 1px solid gray;"_s.arg(WallPoolView::slotColour(i + 1).name()));
        // Every control action goes through handle, so a click is dropped while another action,
        // closing or an upload is under way.
        connect(colour, &QToolButton::clicked, this, [this, i] { handle([&] { selectSlot(i + 1); }); });
        auto *radio = named<QRadioButton>(this, u"selVW"_s);
        SetControlIndex(radio, i);
        radio->setText(u"Видеостена %1"_s.arg(i + 1));
        radio->setGeometry(TwipsRect(480, top, 1680, 300));
        connect(radio, &QRadioButton::clicked, this, [this, i] { handle([&] { selectSlot(i + 1); }); });
        // A QLabel has no clicked signal, so the event filter sends the label's mouse events to
        // the dialog's eventFilter, and the hand cursor shows that it reacts to clicks.
        QLabel *on = label(this, u"labON"_s, u"+"_s, TwipsRect(2220, top, 240, 300), true);
        SetControlIndex(on, i);
        on->installEventFilter(this);
        on->setCursor(Qt::PointingHandCursor);
        // The three lists are filled in slot order, so index i in each of them belongs to slot i +
        // 1.
        m_imgColour.append(colour);
        m_selVW.append(radio);
        m_labON.append(on);
    }
}

// Builds the panel for an empty slot: columns and rows, the first output, the labOUTPUTS text that
// starts empty, and the create button.
void WallEditorDialog::buildCreateFrame()
{
    m_frameCreate = frame(this, u"FrameCREATE"_s, TwipsRect(kPanelLeft, kPoolTop, kPanelWidth, 5400));
    label(m_frameCreate, u"labCREATE"_s, u"Создание видеостены"_s, TwipsRect(120, 60, kPanelWidth - 240, 300),
        true);
    label(m_frameCreate, u"labFIELD"_s, u"Размерность, столбцов х строк:"_s,
        TwipsRect(120, 420, kPanelWidth - 240, 300));
    m_lstCols = dropDown(m_frameCreate, u"lstFIELD_COLS"_s, u"Размерность по горизонтали (число столбцов)"_s,
        TwipsRect(120, 780, 1200, 360));
    label(m_frameCreate, u"labFIELD_X"_s, u"x"_s, TwipsRect(1400, 780, 200, 360));
    m_lstRows = dropDown(m_frameCreate, u"lstFIELD_ROWS"_s, u"Размерность по вертикали (число строк)"_s,
        TwipsRect(1620, 780, 1200, 360));
    // activated fires only on a user's choice, not on a setCurrentIndex call, so filling or
    // resetting the lists in code never reaches sizeChosen. The flag tells sizeChosen whether rows
    // or columns changed.
    connect(m_lstCols, &QComboBox::activated, this, [this] { handle([&] { sizeChosen(false); }); });
    connect(m_lstRows, &QComboBox::activated, this, [this] { handle([&] { sizeChosen(true); }); });
    m_labOutput1 = label(m_frameCreate, u"labOUTPUT1"_s, u"Первый выход:"_s, TwipsRect(120, 1260, 1500, 300));
    m_lstOutput1 = dropDown(m_frameCreate, u"lstOUTPUT1"_s,
        u"Квадранты будут автоматически назначены на выходы, начиная с указанного"_s,
        TwipsRect(120, 1620, kPanelWidth - 240, 360));
    connect(m_lstOutput1, &QComboBox::activated, this, [this] { handle([&] { firstOutputChosen(); }); });
    m_labOutputs = label(m_frameCreate, u"labOUTPUTS"_s, {}, TwipsRect(120, 2040, kPanelWidth - 240, 600));
    m_cmdCreate = button(m_frameCreate, u"cmdCREATE"_s, u"Создать"_s,
        u"Создать видеостену из отмеченных квадрантов."_s, TwipsRect(120, 2700, 1680, 420));
    connect(m_cmdCreate, &QPushButton::clicked, this, [this] { handle([&] { create(); }); });
    label(m_frameCreate, u"labCREATE_TIP"_s,
        u"Выберите размерность будущей видеостены (число квадрантов по горизонтали и вертикали). \n\n"
        "Выберите первый используемый выход (выходы можно изменить позже) и нажмите 'Создать'."_s,
        TwipsRect(120, 3240, kPanelWidth - 240, 2000));
}

void WallEditorDialog::buildWallFrame()
{
    // FrameVW takes the same position as FrameCREATE, so the two panels cover the same place at
    // the left of the pool.
    m_frameVW = frame(this, u"FrameVW"_s, TwipsRect(kPanelLeft, kPoolTop, kPanelWidth, 6300));
    m_cmdKill = button(m_frameVW, u"cmdKILL"_s, u"Удалить видеостену"_s,
        u"Разобрать видеостену и освободить занятые ей выходы"_s, TwipsRect(120, 60, kPanelWidth - 240, 400));
    connect(m_cmdKill, &QPushButton::clicked, this, [this] { handle([&] { deleteWall(); }); });

    auto *frameSwitch = frame(m_frameVW, u"FrameSWITCH"_s, TwipsRect(120, 540, kPanelWidth - 240, 900));
    label(frameSwitch, u"labSWITCH"_s, u"Коммутация"_s, TwipsRect(60, 30, 2400, 300), true);
    label(frameSwitch, u"labINPUT"_s, u"Текущий вход:"_s, TwipsRect(60, 420, 1300, 300));
    m_lstInput = dropDown(frameSwitch, u"lstINPUT"_s, u"Вход, сигнал с которого отображает видеостена"_s,
        TwipsRect(1380, 400, kPanelWidth - 1740, 360));
    // activated passes the position in the list, not the item's data, so inputChosen has to map
    // that position itself.
    connect(m_lstInput, &QComboBox::activated, this,
        [this](int position) { handle([&] { inputChosen(position); }); });

    buildQuadFrame();

    // The list is drag-only: outputs can be dragged out of it onto the pool but nothing can be
    // dropped into it.
    m_lstDrag = new OutputDragList(m_frameVW);
    m_lstDrag->setObjectName(u"lstDRAG_OUTPUT"_s);
    m_lstDrag->setToolTip(u"Перетащите выход на квадрант, чтобы назначить его"_s);
    m_lstDrag->setGeometry(TwipsRect(120, 5160, kPanelWidth - 240, 1080));
    m_lstDrag->setDragEnabled(true);
    m_lstDrag->setDragDropMode(QAbstractItemView::DragOnly);
}

// Builds the settings of the selected cell: output, a red busy note, rotation, and four bezel
// boxes with arrows placed around a picture of a screen.
void WallEditorDialog::buildQuadFrame()
{
    m_frameQuad = frame(m_frameVW, u"FrameQUAD"_s, TwipsRect(120, 1500, kPanelWidth - 240, 3600));
    // w is the inner width of FrameQUAD, and controls sit at 60 with width w - 120, which keeps a
    // 60-twip margin on both sides.
    const int w = kPanelWidth - 240;
    label(m_frameQuad, u"labQUAD"_s, u"Настройка выбранного квадранта"_s, TwipsRect(60, 30, w - 120, 300),
        true);
    label(m_frameQuad, u"labOUTPUT"_s, u"Используется выход:"_s, TwipsRect(60, 390, 1800, 300));
    m_lstOutput = dropDown(m_frameQuad, u"lstOUTPUT"_s,
        u"Выбранный квадрант назначен на данный физический выход прибора (отображается на нём)"_s,
        TwipsRect(60, 690, w - 120, 360));
    connect(m_lstOutput, &QComboBox::activated, this,
        [this](int position) { handle([&] { outputChosen(position); }); });
    m_labOutputBusy = label(m_frameQuad, u"labOUTPUT_BUSY"_s, {}, TwipsRect(60, 1080, w - 120, 300));
    m_labOutputBusy->setStyleSheet(u"color: rgb(192,0,0);"_s);
    label(m_frameQuad, u"labROT"_s, u"Поворот:"_s, TwipsRect(60, 1440, 900, 300));
    m_lstRot = dropDown(m_frameQuad, u"lstROT"_s,
        u"Выход может работать на дисплей, повёрнутый на заданный угол"_s,
        TwipsRect(960, 1400, w - 1020, 360));
    connect(m_lstRot, &QComboBox::activated, this,
        [this](int position) { handle([&] { rotationChosen(position); }); });

    label(m_frameQuad, u"labBEZEL"_s, u"Компенсация рамки"_s, TwipsRect(60, 1860, w - 120, 300), true);
    auto *bezels = named<QFrame>(m_frameQuad, u"imgBEZELS"_s);
    bezels->setGeometry(TwipsRect(1140, 2280, 900, 900));
    bezels->setStyleSheet(
        u"QFrame#imgBEZELS { border: 6px solid rgb(60,60,60); background: rgb(120,160,210); }"_s);
    label(m_frameQuad, u"labNADP_T"_s, u"Верх"_s, TwipsRect(1140, 2040, 900, 240))
        ->setAlignment(Qt::AlignCenter);
    label(m_frameQuad, u"labNADP_B"_s, u"Низ"_s, TwipsRect(1140, 3180, 900, 240))
        ->setAlignment(Qt::AlignCenter);
    label(m_frameQuad, u"labNADP_L"_s, u"Слева"_s, TwipsRect(420, 2640, 720, 240));
    label(m_frameQuad, u"labNADP_R"_s, u"Справа"_s, TwipsRect(2100, 2640, 720, 240));

    // Boxes in the order of their Tags BR, BB, BT, BL; each with its two arrows.
    struct BezelBox
    {
        // The tag is copied to the box's Tag. Array order sets each box's index, which bezelTyped
        // receives and which m_txtBezel keeps: right, bottom, top, left.
        const char16_t *tag;
        const char16_t *caption;
        int left;
        int top;
    };
    const BezelBox boxes[] = {
        { u"BR", u"справа", 2820, 2280 },
        { u"BB", u"низ", 2820, 2880 },
        { u"BT", u"верх", 60, 2280 },
        { u"BL", u" слева", 60, 2880 },
    };
    for (int i = 0; i < 4; ++i) {
        // Each caption sits 240 twips above its box and carries the same index as the box.
        QLabel *caption = label(m_frameQuad, u"labNUM_ENTRY"_s, QString::fromUtf16(boxes[i].caption),
            TwipsRect(boxes[i].left, boxes[i].top - 240, 1000, 240));
        SetControlIndex(caption, i);
        auto *box = named<QLineEdit>(m_frameQuad, u"txtNUM_ENTRY_"_s);
        SetControlIndex(box, i);
        SetControlTag(box, QString::fromUtf16(boxes[i].tag));
        // With a validator set, pressing Return emits editingFinished only for acceptable text. An
        // empty box or a number above kBezelMax does not emit it on Return.
        box->setValidator(new QIntValidator(0, WallEditModel::kBezelMax, box));
        box->setGeometry(TwipsRect(boxes[i].left, boxes[i].top, 600, 330));
        connect(box, &QLineEdit::editingFinished, this, [this, i] { handle([&] { bezelTyped(i); }); });
        m_txtBezel.append(box);
    }
    struct Arrow
    {
        const char16_t *tag;
        const char16_t *tip;
        // box is the index into m_txtBezel that the arrow sits next to. The arrows mix down and up
        // within each pair, so arrowPressed receives the arrow's own index i, not the box index.
        int box;
        bool up;
    };
    const Arrow arrows[] = {
        { u"UBR", u"Увеличить рамку справа", 0, true },
        { u"DBR", u"Уменьшить рамку справа", 0, false },
        { u"DBB", u"Уменьшить рамку снизу", 1, false },
        { u"UBB", u"Увеличить рамку снизу", 1, true },
        { u"DBT", u"Уменьшить рамку сверху", 2, false },
        { u"UBT", u"Увеличить рамку сверху", 2, true },
        { u"DBL", u"Уменьшить рамку слева", 3, false },
        { u"UBL", u"Увеличить рамку слева", 3, true },
    };
    for (int i = 0; i < 8; ++i) {
        auto *arrow = named<QToolButton>(m_frameQuad, u"cmdAR"_s);
        SetControlIndex(arrow, i);
        SetControlTag(arrow, QString::fromUtf16(arrows[i].tag));
        arrow->setToolTip(QString::fromUtf16(arrows[i].tip));
        arrow->setArrowType(arrows[i].up ? Qt::UpArrow : Qt::DownArrow);
        // The arrows are placed in pixels from the box's geometry, which TwipsRect has already
        // converted and which shares the same parent frame. QRect::right() is left + width - 1, so
        // a box at x 40 with width 40 gives right 79, and the arrow starts at 81. Each arrow is as
        // wide as the box is tall and half as high, with up on the top half and down on the bottom
        // half.
        const QLineEdit *box = m_txtBezel.at(arrows[i].box);
        const QRect b = box->geometry();
        arrow->setGeometry(
            b.right() + 2, arrows[i].up ? b.top() : b.top() + b.height() / 2, b.height(), b.height() / 2);
        connect(arrow, &QToolButton::pressed, this, [this, i] { handle([&] { arrowPressed(i); }); });
        // The release is connected without handle, so it is never dropped while handle's busy flag
        // is set and can always stop the repeat that the press started.
        connect(arrow, &QToolButton::released, this, &WallEditorDialog::arrowReleased);
        m_cmdAR.append(arrow);
    }
}

// Builds the left column: upload, apply mark, read, exit, export and import buttons, and the info
// line above the pool.
void WallEditorDialog::buildButtons()
{
    m_cmdLoad = button(this, u"cmdLOAD"_s, u"Загрузить видеостены"_s,
        u"Загрузить конфигурацию всех видеостен в прибор"_s, TwipsRect(120, 3000, 2280, 480));
    connect(m_cmdLoad, &QPushButton::clicked, this, [this] { handle([&] { upload(); }); });
    m_imgApply = named<QToolButton>(this, u"imgAPPLY"_s);
    m_imgApply->setToolTip(u"Новая конфигурация заработает после её загрузки в прибор"_s);
    m_imgApply->setIcon(applyIcon(true));
    m_imgApply->setGeometry(TwipsRect(120, 3600, 480, 480));
    // The apply mark runs the same upload as cmdLOAD.
    connect(m_imgApply, &QToolButton::clicked, this, [this] { handle([&] { upload(); }); });
    m_cmdRead = button(this, u"cmdREAD"_s, u"Считать"_s, {}, TwipsRect(120, 4200, 2280, 480));
    connect(m_cmdRead, &QPushButton::clicked, this, [this] { handle([&] { startRead(); }); });
    m_cmdOK = button(this, u"cmdOK"_s, u"Выход"_s, {}, TwipsRect(120, kHeight - 660, 2280, 480));
    // Exit bypasses handle. accept calls the overridden done(int), so closing is decided there.
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    m_cmdExport = button(this, u"cmdEXPORT"_s, u"Сохранить в файл..."_s,
        u"Сохранить видеостены в файл, чтобы загрузить их позже или в другой прибор"_s,
        TwipsRect(120, 4920, 2280, 480));
    connect(m_cmdExport, &QPushButton::clicked, this, [this] { handle([&] { exportToFile(); }); });
    m_cmdImport = button(this, u"cmdIMPORT"_s, u"Взять из файла..."_s,
        u"Взять видеостены из файла (их нужно затем загрузить в прибор)"_s, TwipsRect(120, 5520, 2280, 480));
    connect(m_cmdImport, &QPushButton::clicked, this, [this] { handle([&] { importFromFile(); }); });
    // labINFO has the pool's width and sits above it at kPoolLeft.
    m_labInfo = label(this, u"labINFO"_s, {}, TwipsRect(kPoolLeft, 120, WallPoolLayout::kPoolWidth, 300));
}

} // namespace qk
