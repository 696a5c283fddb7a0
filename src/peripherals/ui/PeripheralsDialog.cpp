/*
 * Builds the peripheral dialog's relay and serial groups at fixed twip places, lays them out per
 * model in load() and drives the relay read from its own QTimer. Each tick goes to
 * RelayReadSequencer. Its state message goes to labINFO, and its started/completed signals disable
 * and re-enable the read button and refresh the shown relay state. Button actions run through
 * handle(), whose flags drop re-entered calls, calls during filling and calls after close. The
 * serial choices and the last sent line are kept in the session settings.
 */
#include "peripherals/ui/PeripheralsDialog.h"

#include "i18n/ui/PlacedControls.h"

#include "base/Units.h"
#include "config/ListPresentation.h"
#include "config/ui/ComboListBox.h"
#include "config/ui/WidgetListBox.h"
#include "i18n/LanguageText.h"
#include "i18n/Messages.h"
#include "peripherals/PassThrough.h"
#include "session/DeviceSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Groups stack down from kInfoBottom, each next one starting kGroupHeight-kGroupOverlap lower:
// 2955-255 = 2700 twips.
constexpr int kGroupHeight = 2955;
constexpr int kGroupOverlap = 255;
constexpr int kInfoBottom = 1335;
constexpr int kOkHeight = 435;

QLabel *label(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    return PlacedLabel(parent, name, text, place, { .wrap = true }, tip);
}

QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    return PlacedButton(parent, name, text, tip, place);
}

QGroupBox *group(QWidget *parent, const QString &name, const QString &title)
{
    // Child widgets inherit the bold group font, which is why the lists and state fields below
    // reset themselves to the dialog's font().
    auto *g = named<QGroupBox>(parent, name);
    g->setTitle(title);
    QFont font = g->font();
    font.setBold(true);
    g->setFont(font);
    return g;
}

} // namespace

template<typename F> void PeripheralsDialog::handle(F &&handler)
{
    // Drops the call while another handler runs (it may run events), while the dialog closes, or
    // while controls are being filled.
    if (m_busy || m_closing || m_filling)
        return;
    m_busy = true;
    handler();
    m_busy = false;
}

PeripheralsDialog::PeripheralsDialog(
    DeviceSession &session, const QString &applicationFolder, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_imagesFolder(QDir(applicationFolder).filePath(u"images"_s))
    , m_reader(session.state, session.sender,
          [&session]() -> const DeviceModel & { return session.selectedModel(); })
{
    setObjectName(u"frmPERIF"_s);
    setWindowTitle(u"Управление приферийным оборудованием"_s);
    setModal(true);
    setStyleSheet(u"QDialog#frmPERIF { background-color: rgb(218,222,232); }"_s);

    auto *icon = named<QLabel>(this, u"ImagePERIF"_s);
    icon->setGeometry(TwipsRect(360, 180, 480, 480));
    m_labInfo = label(this, u"labINFO"_s, {}, {}, TwipsRect(2940, 420, 1635, 915));
    m_imgPerif = named<QLabel>(this, u"imgPERIF"_s);
    m_cmdRead = button(this, u"cmdREAD"_s, u"Считать"_s,
        u"Считать текущие параметры периферийных портов из прибора"_s, TwipsRect(960, 420, 1800, 435));

    m_frameRelays = group(this, u"FrameRELAYS"_s, u"Сухие контакты (выходы реле)"_s);
    m_lstRelays = named<QListWidget>(m_frameRelays, u"lstRELAYS"_s);
    m_lstRelays->setGeometry(TwipsRect(240, 420, 3075, 2010));
    m_lstRelays->setFont(font());
    m_cmdRelayOn = button(m_frameRelays, u"cmdRELAY_ON"_s, u"Замкнуть"_s, u"Контакты будут замкнуты"_s,
        TwipsRect(3600, 420, 1800, 435));
    m_cmdRelayOff = button(m_frameRelays, u"cmdRELAY_OFF"_s, u"Разомкнуть"_s, u"Контакты будут разомкнуты"_s,
        TwipsRect(3600, 960, 1800, 435));
    m_labRelayState = label(m_frameRelays, u"labRELAY_STATE"_s, u"Состояние реле:"_s,
        u"Текущее состояние реле"_s, TwipsRect(3600, 1560, 1800, 300));
    m_txtRelayState = named<QLineEdit>(m_frameRelays, u"txtRELAY_STATE"_s);
    m_txtRelayState->setReadOnly(true);
    m_txtRelayState->setGeometry(TwipsRect(5520, 1500, 2400, 360));
    m_txtRelayState->setFont(font());
    connect(m_lstRelays, &QListWidget::currentRowChanged, this, [this] { showRelayState(); });
    connect(m_cmdRelayOn, &QPushButton::clicked, this, [this] { switchRelay(true); });
    connect(m_cmdRelayOff, &QPushButton::clicked, this, [this] { switchRelay(false); });

    m_frameRs = group(this, u"FrameRS"_s, u"Интерфейсы RS-232 / RS-485"_s);
    label(m_frameRs, u"labSEL_RS"_s, u"Выбор интерфейса:"_s, {}, TwipsRect(240, 480, 2160, 300));
    m_lstSelRs = named<QComboBox>(m_frameRs, u"lstSEL_RS"_s);
    m_lstSelRs->setToolTip(u"Параметры ниже будут относиться к выбранному интерфейсу"_s);
    m_lstSelRs->setGeometry(TwipsRect(2400, 420, 2880, 360));
    m_labRs232485 = label(m_frameRs, u"labRS232485"_s, u"RS-232 и RS-485 работают вместе"_s,
        u"В данном приборе RS-232 и RS-485 совмещены, команды выдаются одновременно на оба интерфейса"_s,
        TwipsRect(5520, 420, 2880, 420));
    label(m_frameRs, u"labBAUD"_s, u"Скорость передачи:"_s, {}, TwipsRect(240, 960, 2160, 300));
    m_lstBaud = named<QComboBox>(m_frameRs, u"lstBAUD"_s);
    m_lstBaud->setToolTip(u"Скорость передачи данных (бит/с)"_s);
    m_lstBaud->setGeometry(TwipsRect(2400, 900, 2880, 360));
    label(m_frameRs, u"labTRANSM"_s, u"Данные для передачи:"_s, {}, TwipsRect(240, 1440, 2160, 300));
    m_tTransm = named<QLineEdit>(m_frameRs, u"tTRANSM"_s);
    m_tTransm->setToolTip(u"Данные в виде строки символов (кроме символа !), байты в формате \\xFF (FF - "
                          u"шестнадц. код), также допустимы \\x21 (!) \\n (LF) \\r (CR) \\\\ (\\)"_s);
    m_tTransm->setGeometry(TwipsRect(2400, 1380, 4200, 360));
    m_chkCr = named<QCheckBox>(m_frameRs, u"chkCR"_s);
    m_chkCr->setText(u"CR"_s);
    m_chkCr->setGeometry(TwipsRect(6720, 1380, 720, 360));
    m_chkLf = named<QCheckBox>(m_frameRs, u"chkLF"_s);
    m_chkLf->setText(u"LF"_s);
    m_chkLf->setGeometry(TwipsRect(7440, 1380, 720, 360));
    m_cmdTransm = button(m_frameRs, u"cmdTRANSM"_s, u"Передать"_s,
        u"Строка будет передана с назначенной скоростью в интерфейсы RS-232 и RS-485 (формат 8,n,1)"_s,
        TwipsRect(240, 1920, 1800, 435));
    m_txtTransm = named<QPlainTextEdit>(m_frameRs, u"txtTRANSM"_s);
    m_txtTransm->setReadOnly(true);
    m_txtTransm->setGeometry(TwipsRect(2400, 1860, 5880, 900));
    m_txtTransm->setFont(font());
    connect(m_lstSelRs, &QComboBox::currentIndexChanged, this, [this] { portChosen(); });
    connect(m_lstBaud, &QComboBox::currentIndexChanged, this, [this] { baudChosen(); });
    // Checkbox changes made by load() are not written back to the settings.
    connect(m_chkCr, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            m_session.settings.LastRScr = on ? 1 : 0;
    });
    connect(m_chkLf, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            m_session.settings.LastRSlf = on ? 1 : 0;
    });
    connect(m_cmdTransm, &QPushButton::clicked, this, &PeripheralsDialog::send);

    // Provisional place; load() moves it below the last visible group.
    m_cmdOk = button(this, u"cmdOK"_s, u"Выход"_s, {}, TwipsRect(kWidth - 2160, 0, 1800, kOkHeight));
    connect(m_cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    m_timer.setObjectName(u"TimerPOLL"_s);
    m_timer.setInterval(RelayReadSequencer::kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &PeripheralsDialog::readTick);
    connect(&m_reader, &RelayReadSequencer::readStarted, this, [this] {
        m_txtRelayState->clear();
        m_cmdRead->setEnabled(false);
    });
    connect(&m_reader, &RelayReadSequencer::readCompleted, this, [this] {
        showRelayState();
        m_cmdRead->setEnabled(true);
    });
}

PeripheralsDialog::~PeripheralsDialog() = default;

void PeripheralsDialog::load()
{
    const DeviceModel &model = m_session.selectedModel();
    const QString tongue = m_session.settings.Tongue;
    const LabelPicker pick
        = [tongue](const QString &text) { return PickLanguageText(text, tongue).trimmed(); };
    m_filling = true;
    int y = kInfoBottom;

    const QPixmap picture(QDir(m_imagesFolder).filePath(model.perifillustration));
    m_imgPerif->setPixmap(picture);
    // Right-aligned with cmdOK.
    QRect place = TwipsRect(0, 180, 3600, 1095);
    // moveRight keeps the 3600-twip width and shifts the left edge so both right edges match.
    place.moveRight(m_cmdOk->geometry().right());
    m_imgPerif->setGeometry(place);
    m_imgPerif->setScaledContents(true);

    WidgetListBox relays(m_lstRelays);
    FillOptionCombo(relays, model.perifrelay, true, true, pick);
    // A model without relay items hides the group and gives it no vertical space.
    m_frameRelays->setVisible(m_lstRelays->count() > 0);
    if (m_lstRelays->count() > 0) {
        m_frameRelays->setGeometry(TwipsRect(300, y, 8535, kGroupHeight));
        y += kGroupHeight - kGroupOverlap;
    }
    // The state row stays hidden until a relay is picked and its state is known.
    m_labRelayState->hide();
    m_txtRelayState->hide();

    ComboListBox ports(m_lstSelRs);
    // Both port lists fill the one combo, RS-232 first; only the first call passes true as its
    // fourth argument.
    FillOptionCombo(ports, model.perifrs232, false, true, pick);
    FillOptionCombo(ports, model.perifrs485, false, false, pick);
    m_frameRs->setVisible(m_lstSelRs->count() > 0);
    if (m_lstSelRs->count() > 0) {
        m_frameRs->setGeometry(TwipsRect(300, y, 8535, kGroupHeight));
        y += kGroupHeight - kGroupOverlap;
        m_chkCr->setChecked(m_session.settings.LastRScr != 0);
        m_chkLf->setChecked(m_session.settings.LastRSlf != 0);
        m_tTransm->setText(m_session.settings.LastRSTxt);
        m_labRs232485->setVisible(model.hasperifrs485 > 0);
        // Going to -1 with m_filling set, then to 0 with it cleared, makes currentIndexChanged
        // fire for row 0, so portChosen fills the speeds even if row 0 was already current.
        m_lstSelRs->setCurrentIndex(-1);
        m_filling = false;
        m_lstSelRs->setCurrentIndex(0);
    }
    // Clears the flag on the path without ports too.
    m_filling = false;

    // With both groups y = 1335+2700+2700 = 6735, so okTop is 7245 and the dialog height is
    // 7245+435+765 = 8445 twips.
    const int okTop = y + 510;
    m_cmdOk->setGeometry(TwipsRect(kWidth - 2160, okTop, 1800, kOkHeight));
    setFixedSize(TwipsRect(0, 0, kWidth, okTop + kOkHeight + 765).size());
    // Every load() restarts the read from the first relay.
    m_reader.start();
    m_timer.start();
}

void PeripheralsDialog::readTick()
{
    // A relay switch waits for its answer and runs events meanwhile: its reply slot is the
    // read's, so the read does not go on under it.
    if (m_closing || m_busy)
        return;
    m_reader.RelayTick();
    const Msg state = m_reader.stateMessage();
    // Msg(0) means no tick has set a message yet, so labINFO keeps its text.
    if (int(state) != 0)
        m_labInfo->setText(m_session.messages.text(state));
}

int PeripheralsDialog::selectedRelay() const
{
    const int row = m_lstRelays->currentRow();
    // The key comes from the row text through ItemKey; a key that is no relay number gives 0,
    // which callers treat as no relay chosen.
    return row < 0 ? 0 : RelayNumber(ItemKey(m_lstRelays->item(row)->text()));
}

void PeripheralsDialog::showRelayState()
{
    m_labRelayState->hide();
    m_txtRelayState->hide();
    // Runs on row change and when a read completes, so the text reflects the last completed read.
    const Msg state = RelayStateMessage(m_session.state, m_session.selectedModel(), selectedRelay());
    if (int(state) == 0)
        return;
    m_txtRelayState->setText(m_session.messages.text(state));
    m_labRelayState->show();
    m_txtRelayState->show();
}

void PeripheralsDialog::switchRelay(bool closed)
{
    handle([&] {
        const int n = selectedRelay();
        if (n == 0)
            return;
        SwitchRelay(m_session.sender, m_session.state, m_session.selectedModel(), n, closed, 0);
        // The send may run events, during which the dialog can close; the read must then not
        // restart after done() stopped it.
        if (m_closing)
            return;
        // All relays are read again, so that the state shown is the device's.
        m_reader.start();
    });
}

void PeripheralsDialog::portChosen()
{
    if (m_filling)
        return;
    // While set, the change signals that clear() and addItem() raise are ignored by baudChosen.
    m_filling = true;
    m_lstBaud->clear();
    const QString port = SelectedItemKey(ComboListBox(m_lstSelRs));
    const QStringList speeds = PortSpeeds(m_session.selectedModel(), port);
    int defaultRow = -1;
    // Element 0 names the default and is no row: for {"9600","1200","9600"} the rows are 1200 and
    // 9600 (marked), and defaultRow is 1.
    for (qsizetype i = 1; i < speeds.size(); ++i) {
        const bool isDefault = speeds.at(i) == speeds.at(0);
        if (isDefault && defaultRow < 0)
            defaultRow = m_lstBaud->count();
        // The speed repeated after kItemKeyGap blanks is the key that baudChosen reads back
        // through ItemKey.
        m_lstBaud->addItem(speeds.at(i) + (isDefault ? QString::fromUtf16(kDefaultMark) : QString())
            + QString(kItemKeyGap, u' ') + speeds.at(i));
    }
    // As in load(), the final change runs baudChosen with m_filling clear, storing the default
    // speed; with no default, defaultRow stays -1 and nothing is stored.
    m_lstBaud->setCurrentIndex(-1);
    m_filling = false;
    m_lstBaud->setCurrentIndex(defaultRow);
}

void PeripheralsDialog::baudChosen()
{
    if (m_filling || m_lstBaud->currentIndex() < 0)
        return;
    // The key goes through toInt, so "09600" is stored as "9600" and a non-number as "0".
    m_session.settings.LastRSBaud = QString::number(ItemKey(m_lstBaud->currentText()).toInt());
}

void PeripheralsDialog::send()
{
    handle([&] {
        const QString typed = m_tTransm->text();
        // The speed comes from settings, which baudChosen keeps equal to the combo's choice.
        const PassThroughResult r = SendPassThrough(m_session.commands, m_session.settings.LastRSBaud, typed,
            m_chkCr->isChecked(), m_chkLf->isChecked(), m_session.messages);
        // An empty line gives Nothing and leaves the echo box as it was.
        if (r.outcome == PassThroughResult::Outcome::Nothing || m_closing)
            return;
        // The typed text is kept, never the line ends appended to it.
        if (r.outcome == PassThroughResult::Outcome::Sent)
            m_session.settings.LastRSTxt = typed;
        m_txtTransm->setPlainText(QString(r.echo).replace(u"\r\n"_s, u"\n"_s));
    });
}

void PeripheralsDialog::done(int result)
{
    // Set first, so handlers still inside a wait see the dialog closing and stop.
    m_closing = true;
    m_timer.stop();
    m_reader.stop();
    QDialog::done(result);
}

} // namespace qk
