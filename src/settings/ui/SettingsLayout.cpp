// The settings dialog's pages: where their controls are, what they say and what they call.

#include "settings/ui/SettingsDialog.h"

#include "base/Units.h"
#include "crosspoint/ui/CrosspointPainter.h"
#include "i18n/ui/FormControls.h"
#include "i18n/ui/NamedWidget.h"
#include "platform/SerialPortList.h"
#include "session/DeviceSession.h"
#include "settings/ui/DevicePageWidgets.h"
#include "settings/ui/SettingsDialogControls.h"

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

using namespace settingsform;

// Each page sits to the right of the button column, is kPageWidth twips wide and spans the full
// height. A strip in the dialog colour runs across its top and carries the page's bold title. The
// page is appended to m_pages, so its position there is the order in which the page builders ran.
QWidget *SettingsDialog::makePage(const QString &name, const QString &title)
{
    auto *page = named<QFrame>(this, name);
    page->setGeometry(TwipsRect(kPageLeft, 0, kPageWidth, kHeight));
    auto *strip = named<QFrame>(page, {});
    strip->setGeometry(TwipsRect(0, 0, kPageWidth, kStripHeight));
    strip->setStyleSheet(background(dialogColour()));
    // The page titles are a control array, one element per page.
    QLabel *heading = label(page, u"labTITLE"_s, title, TwipsRect(240, 300, 6000, 360), true);
    // The title's control index is the page count before this append. For example, the third page
    // built gets index 2, which matches its position in m_pages.
    SetControlIndex(heading, int(m_pages.size()));
    // Pages start hidden; ShowPage decides which one is visible.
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
    // Page button k is placed at 300 + 600k twips from the top, so k = 2 (common settings) sits at
    // 1500. It takes page k from m_pages, so all five device pages must already be built, in
    // button order, before buildFrame runs.
    for (int k = 0; k < 5; ++k) {
        QPushButton *b
            = button(this, QString::fromUtf16(buttons[k].name), QString::fromUtf16(buttons[k].caption),
                QString::fromUtf16(buttons[k].tip), TwipsRect(300, 300 + 600 * k, 2160, 540));
        QWidget *page = m_pages.at(k);
        // The page is captured by value. The click goes through handle, so it is ignored while
        // another handler runs or while the dialog is closing.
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
    // The four dialog buttons continue below the page buttons, 600 twips apart from 3600. The
    // peripherals pair is therefore at 5400. Each picture button to the left opens the same dialog
    // as its text button.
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
            // The EDID pair starts disabled. Both widgets are kept so setEdidButtonEnabled can
            // switch them later.
            image->setEnabled(false);
            b->setEnabled(false);
            m_cmdEdid = b;
            m_imgEdid = image;
            connect(b, &QPushButton::clicked, this, [this] { handle([&] { openEdidDialog(); }); });
            connect(image, &QToolButton::clicked, this, [this] { handle([&] { openEdidDialog(); }); });
        }
        // This test stands apart from the chain above. The peripherals pair gets its own members
        // and stays out of m_dialogButtons. The other three pairs are appended as button then
        // image, giving the order cmdVW, ImageVW, cmdMV, ImageMV, cmdEDID, ImageEDID.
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
    // The state strip is anchored to the right edge: its left is kWidth - 4560 = 8760 twips, and
    // it is 4440 twips wide.
    m_stateStrip->setGeometry(TwipsRect(kWidth - 4560, 120, 4440, 660));
    m_txtState = readOnlyText(m_stateStrip, u"txtSTATE"_s, TwipsRect(0, 120, 3720, 420));
    m_txtState->setAlignment(Qt::AlignCenter);
    m_cmdReread = named<QToolButton>(m_stateStrip, u"cmdREREAD"_s);
    m_cmdReread->setToolTip(u"Повторить считывание настроек"_s);
    m_cmdReread->setGeometry(TwipsRect(3840, 60, 540, 540));
    // The icon is 6 by 4 pixels smaller than the button, so the drawn picture stays inside the
    // button's border.
    const QSize iconSize = m_cmdReread->size() - QSize(6, 4);
    m_cmdReread->setIcon(QIcon(QPixmap::fromImage(CrosspointPainter::renderRereadIcon(iconSize))));
    m_cmdReread->setIconSize(iconSize);
    // Reread restarts the settings read from its first step with no countdown, because waitFirst
    // is false.
    connect(m_cmdReread, &QToolButton::clicked, this, [this] { handle([&] { StartSettingsRead(false); }); });

    m_cmdDone = button(
        this, u"cmdDONE"_s, u"Готово"_s, u"Настройка окончена"_s, TwipsRect(300, kHeight - 840, 2160, 540));
    // Unlike the other buttons made by button(), Done does not become the default button when it
    // takes focus.
    m_cmdDone->setAutoDefault(false);
    // accept reaches the overridden done(), so the Done button takes the same closing path as
    // every other way of closing.
    connect(m_cmdDone, &QPushButton::clicked, this, &QDialog::accept);
}

void SettingsDialog::buildInterfacePage()
{
    QWidget *page = makePage(u"page_GO_GUI"_s, u"Интерфейс пользователя"_s);
    label(page, u"labCOMMON"_s, u"Общие настройки интерфейса"_s, TwipsRect(240, 1080, 6000, 300), true);
    label(page, u"labTONGUE"_s, u"Язык интерфейса:"_s, TwipsRect(240, 1500, 2400, 300));
    m_lstTongue = dropDown(page, u"lstTONGUE"_s, TwipsRect(2640, 1440, 3000, 360));
    // Every selection change goes through handle. This includes changes the code itself makes
    // while filling the list, which are dropped when another handler is running.
    connect(m_lstTongue, &QComboBox::currentIndexChanged, this,
        [this](int position) { handle([&] { languageChosen(position); }); });
    m_cmdApplyTongue = button(page, u"cmdAPPLY_TONGUE"_s, u"Применить"_s, u"Применить выбранный язык"_s,
        TwipsRect(5760, 1440, 1440, 360));
    // The apply-language button is created hidden. When clicked it closes the dialog as accepted,
    // just like Done.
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
    // Each entry ties a check box to one int member of Settings. The left and top values place the
    // box in twips; the edit-presets box is indented to 600 under the presets box.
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
        // The end-user heading is created just before the flag bound to USERShowLOG. It is found
        // by that member pointer, not by its place in the table, so moving that entry moves the
        // heading's creation with it.
        if (f.setting == &Settings::USERShowLOG) {
            QLabel *user = label(page, u"labUSER"_s, u"Настройки для конечного пользователя"_s,
                TwipsRect(240, 3300, 6000, 300), true);
            user->setToolTip(u"Режим \"конечного пользователя\" включается при пуске с ключом /u в командной "
                             "строке (ярлык User Mode)"_s);
        }
        QCheckBox *box = checkBox(page, QString::fromUtf16(f.name), QString::fromUtf16(f.caption),
            QString::fromUtf16(f.tip), TwipsRect(f.left, f.top, 8400, 330));
        // Pairing the box with its Settings member lets one handler, userFlagClicked, serve all
        // eight boxes. The pair is copied into the lambda, so the table may go out of scope after
        // the loop.
        const UserFlag flag { box, f.setting };
        connect(box, &QCheckBox::clicked, this, [this, flag] { handle([&] { userFlagClicked(flag); }); });
        m_userFlags.append(flag);
        // These two boxes are also kept under their own names so other code can reach them
        // directly.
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
    // Search stays disabled here; setDeviceSearch is the place where it receives its services.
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
    // Marks the label as an image control rather than a text one.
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
    // The COM frame and the IP frame below share this exact rectangle, so showing both at once
    // would overlap them.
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
    // The warning about TCP and UDP gateways starts hidden.
    m_labComInfo->hide();
}

void SettingsDialog::buildDevicePages()
{
    // Each page gets its own context built from the same session, dialogs, reader and
    // SuppressEvents flag. A pauseTicks above zero becomes waitFirst, so 0 starts the read at once
    // and 10 counts down 10 ticks first. A page's actions go through handle, so they share the
    // dialog's re-entry guard.
    auto context = [this] {
        return DevicePageContext { m_session, m_dialogs, m_reader, SuppressEvents,
            [this](int pauseTicks) { StartSettingsRead(pauseTicks > 0, pauseTicks); },
            [this] { saveSelectedDevice(); },
            [this](const std::function<void()> &action) { handle(action); } };
    };
    // These three are built after the interface and connection pages, giving them positions 2, 3
    // and 4 in m_pages. That matches cmdGO_COMMON, cmdGO_IN and cmdGO_OUT.
    m_commonPage = new CommonPage(makePage(u"page_GO_COMMON"_s, u"Общие настройки прибора"_s), context());
    m_inputsPage = new InputsPage(makePage(u"page_GO_IN"_s, u"Настройки входов прибора"_s), context());
    m_outputsPage = new OutputsPage(makePage(u"page_GO_OUT"_s, u"Настройки выходов прибора"_s), context());
}

void SettingsDialog::buildFirmwarePage()
{
    // The firmware page is built without makePage, so it has no title strip and no control index.
    // It is appended after the five device pages, and no page button takes that position.
    QWidget *page = named<QFrame>(this, u"page_GO_FW"_s);
    page->setGeometry(TwipsRect(kPageLeft, 0, kPageWidth, kHeight));
    page->hide();
    m_pages.append(page);

    const QString fileTip = u"Файл (тип .zupdate) с прошивкой"_s;
    QPushButton *zelta = button(page, u"cmdGO_ZELTA"_s, u"Получение обновлений"_s,
        u"Проверка и получение обновлений прошивок с интернет-ресурсов Zelta"_s,
        TwipsRect(240, 1080, 3000, 420));
    // Of the three firmware buttons, only the main-firmware button is enabled and connected; the
    // update and web buttons start disabled with no handler.
    zelta->setEnabled(false);
    m_cmdGoFwMain = button(page, u"cmdGO_FW_MAIN"_s, u"Основная прошивка"_s,
        u"Обновление основной прошивки прибора"_s, TwipsRect(3360, 1080, 3000, 420));
    connect(m_cmdGoFwMain, &QPushButton::clicked, this, [this] { handle([&] { firmwareMain(); }); });
    QPushButton *web = button(page, u"cmdGO_FW_WEB"_s, u"Веб-страница"_s,
        u"Обновление веб-страницы прибора"_s, TwipsRect(6480, 1080, 3000, 420));
    web->setEnabled(false);

    m_frameFwMain = named<QFrame>(page, u"FrameFW_MAIN"_s);
    m_frameFwMain->setGeometry(TwipsRect(240, 1620, kPageWidth - 480, 5400));
    // The main-firmware frame starts hidden inside the firmware page.
    m_frameFwMain->hide();
    label(m_frameFwMain, u"labTIP_CONNCOM"_s,
        u"Подключите прибор к com-порту компьютера. Выберите номер порта в компьютере"_s,
        TwipsRect(0, 0, 6000, 480))
        ->setToolTip(fileTip);
    m_lstComPortFw = dropDown(m_frameFwMain, u"lstCOM_PORT"_s, TwipsRect(6240, 0, 3000, 360));
    // The firmware COM port list is created disabled.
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
    // This is a label, despite its txt name, and it starts with empty text.
    label(m_frameFwMain, u"txtFW_UP"_s, {}, TwipsRect(5040, 3120, 4800, 300))->setToolTip(fileTip);

    m_frameProgress = named<QFrame>(page, u"FramePROGRESS"_s);
    m_frameProgress->setGeometry(TwipsRect(240, 5400, kPageWidth - 480, 1500));
    label(m_frameProgress, u"labPROGRESS"_s, u"Процесс обновления"_s, TwipsRect(0, 0, 4000, 300), true);
    label(m_frameProgress, u"labPERCENT"_s, u"0%"_s, TwipsRect(4200, 0, 1000, 300));
    auto *done = named<QFrame>(m_frameProgress, u"picPROGRESS_DONE"_s);
    // The finished bar starts at zero width and the remaining bar at the full 9000 twips. Together
    // they show 0%, matching the labPERCENT text.
    done->setGeometry(TwipsRect(0, 420, 0, 300));
    done->setStyleSheet(background(u"rgb(0,64,0)"_s));
    auto *rest = named<QFrame>(m_frameProgress, u"picPROGRESS_REST"_s);
    rest->setGeometry(TwipsRect(0, 420, 9000, 300));
    rest->setStyleSheet(background(u"rgb(236,181,5)"_s));
    label(m_frameProgress, u"labPROGRESS_WARNING"_s,
        u"Прерывание процесса прошивки может повредить прибор!"_s, TwipsRect(0, 840, 9000, 300));
    // The progress frame starts hidden.
    m_frameProgress->hide();
}

} // namespace qk
