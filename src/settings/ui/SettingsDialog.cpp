#include "settings/ui/SettingsDialog.h"

#include "i18n/ui/NamedWidget.h"

#include "base/Units.h"
#include "config/ListPresentation.h"
#include "config/ui/ComboListBox.h"
#include "crosspoint/ui/CrosspointPainter.h"
#include "edid/ui/EdidDialog.h"
#include "i18n/LanguageText.h"
#include "i18n/ui/ApplyLanguageToForm.h"
#include "i18n/ui/FormControls.h"
#include "multiviewer/ui/MvDialog.h"
#include "peripherals/ui/PeripheralsDialog.h"
#include "platform/DialogService.h"
#include "platform/SerialPortList.h"
#include "presets/ui/NamesDialog.h"
#include "session/DeviceSession.h"
#include "settings/ConnectionChoice.h"
#include "settings/ui/DevicePageWidgets.h"
#include "videowall/ui/WallEditorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

constexpr int kWidth = 13320;
constexpr int kHeight = 7425;
constexpr int kPageLeft = 2760;
constexpr int kPageWidth = kWidth - kPageLeft;
constexpr int kStripHeight = 915;
constexpr int kComPorts = SerialPortList::kMaxNumber;

const QString kBuiltinLanguage = u"RU"_s;
const QString kBuiltinLanguageName = u"Русский"_s;
const QString kDialogColour = u"rgb(202,206,216)"_s;
const QString kHighlightColour = u"rgb(248,248,248)"_s;

QString background(const QString &colour)
{
    return u"background-color: %1;"_s.arg(colour);
}

QLabel *label(
    QWidget *parent, const QString &name, const QString &text, const QRect &place, bool bold = false)
{
    auto *l = named<QLabel>(parent, name);
    l->setText(text);
    l->setGeometry(place);
    l->setWordWrap(true);
    if (bold) {
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
    }
    return l;
}

QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    auto *b = named<QPushButton>(parent, name);
    b->setText(text);
    b->setToolTip(tip);
    b->setGeometry(place);
    return b;
}

QComboBox *dropDown(QWidget *parent, const QString &name, const QRect &place)
{
    auto *c = named<QComboBox>(parent, name);
    c->setEditable(false);
    c->setGeometry(place);
    return c;
}

QCheckBox *checkBox(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    auto *c = named<QCheckBox>(parent, name);
    c->setText(text);
    c->setToolTip(tip);
    c->setGeometry(place);
    return c;
}

QLineEdit *readOnlyText(QWidget *parent, const QString &name, const QRect &place)
{
    auto *t = named<QLineEdit>(parent, name);
    t->setReadOnly(true);
    t->setGeometry(place);
    return t;
}

} // namespace

template<typename F> void SettingsDialog::handle(F &&handler)
{
    if (m_busy || m_closing)
        return;
    m_busy = true;
    handler();
    m_busy = false;
}

SettingsDialog::SettingsDialog(
    DeviceSession &session, DialogService &dialogs, const QString &applicationFolder, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_imagesFolder(QDir(applicationFolder).filePath(u"images"_s))
    , m_reader(session.state, session.sender,
          [&session]() -> const DeviceModel & { return session.selectedModel(); })
{
    setObjectName(u"frmSETTINGS"_s);
    setWindowTitle(u"Настройки"_s);
    setModal(true);
    setFixedSize(TwipsSize(kWidth, kHeight));
    setStyleSheet(u"QDialog#frmSETTINGS { %1 }"_s.arg(background(kDialogColour)));

    m_timer.setObjectName(u"Timer_POLL"_s);
    m_timer.setInterval(kReadInterval);
    connect(&m_timer, &QTimer::timeout, this, &SettingsDialog::readTick);
    connect(&m_reader, &SettingsReadSequencer::readStarted, this, [this] {
        setPageControlsEnabled(true);
        setEdidButtonEnabled(false);
        showReadState();
    });
    connect(&m_reader, &SettingsReadSequencer::readCompleted, this, [this] {
        setEdidButtonEnabled(true);
        showReadState();
    });
    connect(&m_reader, &SettingsReadSequencer::readTimedOut, this, &SettingsDialog::showReadState);

    buildInterfacePage();
    buildConnectionPage();
    buildDevicePages();
    buildFirmwarePage();
    buildFrame();
}

SettingsDialog::~SettingsDialog() = default;

// ---- building ----

QWidget *SettingsDialog::makePage(const QString &name, const QString &title)
{
    auto *page = named<QFrame>(this, name);
    page->setGeometry(TwipsRect(kPageLeft, 0, kPageWidth, kHeight));
    auto *strip = named<QFrame>(page, {});
    strip->setGeometry(TwipsRect(0, 0, kPageWidth, kStripHeight));
    strip->setStyleSheet(background(kDialogColour));
    // The page titles are a control array, one element per page.
    QLabel *heading = label(page, u"labTITLE"_s, title, TwipsRect(240, 300, 6000, 360), true);
    SetControlIndex(heading, int(m_pages.size()));
    page->hide();
    m_pages.append(page);
    return page;
}

void SettingsDialog::buildFrame()
{
    struct PageButton
    {
        const char16_t *name;
        const char16_t *caption;
        const char16_t *tip;
    };
    const PageButton buttons[] = {
        { u"cmdGO_GUI", u"Интерфейс",
            u"Настроить параметры отображения и взаимодействия с пользователем ПО" },
        { u"cmdGO_INIT", u"Связь с прибором", u"Выбрать прибор для работы, настроить соединение с ним" },
        { u"cmdGO_COMMON", u"Общие настройки", u"Общие параметры прибора в целом" },
        { u"cmdGO_IN", u"Входы", u"Настроить входы прибора" },
        { u"cmdGO_OUT", u"Выходы", u"Настроить выходы прибора" },
    };
    for (int k = 0; k < 5; ++k) {
        QPushButton *b
            = button(this, QString::fromUtf16(buttons[k].name), QString::fromUtf16(buttons[k].caption),
                QString::fromUtf16(buttons[k].tip), TwipsRect(300, 300 + 600 * k, 2160, 540));
        QWidget *page = m_pages.at(k);
        connect(b, &QPushButton::clicked, this, [this, page] { handle([&] { ShowPage(page); }); });
        m_pageButtons.append(b);
    }

    struct DialogButton
    {
        const char16_t *name;
        const char16_t *image;
        const char16_t *caption;
        const char16_t *tip;
    };
    const DialogButton dialogs[] = {
        { u"cmdVW", u"ImageVW", u"Видеостены...", u"Настроить выходы для работы в режиме видеостены" },
        { u"cmdMV", u"ImageMV", u"Мультивьюеры...", u"Настроить режимы многооконного отображения" },
        { u"cmdEDID", u"ImageEDID", u"Настроить EDID...", u"Настроить работу входов с данными EDID" },
        { u"cmdPERIF", u"imgPERIF", u"Периферия...", u"Управлять внешними устройствами через порты прибора" },
    };
    for (int k = 0; k < 4; ++k) {
        const int top = 3600 + 600 * k;
        auto *image = named<QToolButton>(this, QString::fromUtf16(dialogs[k].image));
        image->setGeometry(TwipsRect(300, top, 465, 540));
        image->setToolTip(QString::fromUtf16(dialogs[k].tip));
        QPushButton *b
            = button(this, QString::fromUtf16(dialogs[k].name), QString::fromUtf16(dialogs[k].caption),
                QString::fromUtf16(dialogs[k].tip), TwipsRect(780, top, 1680, 540));
        // The EDID dialog becomes usable after a complete settings read.
        if (k == 0) {
            connect(b, &QPushButton::clicked, this, [this] { handle([&] { openWallEditor(); }); });
            connect(image, &QToolButton::clicked, this, [this] { handle([&] { openWallEditor(); }); });
        } else if (k == 1) {
            for (QAbstractButton *target :
                { static_cast<QAbstractButton *>(b), static_cast<QAbstractButton *>(image) })
                connect(target, &QAbstractButton::clicked, this,
                    [this] { handle([this] { openMultiviewerEditor(); }); });
        } else if (k == 2) {
            image->setEnabled(false);
            b->setEnabled(false);
            m_cmdEdid = b;
            m_imgEdid = image;
            connect(b, &QPushButton::clicked, this, [this] { handle([&] { openEdidDialog(); }); });
            connect(image, &QToolButton::clicked, this, [this] { handle([&] { openEdidDialog(); }); });
        }
        if (k == 3) {
            m_cmdPerif = b;
            m_imgPerif = image;
            connect(b, &QPushButton::clicked, this, [this] { handle([&] { openPeripherals(); }); });
            connect(image, &QToolButton::clicked, this, [this] { handle([&] { openPeripherals(); }); });
        } else {
            m_dialogButtons << b << image;
        }
    }

    m_stateStrip = named<QFrame>(this, {});
    m_stateStrip->setGeometry(TwipsRect(kWidth - 4560, 120, 4440, 660));
    m_txtState = readOnlyText(m_stateStrip, u"txtSTATE"_s, TwipsRect(0, 120, 3720, 420));
    m_txtState->setAlignment(Qt::AlignCenter);
    m_cmdReread = named<QToolButton>(m_stateStrip, u"cmdREREAD"_s);
    m_cmdReread->setToolTip(u"Повторить считывание настроек"_s);
    m_cmdReread->setGeometry(TwipsRect(3840, 60, 540, 540));
    const QSize iconSize = m_cmdReread->size() - QSize(6, 4);
    m_cmdReread->setIcon(QIcon(QPixmap::fromImage(CrosspointPainter::renderRereadIcon(iconSize))));
    m_cmdReread->setIconSize(iconSize);
    connect(m_cmdReread, &QToolButton::clicked, this, [this] { handle([&] { StartSettingsRead(false); }); });

    m_cmdDone = button(
        this, u"cmdDONE"_s, u"Готово"_s, u"Настройка окончена"_s, TwipsRect(300, kHeight - 840, 2160, 540));
    m_cmdDone->setAutoDefault(false);
    connect(m_cmdDone, &QPushButton::clicked, this, &QDialog::accept);
}

void SettingsDialog::buildInterfacePage()
{
    QWidget *page = makePage(u"page_GO_GUI"_s, u"Интерфейс пользователя"_s);
    label(page, u"labCOMMON"_s, u"Общие настройки интерфейса"_s, TwipsRect(240, 1080, 6000, 300), true);
    label(page, u"labTONGUE"_s, u"Язык интерфейса:"_s, TwipsRect(240, 1500, 2400, 300));
    m_lstTongue = dropDown(page, u"lstTONGUE"_s, TwipsRect(2640, 1440, 3000, 360));
    connect(m_lstTongue, &QComboBox::currentIndexChanged, this,
        [this](int position) { handle([&] { languageChosen(position); }); });
    m_cmdApplyTongue = button(page, u"cmdAPPLY_TONGUE"_s, u"Применить"_s, u"Применить выбранный язык"_s,
        TwipsRect(5760, 1440, 1440, 360));
    m_cmdApplyTongue->hide();
    connect(m_cmdApplyTongue, &QPushButton::clicked, this, &QDialog::accept);
    QPushButton *names = button(page, u"cmdCHANGE_NAMES"_s, u"Изменить условные имена..."_s,
        u"Название матрицы, входов, выходов, видеостен - хранятся в ПО"_s, TwipsRect(7440, 1440, 2880, 360));
    connect(names, &QPushButton::clicked, this, [this] { handle([&] { openNames(); }); });

    struct Flag
    {
        const char16_t *name;
        const char16_t *caption;
        const char16_t *tip;
        int Settings::*setting;
        int left;
        int top;
    };
    const Flag flags[] = {
        { u"chkUSER_ADMINLOG", u"Показывать протокол обмена в режиме администратора",
            u"Администратор будет видеть, какими командами обмениваются ПО и прибор",
            &Settings::USERShowAdminLOG, 240, 1980 },
        { u"chkUSER_FNPRESETS", u"Разрешить вызывать пресеты кнопками F1...F12",
            u"Можно кнопками F1..F12 вызывать первые 12 пресетов", &Settings::USERAllowFNPresets, 240, 2340 },
        { u"chkUSER_DOUBLEW", u"Кнопки двойной ширины",
            u"В коммутационной матрице рисовать широкие кнопки (для удобства)",
            &Settings::USERCrossDoubleWidth, 240, 2700 },
        { u"chkUSER_LOG", u"Показывать протокол обмена обычным пользователям",
            u"Конечный пользователь будет видеть, какими командами обмениваются ПО и прибор",
            &Settings::USERShowLOG, 240, 3780 },
        { u"chkUSER_PRESETS", u"Разрешить пресеты",
            u"Разрешить конечному пользователю выбирать заранее заданные пресеты", &Settings::USERShowPresets,
            240, 4140 },
        { u"chkUSER_ALTERPRESETS", u"Разрешить редактировать пресеты",
            u"Разрешить конечному пользователю определять и переопределять пресеты",
            &Settings::USERAllowAlterPresets, 600, 4500 },
        { u"chkUSER_ALTERMV", u"Разрешить редактировать окна мультивьюеров",
            u"Разрешить конечному пользователю манипулировать окнами (включать, менять)",
            &Settings::USERAllowAlterLayouts, 240, 4860 },
        { u"chkUSER_SHOWAUDIO", u"Показывать коммутатор отдельных аудиовыходов",
            u"Конечный пользователь сможет управлять коммутацией отдельных аудиовыходов прибора",
            &Settings::USERShowAudio, 240, 5220 },
    };
    for (const Flag &f : flags) {
        if (f.setting == &Settings::USERShowLOG) {
            QLabel *user = label(page, u"labUSER"_s, u"Настройки для конечного пользователя"_s,
                TwipsRect(240, 3300, 6000, 300), true);
            user->setToolTip(u"Режим \"конечного пользователя\" включается при пуске с ключом /u в командной "
                             "строке (ярлык User Mode)"_s);
        }
        QCheckBox *box = checkBox(page, QString::fromUtf16(f.name), QString::fromUtf16(f.caption),
            QString::fromUtf16(f.tip), TwipsRect(f.left, f.top, 8400, 330));
        const UserFlag flag { box, f.setting };
        connect(box, &QCheckBox::clicked, this, [this, flag] { handle([&] { userFlagClicked(flag); }); });
        m_userFlags.append(flag);
        if (f.setting == &Settings::USERAllowAlterPresets)
            m_chkUserAlterPresets = box;
        if (f.setting == &Settings::USERShowAudio)
            m_chkUserShowAudio = box;
    }
}

void SettingsDialog::buildConnectionPage()
{
    QWidget *page = makePage(u"page_GO_INIT"_s, u"Соединение с прибором"_s);
    m_cmdSearch = button(page, u"cmdSEARCH"_s, u"Найти и выбрать прибор..."_s,
        u"Найти прибор, имеющийся в локальной сети или подключённый по RS-232"_s,
        TwipsRect(240, 1080, 3600, 420));
    m_cmdSearch->setEnabled(false);
    connect(m_cmdSearch, &QPushButton::clicked, this, [this] { handle([this] { openDeviceSearch(); }); });

    label(page, u"labMODEL"_s, u"Модель прибора:"_s, TwipsRect(240, 1680, 2000, 300));
    m_lstModel = dropDown(page, u"lstMODEL"_s, TwipsRect(240, 2000, 4680, 360));
    connect(m_lstModel, &QComboBox::currentIndexChanged, this,
        [this](int position) { handle([&] { DeviceChosen(position); }); });
    m_txtInfo = named<QPlainTextEdit>(page, u"txtINFO"_s);
    m_txtInfo->setReadOnly(true);
    m_txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtInfo->setGeometry(TwipsRect(240, 2480, 4680, 1500));
    m_imgInfo = named<QLabel>(page, u"imgINFO"_s);
    m_imgInfo->setGeometry(TwipsRect(240, 4100, 4680, 1125));
    m_imgInfo->setAlignment(Qt::AlignCenter);
    SetControlKind(m_imgInfo, ControlKind::Image);

    QLabel *kind = label(page, u"labCOMM_TYPE"_s, u"Связь:"_s, TwipsRect(5400, 1680, 1200, 300));
    kind->setToolTip(u"Тип связи с прибором"_s);
    m_lstCommType = dropDown(page, u"lstCOMM_TYPE"_s, TwipsRect(6600, 1620, 3000, 360));
    connect(m_lstCommType, &QComboBox::currentIndexChanged, this,
        [this](int position) { handle([&] { kindChosen(position); }); });
    m_chkKeepAlive = checkBox(page, u"chkKEEPALIVE"_s, u"Проверять связь"_s,
        u"Периодически обмениваться командами с прибором"_s, TwipsRect(6600, 2100, 3000, 330));
    connect(m_chkKeepAlive, &QCheckBox::clicked, this,
        [this](bool on) { handle([&] { m_session.settings.PollConnection = on ? 1 : 0; }); });

    m_frameCom = named<QFrame>(page, u"FrameCOM"_s);
    m_frameCom->setGeometry(TwipsRect(5400, 2580, 4800, 1500));
    label(m_frameCom, u"labCOMPORT"_s, u"COM-порт:"_s, TwipsRect(0, 60, 1800, 300));
    m_lstComPort = dropDown(m_frameCom, u"lstCOMPORT"_s, TwipsRect(1800, 0, 2880, 360));
    connect(m_lstComPort, &QComboBox::currentIndexChanged, this,
        [this](int position) { handle([&] { comPortChosen(position); }); });
    label(m_frameCom, u"labBAUD"_s, u"Скорость обмена:"_s, TwipsRect(0, 540, 1800, 300));
    m_lstBaud = dropDown(m_frameCom, u"lstBAUD"_s, TwipsRect(1800, 480, 1560, 360));
    connect(m_lstBaud, &QComboBox::currentIndexChanged, this,
        [this](int position) { handle([&] { baudChosen(position); }); });
    QPushButton *defaults = button(m_frameCom, u"cmdCOMDEFAULTS"_s, u"По умолчанию"_s,
        u"Сбросить параметры в рекомендованные значения"_s, TwipsRect(1800, 960, 1800, 420));
    connect(defaults, &QPushButton::clicked, this, [this] { handle([&] { comDefaults(); }); });

    m_frameIp = named<QFrame>(page, u"FrameIP"_s);
    m_frameIp->setGeometry(TwipsRect(5400, 2580, 4800, 1500));
    label(m_frameIp, u"labIPADDR"_s, u"IP адрес:"_s, TwipsRect(0, 60, 1500, 300));
    m_txtIpAddr = named<QLineEdit>(m_frameIp, u"txtIPADDR"_s);
    m_txtIpAddr->setGeometry(TwipsRect(1500, 0, 2000, 360));
    label(m_frameIp, u"labIPPORT"_s, u"IP порт:"_s, TwipsRect(0, 540, 1500, 300));
    m_txtIpPort = named<QLineEdit>(m_frameIp, u"txtIPPORT"_s);
    m_txtIpPort->setGeometry(TwipsRect(1500, 480, 1000, 360));
    m_cmdIpDefaults = button(m_frameIp, u"cmdIPDEFAULTS"_s, u"По умолчанию"_s,
        u"Сбросить параметры обмена в рекомендованные значения"_s, TwipsRect(0, 960, 1800, 420));
    connect(m_cmdIpDefaults, &QPushButton::clicked, this, [this] { handle([&] { networkDefaults(); }); });
    QPushButton *apply = button(m_frameIp, u"cmdIPAPPLY"_s, u"Применить"_s,
        u"Применить заданные параметры обмена по IP"_s, TwipsRect(1920, 960, 1800, 420));
    connect(apply, &QPushButton::clicked, this, [this] { handle([&] { applyNetwork(); }); });

    m_labComInfo = label(page, u"labCOM_INFO"_s,
        u"ВНИМАНИЕ! Прибор не поддерживает подключение по ЛВС Ethernet. Варианты TCP и UDP предполагают "
        "использование соответствующих шлюзов, \"прозрачно\" передающих IP-пакеты в порт RS-232, "
        "подключённый "
        "к прибору"_s,
        TwipsRect(5400, 4200, 4800, 1200));
    m_labComInfo->hide();
}

void SettingsDialog::buildDevicePages()
{
    auto context = [this] {
        return DevicePageContext { m_session, m_dialogs, m_reader, SuppressEvents,
            [this](int pauseTicks) { StartSettingsRead(pauseTicks > 0, pauseTicks); },
            [this] { saveSelectedDevice(); },
            [this](const std::function<void()> &action) { handle(action); } };
    };
    m_commonPage = new CommonPage(makePage(u"page_GO_COMMON"_s, u"Общие настройки прибора"_s), context());
    m_inputsPage = new InputsPage(makePage(u"page_GO_IN"_s, u"Настройки входов прибора"_s), context());
    m_outputsPage = new OutputsPage(makePage(u"page_GO_OUT"_s, u"Настройки выходов прибора"_s), context());
}

void SettingsDialog::buildFirmwarePage()
{
    QWidget *page = named<QFrame>(this, u"page_GO_FW"_s);
    page->setGeometry(TwipsRect(kPageLeft, 0, kPageWidth, kHeight));
    page->hide();
    m_pages.append(page);

    const QString fileTip = u"Файл (тип .zupdate) с прошивкой"_s;
    QPushButton *zelta = button(page, u"cmdGO_ZELTA"_s, u"Получение обновлений"_s,
        u"Проверка и получение обновлений прошивок с интернет-ресурсов Zelta"_s,
        TwipsRect(240, 1080, 3000, 420));
    zelta->setEnabled(false);
    m_cmdGoFwMain = button(page, u"cmdGO_FW_MAIN"_s, u"Основная прошивка"_s,
        u"Обновление основной прошивки прибора"_s, TwipsRect(3360, 1080, 3000, 420));
    connect(m_cmdGoFwMain, &QPushButton::clicked, this, [this] { handle([&] { firmwareMain(); }); });
    QPushButton *web = button(page, u"cmdGO_FW_WEB"_s, u"Веб-страница"_s,
        u"Обновление веб-страницы прибора"_s, TwipsRect(6480, 1080, 3000, 420));
    web->setEnabled(false);

    m_frameFwMain = named<QFrame>(page, u"FrameFW_MAIN"_s);
    m_frameFwMain->setGeometry(TwipsRect(240, 1620, kPageWidth - 480, 5400));
    m_frameFwMain->hide();
    label(m_frameFwMain, u"labTIP_CONNCOM"_s,
        u"Подключите прибор к com-порту компьютера. Выберите номер порта в компьютере"_s,
        TwipsRect(0, 0, 6000, 480))
        ->setToolTip(fileTip);
    m_lstComPortFw = dropDown(m_frameFwMain, u"lstCOM_PORT"_s, TwipsRect(6240, 0, 3000, 360));
    m_lstComPortFw->setEnabled(false);
    label(m_frameFwMain, u"labTIP_PRESS5"_s,
        u"Включите прибор. Долгим нажатием (5 с) на кнопку INFO переведите в режим обновления"_s,
        TwipsRect(0, 600, 9000, 480))
        ->setToolTip(fileTip);
    label(m_frameFwMain, u"labFW_MAIN_FILE"_s, u"Выберите файл с прошивкой:"_s, TwipsRect(0, 1200, 3000, 300))
        ->setToolTip(u"Файл с новой прошивкой (тип .zupdate) от Zelta"_s);
    // No file can be chosen: the transfer is not part of this system.
    button(m_frameFwMain, u"cmdFW_MAIN_FILE"_s, u"Выбрать"_s, u"Выбрать файл на локальном диске компьютера"_s,
        TwipsRect(3120, 1140, 1200, 420));
    m_txtFwMainFile = readOnlyText(m_frameFwMain, u"txtFW_MAIN_FILE"_s, TwipsRect(4440, 1140, 5400, 420));
    label(m_frameFwMain, u"labFW_MAIN_INFO"_s, u"Информация о прошивке:"_s, TwipsRect(0, 1740, 3000, 300))
        ->setToolTip(u"Какая в выбранном файле содержится прошивка"_s);
    auto *info = named<QPlainTextEdit>(m_frameFwMain, u"txtFW_MAIN_INFO"_s);
    info->setReadOnly(true);
    info->setGeometry(TwipsRect(3120, 1740, 6720, 1200));
    label(m_frameFwMain, u"labFW_MAIN_UP"_s, u"Обновление прошивки в приборе:"_s,
        TwipsRect(0, 3120, 3000, 300));
    QPushButton *upload = button(m_frameFwMain, u"cmdFW_MAIN_UP"_s, u"Обновить"_s,
        u"Загрузить новую прошивку в прибор. Занимает несколько минут"_s, TwipsRect(3120, 3060, 1800, 420));
    connect(upload, &QPushButton::clicked, this, [this] { handle([&] { firmwareUpload(); }); });
    label(m_frameFwMain, u"txtFW_UP"_s, {}, TwipsRect(5040, 3120, 4800, 300))->setToolTip(fileTip);

    m_frameProgress = named<QFrame>(page, u"FramePROGRESS"_s);
    m_frameProgress->setGeometry(TwipsRect(240, 5400, kPageWidth - 480, 1500));
    label(m_frameProgress, u"labPROGRESS"_s, u"Процесс обновления"_s, TwipsRect(0, 0, 4000, 300), true);
    label(m_frameProgress, u"labPERCENT"_s, u"0%"_s, TwipsRect(4200, 0, 1000, 300));
    auto *done = named<QFrame>(m_frameProgress, u"picPROGRESS_DONE"_s);
    done->setGeometry(TwipsRect(0, 420, 0, 300));
    done->setStyleSheet(background(u"rgb(0,64,0)"_s));
    auto *rest = named<QFrame>(m_frameProgress, u"picPROGRESS_REST"_s);
    rest->setGeometry(TwipsRect(0, 420, 9000, 300));
    rest->setStyleSheet(background(u"rgb(236,181,5)"_s));
    label(m_frameProgress, u"labPROGRESS_WARNING"_s,
        u"Прерывание процесса прошивки может повредить прибор!"_s, TwipsRect(0, 840, 9000, 300));
    m_frameProgress->hide();
}

// ---- load and pages ----

void SettingsDialog::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_reader.stop();
    SuppressEvents = false;

    // The languages, selected as the settings have it (which shows the apply button). The
    // built-in language needs no file, but without its entry no one could choose it again.
    const Language &language = m_session.language;
    QStringList entries;
    if (language.findCode(kBuiltinLanguage) == 0)
        entries.append(kBuiltinLanguage + u' ' + kBuiltinLanguageName);
    for (qsizetype k = 1; k < language.LanguageCodes.size(); ++k)
        entries.append(language.LanguageCodes.at(k) + u' ' + language.LanguageNames.value(k));
    int selected = -1;
    {
        const QSignalBlocker blocker(m_lstTongue);
        m_lstTongue->clear();
        for (const QString &entry : std::as_const(entries)) {
            if (entry.section(u' ', 0, 0).compare(m_session.settings.Tongue, Qt::CaseInsensitive) == 0)
                selected = m_lstTongue->count();
            m_lstTongue->addItem(entry);
        }
        m_lstTongue->setCurrentIndex(-1);
    }
    m_lstTongue->setCurrentIndex(selected);

    FillDeviceList();
    m_stateStrip->raise();
    ShowPage(m_pages.at(0));
    m_timer.start();
}

void SettingsDialog::ShowPage(QWidget *page)
{
    for (QWidget *p : std::as_const(m_pages))
        p->hide();
    m_frameProgress->hide();
    for (QPushButton *b : std::as_const(m_pageButtons))
        b->setStyleSheet(background(kDialogColour));
    page->show();
    const qsizetype k = m_pages.indexOf(page);
    if (k >= 0 && k < m_pageButtons.size())
        m_pageButtons.at(k)->setStyleSheet(background(kHighlightColour));
    m_stateStrip->raise();
}

void SettingsDialog::showFirmwarePage()
{
    ShowPage(m_pages.last());
    handle([&] { firmwareMain(); });
}

void SettingsDialog::FillDeviceList()
{
    const DeviceRegistry &registry = m_session.registry;
    int position = -1;
    {
        const QSignalBlocker blocker(m_lstModel);
        m_lstModel->clear();
        for (int d = 1; d < registry.KnownDevices.size(); ++d) {
            const DeviceRecord &record = registry.KnownDevices.at(d);
            // A forgotten device keeps its place in the list of known devices, cleared.
            if (record.Typ == 0)
                continue;
            m_lstModel->addItem(u"%1 - %2 (%3)"_s.arg(m_session.catalogue.at(record.Typ).model, record.Name,
                                    record.InternalName),
                d);
        }
        position = m_lstModel->findData(registry.SelectedDevice);
        if (position < 0 && m_lstModel->count() > 0)
            position = 0;
        m_lstModel->setCurrentIndex(position);
    }
    // Selecting an entry chooses its device, also when it is the selected one already.
    if (position >= 0)
        DeviceChosen(position);
}

// ---- choosing the device ----

void SettingsDialog::DeviceChosen(int position)
{
    if (position < 0 || SuppressEvents)
        return;
    DeviceRegistry &registry = m_session.registry;
    const int d = m_lstModel->itemData(position).toInt();
    if (d < 1 || d >= registry.KnownDevices.size())
        return;
    if (d != registry.SelectedDevice && registry.SelectedDevice > 0) {
        const DialogService::Answer answer = m_dialogs.message(
            m_session.messages.text(Msg::ConfirmChangeModel), m_session.messages.text(Msg::ChangeModel),
            DialogService::Buttons::OkCancel, DialogService::Icon::Exclamation);
        if (answer == DialogService::Answer::Cancel || m_closing) {
            const QSignalBlocker blocker(m_lstModel);
            m_lstModel->setCurrentIndex(m_lstModel->findData(registry.SelectedDevice));
            return;
        }
    }
    if (d != registry.SelectedDevice) {
        // The stored connection stays; only a device without a usable one gets the model's default.
        DeviceRecord &record = registry.KnownDevices[d];
        if (!ConnectionFitsModel(record.LastCONN, m_session.catalogue.at(record.Typ)))
            registry.SetDefaultConnection(record);
        emit matrixClearRequested();
        m_reader.stop();
        m_session.selectDevice(d);
    }
    const DeviceModel &model = m_session.selectedModel();

    {
        const QSignalBlocker blocker(m_lstCommType);
        ComboListBox kinds(m_lstCommType);
        const QString tongue = m_session.settings.Tongue;
        FillOptionCombo(kinds, model.communicationtype, true, true,
            [tongue](const QString &text) { return PickLanguageText(text, tongue).trimmed(); });
    }
    ShowConnection();
    m_session.state.SelectedOutput = 1;
    m_session.state.SelectedInput = 1;
    showModelInfo();
    fillInterfacePage();

    const bool peripherals = OptionCount(model.perifrelay) + OptionCount(model.perifrs232)
            + OptionCount(model.perifrs485) + OptionCount(model.perifgpio) + OptionCount(model.perifgpi)
            + OptionCount(model.perifgpo)
        != 0;
    m_cmdPerif->setVisible(peripherals);
    m_imgPerif->setVisible(peripherals);
    m_commonPage->fill();
    m_inputsPage->fill();
    m_outputsPage->fill();
    StartSettingsRead(false);
}

void SettingsDialog::showModelInfo()
{
    const DeviceModel &model = m_session.selectedModel();
    m_txtInfo->setPlainText(PickLanguageText(model.description, m_session.settings.Tongue).trimmed());
    QPixmap picture;
    const QString path = ModelPicturePath(m_imagesFolder, model.illustration);
    if (!path.isEmpty())
        picture.load(path);
    if (picture.isNull()) {
        m_imgInfo->clear();
        return;
    }
    m_imgInfo->setPixmap(picture.scaled(m_imgInfo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void SettingsDialog::fillInterfacePage()
{
    const Settings &s = m_session.settings;
    SuppressEvents = true;
    for (const UserFlag &flag : std::as_const(m_userFlags))
        flag.box->setChecked((s.*flag.setting & 1) != 0);
    m_chkUserAlterPresets->setEnabled(s.USERShowPresets != 0);
    m_chkUserShowAudio->setVisible(m_session.state.AudioOutputCount > 0);
    SuppressEvents = false;
}

// ---- connection page ----

void SettingsDialog::ShowConnection()
{
    LinkParameters &p = m_session.link.parameters();
    const DeviceModel &model = m_session.selectedModel();
    SuppressEvents = true;
    {
        ComboListBox kinds(m_lstCommType);
        const QSignalBlocker blocker(m_lstCommType);
        SelectItemByKey(kinds, p.LinkKind);
    }

    const QList<SerialPortEntry> ports = m_session.services.serialPorts.ports();
    {
        const QSignalBlocker blocker(m_lstComPort);
        m_lstComPort->clear();
        for (int n = 1; n <= kComPorts; ++n) {
            QString text = QString::number(n);
            for (const SerialPortEntry &port : ports) {
                if (port.number == n)
                    text += u". "_s + (port.description.isEmpty() ? port.path : port.description);
            }
            m_lstComPort->addItem(text);
        }
        m_lstComPort->setCurrentIndex(p.ComPort >= 1 && p.ComPort <= kComPorts ? p.ComPort - 1 : -1);
    }

    if (p.LinkKind != u"com"_s) {
        // Never an empty address or port 0 on the page or in the device's file.
        if (const DeviceRecord *record = m_session.registry.selectedRecord();
            record && (p.HostAddress.isEmpty() || p.HostPort < 1)) {
            const NetworkEndpoint host = NetworkEndpointFor(*record, model);
            p.HostAddress = host.address;
            p.HostPort = host.port;
        }
        m_frameCom->hide();
        m_labComInfo->setVisible(model.ipsupport.isEmpty());
        m_cmdIpDefaults->setVisible(!model.ipsupport.isEmpty());
        m_frameIp->show();
    } else {
        m_frameIp->hide();
        m_labComInfo->hide();
        QString defaultBaud = model.combauds.value(0);
        if (defaultBaud.isEmpty())
            defaultBaud = u"9600"_s;
        if (p.ComBaud.isEmpty())
            p.ComBaud = defaultBaud;
        QStringList speeds = model.combauds.mid(1);
        if (speeds.isEmpty())
            speeds = { defaultBaud };
        const QSignalBlocker blocker(m_lstBaud);
        m_lstBaud->clear();
        int current = -1, marked = -1;
        for (const QString &speed : std::as_const(speeds)) {
            if (speed == defaultBaud)
                marked = m_lstBaud->count();
            if (speed == p.ComBaud)
                current = m_lstBaud->count();
            m_lstBaud->addItem(speed == defaultBaud ? speed + QString::fromUtf16(kDefaultMark) : speed);
        }
        if (current < 0) {
            current = marked >= 0 ? marked : 0;
            p.ComBaud = m_lstBaud->itemText(current).section(u' ', 0, 0);
        }
        m_lstBaud->setCurrentIndex(current);
        m_frameCom->show();
    }
    m_txtIpAddr->setText(p.HostAddress);
    m_txtIpPort->setText(QString::number(p.HostPort));
    storeConnection();
    m_chkKeepAlive->setChecked(m_session.settings.PollConnection != 0);
    SuppressEvents = false;
    // Filling the port and speed lists of a serial link reopens it, as choosing them does.
    if (p.LinkKind == u"com"_s)
        openLink();
}

void SettingsDialog::storeConnection()
{
    DeviceRecord *record = m_session.registry.selectedRecord();
    const LinkParameters &p = m_session.link.parameters();
    if (!record || p.LinkKind.isEmpty())
        return;
    if (p.LinkKind != u"com"_s && (p.HostAddress.isEmpty() || p.HostPort < 1))
        return;
    record->LastCONN = MakeConnectionString(p.LinkKind, p.ComPort, p.ComBaud, { p.HostAddress, p.HostPort });
}

void SettingsDialog::kindChosen(int position)
{
    if (position < 0 || SuppressEvents)
        return;
    LinkParameters &p = m_session.link.parameters();
    const QString kind = ItemKey(m_lstCommType->itemText(position));
    if (kind.isEmpty())
        return;
    const DeviceRecord *record = m_session.registry.selectedRecord();
    // From serial to network: the device's own address, not whatever the link held last.
    if (kind != u"com"_s && record && (p.LinkKind == u"com"_s || p.HostAddress.isEmpty() || p.HostPort < 1)) {
        const NetworkEndpoint host = NetworkEndpointFor(*record, m_session.selectedModel());
        p.HostAddress = host.address;
        p.HostPort = host.port;
    }
    p.LinkKind = kind;
    ShowConnection();
    saveSelectedDevice();
    if (!m_closing)
        openLink();
}

void SettingsDialog::comPortChosen(int position)
{
    if (position < 0 || SuppressEvents)
        return;
    m_session.link.parameters().ComPort = position + 1;
    storeConnection();
    openLink();
}

void SettingsDialog::baudChosen(int position)
{
    if (position < 0 || SuppressEvents)
        return;
    const QString speed = m_lstBaud->itemText(position).section(u' ', 0, 0);
    if (speed.isEmpty())
        return;
    m_session.link.parameters().ComBaud = speed;
    storeConnection();
    openLink();
}

void SettingsDialog::comDefaults()
{
    // The entry the model marks as its default, wherever it stands.
    int marked = 0;
    for (int k = 0; k < m_lstBaud->count(); ++k) {
        if (m_lstBaud->itemText(k).endsWith(QString::fromUtf16(kDefaultMark))) {
            marked = k;
            break;
        }
    }
    if (m_lstBaud->count() == 0)
        return;
    if (m_lstBaud->currentIndex() == marked) {
        baudChosen(marked);
        return;
    }
    const QSignalBlocker blocker(m_lstBaud);
    m_lstBaud->setCurrentIndex(marked);
    baudChosen(marked);
}

void SettingsDialog::applyNetwork()
{
    LinkParameters &p = m_session.link.parameters();
    QString address;
    if (!AcceptGatewayAddress(m_txtIpAddr->text(), address)) {
        const QString typed = m_txtIpAddr->text().trimmed();
        m_txtIpAddr->setText(p.HostAddress);
        m_txtIpPort->setText(QString::number(p.HostPort));
        m_dialogs.message(m_session.messages.text(Msg::GatewayAddressRefused, typed),
            m_session.messages.text(Msg::ConnectionError), DialogService::Buttons::Ok,
            DialogService::Icon::Exclamation);
        return;
    }
    p.HostAddress = address;
    p.HostPort = GatewayPortFromText(m_txtIpPort->text());
    m_txtIpAddr->setText(p.HostAddress);
    m_txtIpPort->setText(QString::number(p.HostPort));
    storeConnection();
    openLink();
}

void SettingsDialog::networkDefaults()
{
    const DeviceModel &model = m_session.selectedModel();
    const QStringList items = model.defaultipparameters.split(u',');
    const NetworkEndpoint host = ModelNetworkDefault(model);
    const QString transport = items.value(0).trimmed().toLower();
    ComboListBox kinds(m_lstCommType);
    const int before = m_lstCommType->currentIndex();
    {
        const QSignalBlocker blocker(m_lstCommType);
        SelectItemByKey(kinds, transport);
    }
    if (m_lstCommType->currentIndex() >= 0 && m_lstCommType->currentIndex() != before)
        kindChosen(m_lstCommType->currentIndex());
    else if (m_lstCommType->currentIndex() < 0) {
        const QSignalBlocker blocker(m_lstCommType);
        m_lstCommType->setCurrentIndex(before);
    }
    if (m_closing)
        return;
    // Taken into use only with the apply button.
    m_txtIpAddr->setText(host.address);
    m_txtIpPort->setText(QString::number(host.port));
}

void SettingsDialog::openLink()
{
    m_session.link.OpenLink();
}

void SettingsDialog::openWallEditor()
{
    // The editor owns the link while it is open.
    m_timer.stop();
    m_reader.stop();
    {
        WallEditorDialog editor(m_session, m_dialogs, this);
        ApplyLanguageToForm(m_session.language, &editor);
        editor.load();
        editor.exec();
    }
    // The walls the editor read back from the device are kept in the device's file now.
    saveSelectedDevice();
    if (!m_closing) {
        StartSettingsRead(false);
        m_timer.start();
    }
}

void SettingsDialog::saveSelectedDevice()
{
    const DeviceRecord *record = m_session.registry.selectedRecord();
    if (!record || !IsValidDeviceKey(record->MAC))
        return;
    if (!m_session.saveSelectedDevice())
        m_dialogs.message(m_session.messages.text(Msg::DeviceFileNotSaved,
                              DeviceFilePath(m_session.registry.settingsPath(), record->MAC)),
            m_session.messages.text(Msg::FileWriteError), DialogService::Buttons::Ok,
            DialogService::Icon::Exclamation);
}

// ---- interface page ----

void SettingsDialog::languageChosen(int position)
{
    if (position < 0 || SuppressEvents)
        return;
    m_session.settings.Tongue = m_lstTongue->itemText(position).section(u' ', 0, 0).toUpper();
    m_cmdApplyTongue->show();
}

void SettingsDialog::userFlagClicked(const UserFlag &flag)
{
    if (SuppressEvents)
        return;
    m_session.settings.*flag.setting = flag.box->isChecked() ? 1 : 0;
    if (flag.setting == &Settings::USERShowPresets)
        m_chkUserAlterPresets->setEnabled(flag.box->isChecked());
}

// ---- firmware page ----

void SettingsDialog::firmwareMain()
{
    if (!m_session.deviceSelected())
        return;
    m_frameFwMain->show();
    m_cmdGoFwMain->setStyleSheet(background(kHighlightColour));
    m_lstComPortFw->clear();
    const int comPort = m_session.link.parameters().ComPort;
    int selected = -1;
    for (const SerialPortEntry &port : m_session.services.serialPorts.ports()) {
        if (port.number == comPort)
            selected = m_lstComPortFw->count();
        m_lstComPortFw->addItem(u"%1  %2"_s.arg(port.number).arg(port.description));
    }
    m_lstComPortFw->setCurrentIndex(selected);
}

void SettingsDialog::firmwareUpload()
{
    // No file can be chosen, so the upload never starts.
    if (!m_txtFwMainFile->text().isEmpty() && m_lstComPortFw->currentIndex() >= 0)
        return;
    m_dialogs.message(m_session.messages.text(Msg::SelectComPortAndFirmware),
        m_session.messages.text(Msg::DeviceFirmware), DialogService::Buttons::Ok,
        DialogService::Icon::Exclamation);
}

// ---- the settings read ----

void SettingsDialog::StartSettingsRead(bool waitFirst, int pauseTicks)
{
    // The device pages are disabled during the countdown; their rows stay disabled until their
    // values are read.
    if (waitFirst)
        setPageControlsEnabled(false);
    m_reader.start(waitFirst, pauseTicks);
    showReadState();
}

void SettingsDialog::openMultiviewerEditor()
{
    m_timer.stop();
    m_reader.stop();
    {
        MvDialog dialog(m_session, m_dialogs, 0, 0, this);
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        dialog.exec();
    }
    if (m_closing)
        return;
    StartSettingsRead(false);
    m_timer.start();
}

void SettingsDialog::setDeviceSearch(DeviceSearchServices services, bool serviceMode)
{
    m_searchServices = std::move(services);
    m_searchServiceMode = serviceMode;
    m_cmdSearch->setEnabled(bool(m_searchServices.makeSocket));
}

void SettingsDialog::openDeviceSearch()
{
    if (!m_searchServices.makeSocket)
        return;
    m_timer.stop();
    m_reader.stop();
    RunDeviceSearch(m_session, m_dialogs, m_searchServices, m_searchServiceMode, this,
        [this] { emit matrixClearRequested(); });
    if (m_closing)
        return;
    // The search may have selected, added or forgotten a device: the list is filled again and
    // chooses the selected one, which starts the settings read.
    FillDeviceList();
    m_timer.start();
}

void SettingsDialog::readTick()
{
    if (m_busy || m_closing)
        return;
    m_reader.SettingsTick();
}

void SettingsDialog::setPageControlsEnabled(bool enabled)
{
    for (qsizetype k = 0; k < m_pages.size(); ++k) {
        if (m_pages.at(k)->objectName() == u"page_GO_GUI"_s)
            continue; // nothing on the interface page talks to the device
        m_pages.at(k)->setEnabled(enabled);
    }
}

void SettingsDialog::showReadState()
{
    const Msg message = m_reader.stateMessage();
    m_txtState->setText(int(message) != 0 ? m_session.messages.text(message) : QString());
}

void SettingsDialog::setEdidButtonEnabled(bool enabled)
{
    m_cmdEdid->setEnabled(enabled);
    m_imgEdid->setEnabled(enabled);
}

// The EDID dialog owns the link while it is open; the settings are read afresh after it.
void SettingsDialog::openEdidDialog()
{
    m_timer.stop();
    m_reader.stop();
    {
        EdidDialog dialog(m_session, m_dialogs, this);
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        dialog.exec();
    }
    if (m_closing)
        return;
    m_timer.start();
    StartSettingsRead(false);
}

void SettingsDialog::openPeripherals()
{
    // The peripheral dialog reads the relays on the same link: the settings read waits.
    m_timer.stop();
    {
        PeripheralsDialog dialog(m_session, QDir(m_imagesFolder).absoluteFilePath(u".."_s), this);
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        dialog.exec();
    }
    if (!m_closing)
        m_timer.start();
}

void SettingsDialog::openNames()
{
    if (!m_session.registry.selectedRecord())
        return;
    int kept = 0;
    {
        NamesDialog dialog(m_session, m_dialogs, this);
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        kept = dialog.exec();
    }
    if (m_closing)
        return;
    if (kept != 0)
        saveSelectedDevice();
    // The device's entry shows its name and its internal name, which the editor writes at once.
    const DeviceRecord *record = m_session.registry.selectedRecord();
    const int position = m_lstModel->findData(m_session.registry.SelectedDevice);
    if (record && position >= 0)
        m_lstModel->setItemText(position,
            u"%1 - %2 (%3)"_s.arg(
                m_session.catalogue.at(record->Typ).model, record->Name, record->InternalName));
}

void SettingsDialog::done(int result)
{
    Q_UNUSED(result);
    m_closing = true;
    m_timer.stop();
    m_reader.stop();
    QDialog::done(QDialog::Accepted);
}

} // namespace qk
