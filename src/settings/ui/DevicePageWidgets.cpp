/*
 * Builds three pages of the device settings dialog in code (common, inputs and outputs), placing
 * each widget in twips through TwipsRect and wiring it to the session's commands and the settings
 * read sequencer. A page's `fill` resets its controls from the selected model and the device
 * state, then selects the first port. Selecting an input or output stores it in the device state
 * and starts a read through the context. As the reader emits `stepAnswered`, each page takes the
 * matching value from the reply slots and shows it, mostly through `OptionRow::showReply`.
 * Applying a setting sends its command and, when that succeeds, starts a new read after a pause so
 * the device's new value is read back. User actions run inside `m_context.guard`, and signal
 * blockers keep changes made by the code from firing those handlers.
 */
#include "settings/ui/DevicePageWidgets.h"

#include "i18n/ui/NamedWidget.h"

#include "base/Lists.h"
#include "base/Units.h"
#include "config/DeviceRecord.h"
#include "config/OptionList.h"
#include "i18n/LanguageText.h"
#include "i18n/ui/ApplyLanguageToForm.h"
#include "link/DeviceCommands.h"
#include "platform/DialogService.h"
#include "session/DeviceSession.h"
#include "settings/SettingsValues.h"
#include "settings/ui/UserResolutionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Step = SettingsReadSequencer::Step;

// Left edges, in twips, shared by every row's list and apply button so the columns line up on all
// pages.
constexpr int kListLeft = 2640;
constexpr int kApplyLeft = 6240;
// Rotation, mode, no-signal and test pattern: a pause of 1 s, then the read's own wait of 1 s.
constexpr int kSettleTicks = 2 * SettingsReadSequencer::kPauseTicks;

// Word wrap lets longer captions break inside their fixed rectangle.
QLabel *label(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    auto *l = named<QLabel>(parent, name, place);
    l->setText(text);
    l->setToolTip(tip);
    l->setWordWrap(true);
    return l;
}

QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    auto *b = named<QPushButton>(parent, name, place);
    b->setText(text);
    b->setToolTip(tip);
    // Without auto-default the button never becomes the dialog's default, so Enter in a name box
    // does not press it.
    b->setAutoDefault(false);
    return b;
}

QComboBox *dropDown(QWidget *parent, const QString &name, const QString &tip, const QRect &place)
{
    auto *c = named<QComboBox>(parent, name, place);
    // Only listed entries can be chosen, so `selectedKey` always comes from an item's data.
    c->setEditable(false);
    c->setToolTip(tip);
    return c;
}

// The small read-only text under a list: the value the device reported.
QLineEdit *smallText(QWidget *parent, const QString &name, const QRect &place)
{
    auto *t = named<QLineEdit>(parent, name, place);
    t->setReadOnly(true);
    t->setAlignment(Qt::AlignCenter);
    t->setFrame(false);
    // A 6-point font keeps the reported value inside its 210-twip-high strip.
    QFont font(u"Arial"_s);
    font.setPointSize(6);
    t->setFont(font);
    return t;
}

QListWidget *listBox(QWidget *parent, const QString &name, const QString &tip, const QRect &place)
{
    auto *l = named<QListWidget>(parent, name, place);
    l->setToolTip(tip);
    return l;
}

// Items 1..n of the list: the label in the language, the default mark where asked; the key
// is the item's data, never part of its text.
void fillOptions(QComboBox *box, const OptionList &list, const QString &tongue, bool markDefault)
{
    // The blocker keeps clearing and refilling from emitting `currentIndexChanged`, which would
    // run `updateApply` or `modeChosen` on a half-filled list.
    const QSignalBlocker blocker(box);
    box->clear();
    // Entry 0 is never listed: its Label is passed to `OptionHasCode` as the default's code, and
    // only entries 1..OptionCount become items.
    for (int k = 1; k <= OptionCount(list); ++k) {
        QString text = PickLanguageText(list.at(k).Label, tongue).trimmed();
        if (markDefault && OptionHasCode(list, k, list.at(0).Label) != 0)
            text += QString::fromUtf16(u"  *");
        box->addItem(text, list.at(k).Key);
    }
    // Nothing is selected after filling, so the apply button stays disabled until a reply matches
    // or the user picks an entry.
    box->setCurrentIndex(-1);
}

// The position of the first entry whose key holds the code; -1 when none does.
int positionOfCode(const QComboBox *box, const QString &code)
{
    // An empty code, as left by a skipped query or a no-signal reply, selects nothing.
    if (code.isEmpty())
        return -1;
    for (int k = 0; k < box->count(); ++k) {
        // A key may hold several codes separated by `|`, and each part must equal the code
        // exactly; for example, key "A|B" matches code "B" but not "AB".
        if (box->itemData(k).toString().split(u'|').contains(code))
            return k;
    }
    return -1;
}

// The caption sits 60 twips below the list's top and the reported-value strip directly under the
// 330-twip list; the row starts disabled until a reply arrives.
OptionRow makeRow(QWidget *page, const QString &suffix, int top, const QString &caption,
    const QString &labelTip, const QString &listTip, const QString &applyCaption, const QString &applyTip,
    int listWidth = 3360)
{
    label(page, u"lab"_s + suffix, caption, labelTip, TwipsRect(240, top + 60, 2400, 300));
    OptionRow row;
    row.list = dropDown(page, u"lst"_s + suffix, listTip, TwipsRect(kListLeft, top, listWidth, 330));
    row.apply
        = button(page, u"cmd"_s + suffix, applyCaption, applyTip, TwipsRect(kApplyLeft, top, 1440, 330));
    row.text = smallText(page, u"txt"_s + suffix, TwipsRect(kListLeft, top + 330, listWidth, 210));
    row.setEnabled(false);
    return row;
}

} // namespace

// ---- a setting row ----

void OptionRow::setEnabled(bool enabled)
{
    list->setEnabled(enabled);
    updateApply();
}

void OptionRow::updateApply()
{
    // Apply follows the list: it is enabled only while the list is enabled and has a selection, so
    // an empty selection can never be sent.
    apply->setEnabled(list->isEnabled() && list->currentIndex() >= 0);
}

QString OptionRow::selectedKey() const
{
    // The key is empty when nothing is selected, never the data of a stale entry.
    return list->currentIndex() < 0 ? QString() : list->currentData().toString();
}

void OptionRow::showReply(const QString &code)
{
    {
        // Blocked so that showing the device's value is not taken as a user choice; the apply
        // state is refreshed afterwards by `setEnabled`.
        const QSignalBlocker blocker(list);
        // When no key holds the code, the index is -1: the list shows nothing while the text strip
        // still shows the raw code.
        list->setCurrentIndex(positionOfCode(list, code));
    }
    text->setText(code);
    // Enabling the row also refreshes apply, which becomes enabled only if the code matched an
    // entry.
    setEnabled(true);
}

// ---- common page ----

CommonPage::CommonPage(QWidget *page, DevicePageContext context)
    : QObject(page)
    , m_context(std::move(context))
{
    label(page, u"labVERSION"_s, u"Версия внутреннего ПО:"_s,
        u"Версия прошивки прибора; может представлять интерес при наличии официального обновления прошивки"_s,
        TwipsRect(240, 1140, 2400, 300));
    m_txtVersion = named<QPlainTextEdit>(page, u"txtVERSION"_s, TwipsRect(kListLeft, 1080, 3360, 600));
    m_txtVersion->setReadOnly(true);
    QPushButton *goFw = button(page, u"cmdGO_FW"_s, u"Обновление прошивок"_s,
        u"Перейти в раздел проверки и обновления прошивок"_s, TwipsRect(kApplyLeft, 1080, 2640, 330));
    goFw->hide();
    m_cmdCommSetup = button(page, u"cmdCOMMSETUP"_s, u"Параметры связи в приборе..."_s,
        u"Настроить параметры IP и com-порта в приборе"_s, TwipsRect(kApplyLeft, 1440, 2640, 330));
    m_cmdCommSetup->hide();

    m_chkIr = named<QCheckBox>(page, u"chkIR"_s, TwipsRect(240, 1920, 8000, 300));
    m_chkIr->setText(u"Разрешить управление от ИК-пульта"_s);
    m_chkIr->setToolTip(
        u"Если управление инфракрасным пультом не нужно, лучше отключить ИК-датчик на приборе "
        u"(иногда он \"ловит\" помехи)"_s);
    m_chkPanelLock = named<QCheckBox>(page, u"chkPANEL_LOCK"_s, TwipsRect(240, 2280, 8000, 300));
    m_chkPanelLock->setText(u"Заблокировать кнопки передней панели"_s);
    m_chkPanelLock->setToolTip(
        u"Аналогично действию кнопки LOCK на передней панели (нажать и держать 5 с)"_s);
    // `clicked` is emitted only by user action, so the command goes out at once, and only while
    // the context is not suppressing events.
    connect(m_chkIr, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_context.suppressEvents)
            m_context.guard([&] { m_context.session.commands.SetSysIr(on); });
    });
    connect(m_chkPanelLock, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_context.suppressEvents)
            m_context.guard([&] { m_context.session.commands.SetSysPanelLock(on); });
    });

    const QString reserveTip = u"При пропадании сигнала на активном входе будет выполняться автоматическое "
                               u"переключение на резервный"_s;
    // A list width of 0 is passed and then fixed at 200 pixels, narrower than the other rows.
    m_reserve = makeRow(page, u"INRESERVE"_s, 2820, u"Резервирование входов:"_s, reserveTip, reserveTip,
        u"Применить"_s, u"Применить тип резервирования входов"_s, 0);
    m_reserve.list->setFixedWidth(200);
    m_reserve.text->setFixedWidth(200);
    // Choosing a mode both updates apply and switches which of the backup list and the pair list
    // is active.
    connect(m_reserve.list, &QComboBox::currentIndexChanged, this, [this] {
        m_reserve.updateApply();
        modeChosen();
    });
    connect(
        m_reserve.apply, &QPushButton::clicked, this, [this] { m_context.guard([&] { applyReserve(); }); });

    label(page, u"labINRESERVE_IN"_s, u"Резервный вход:"_s, u"Единый резервный вход для любого другого"_s,
        TwipsRect(240, 3720, 2400, 300));
    m_lstReserveIn = dropDown(page, u"lstINRESERVE_IN"_s, u"Единый резервный вход для любого другого"_s,
        TwipsRect(kListLeft, 3660, 1440, 330));
    // Both reserve sub-controls start disabled; `modeChosen` enables the one the selected mode
    // needs.
    m_lstReserveIn->setEnabled(false);
    label(page, u"labINRESERVE_PAIRS"_s, u"Пары входов:"_s, u"Входы переключаются попарно"_s,
        TwipsRect(240, 4200, 2400, 300));
    m_lstReservePairs = listBox(page, u"lstINRESERVE_PAIRS"_s, u"Входы переключаются попарно"_s,
        TwipsRect(kListLeft, 4140, 2400, 1800));
    m_lstReservePairs->setEnabled(false);

    QPushButton *restartButton = button(page, u"cmdRESTART"_s, u"Перезапуск прибора"_s,
        u"Перезагрузить прибор (как если бы его питание выключили и включили)"_s,
        TwipsRect(240, 6360, 3000, 420));
    connect(restartButton, &QPushButton::clicked, this, [this] { m_context.guard([&] { restart(); }); });
    QPushButton *factory = button(page, u"cmdFACTORY"_s, u"Сброс всех настроек"_s,
        u"Загрузить заводские настройки (с потерей всех текущих)"_s, TwipsRect(3480, 6360, 3000, 420));
    connect(factory, &QPushButton::clicked, this, [this] { m_context.guard([&] { factoryReset(); }); });

    connect(&m_context.reader, &SettingsReadSequencer::stepAnswered, this, &CommonPage::stepAnswered);
}

void CommonPage::fill()
{
    DeviceSession &session = m_context.session;
    const DeviceState &s = session.state;
    m_cmdCommSetup->hide();
    m_txtVersion->clear();
    // The reserve list gets no default mark, unlike the output lists.
    fillOptions(m_reserve.list, session.selectedModel().inreserve, session.settings.Tongue, false);
    m_reserve.text->clear();
    m_reserve.setEnabled(false);
    m_lstReservePairs->clear();
    // One checkable item per pair; the pair's first input is kept in UserRole so `showReserve` and
    // `applyReserve` match pairs by number, not by text.
    for (const int first : ReservePairs(s.InputCount)) {
        auto *item = new QListWidgetItem(ReservePairText(first), m_lstReservePairs);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, first);
    }
    {
        const QSignalBlocker blocker(m_lstReserveIn);
        m_lstReserveIn->clear();
        // Entry i sits at index i-1 with data i; `showReserve` and `applyReserve` rely on index =
        // input - 1.
        for (int i = 1; i <= s.InputCount; ++i)
            m_lstReserveIn->addItem(QString::number(i), i);
        m_lstReserveIn->setCurrentIndex(-1);
    }
    m_lstReserveIn->setEnabled(false);
    m_lstReservePairs->setEnabled(false);
    // These blockers last to the end of `fill`, so syncing the boxes with the state emits nothing.
    const QSignalBlocker ir(m_chkIr);
    const QSignalBlocker lock(m_chkPanelLock);
    m_chkIr->setChecked(s.IrOn != 0);
    m_chkPanelLock->setChecked(s.PanelLockOn != 0);
}

void CommonPage::stepAnswered(Step step)
{
    const DeviceState &s = m_context.session.state;
    if (step == Step::Version) {
        m_txtVersion->setPlainText(m_context.reader.versionText());
    } else if (step == Step::BackupPort) {
        showReserve();
    } else if (step == Step::Ir) {
        const QSignalBlocker blocker(m_chkIr);
        m_chkIr->setChecked(s.IrOn != 0);
    } else if (step == Step::PanelLock) {
        const QSignalBlocker blocker(m_chkPanelLock);
        m_chkPanelLock->setChecked(s.PanelLockOn != 0);
    }
}

void CommonPage::showReserve()
{
    const InputReserve reserve = InputReserveOf(m_context.session.state);
    {
        const QSignalBlocker blocker(m_lstReserveIn);
        // In mode 1, backup input 3 selects index 2; any other mode clears the selection.
        m_lstReserveIn->setCurrentIndex(reserve.mode == 1 ? reserve.backupInput - 1 : -1);
    }
    // Pair checks change only in mode 2; otherwise they keep the unchecked state set by `fill`.
    if (reserve.mode == 2) {
        for (int k = 0; k < m_lstReservePairs->count(); ++k) {
            QListWidgetItem *item = m_lstReservePairs->item(k);
            item->setCheckState(
                reserve.pairs.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The mode number is the code looked up among the list's keys, which `modeChosen` compares
    // with "0", "1" and "2".
    m_reserve.showReply(QString::number(reserve.mode));
    // Called directly because `showReply` blocked the list's signals while selecting.
    modeChosen();
}

void CommonPage::modeChosen()
{
    const QString key = m_reserve.selectedKey();
    // A key that is none of the three (nothing selected) leaves the sub-controls as they were.
    if (key == u"0"_s) {
        m_lstReserveIn->setEnabled(false);
        m_lstReservePairs->setEnabled(false);
    } else if (key == u"1"_s) {
        m_lstReserveIn->setEnabled(true);
        // Defaults to input 1 when none is chosen, so mode 1 does not go out with an empty backup
        // input.
        if (m_lstReserveIn->currentIndex() < 0 && m_lstReserveIn->count() > 0)
            m_lstReserveIn->setCurrentIndex(0);
        m_lstReservePairs->setEnabled(false);
    } else if (key == u"2"_s) {
        m_lstReserveIn->setEnabled(false);
        m_lstReservePairs->setEnabled(true);
    }
}

void CommonPage::applyReserve()
{
    ReserveChoice choice;
    choice.key = m_reserve.selectedKey();
    // A current index of -1 gives 0 here.
    choice.backupInput = m_lstReserveIn->currentIndex() + 1;
    // Every checked pair is collected whatever the mode; the choice's key goes along with it.
    for (int k = 0; k < m_lstReservePairs->count(); ++k) {
        const QListWidgetItem *item = m_lstReservePairs->item(k);
        if (item->checkState() == Qt::Checked)
            choice.pairs.append(item->data(Qt::UserRole).toInt());
    }
    ApplyReserve(m_context.session.commands, m_context.session.state, choice);
}

void CommonPage::restart()
{
    const Messages &messages = m_context.session.messages;
    // Only Cancel stops here; any other answer sends the restart.
    if (m_context.dialogs.message(messages.text(Msg::ConfirmRestart), messages.text(Msg::RestartDevice),
            DialogService::Buttons::OkCancel, DialogService::Icon::Exclamation)
        == DialogService::Answer::Cancel)
        return;
    m_context.session.commands.SetSysRestartAll();
}

void CommonPage::factoryReset()
{
    const Messages &messages = m_context.session.messages;
    // As for restart: only Cancel keeps the settings.
    if (m_context.dialogs.message(messages.text(Msg::ConfirmFactoryReset), messages.text(Msg::FactoryReset),
            DialogService::Buttons::OkCancel, DialogService::Icon::Exclamation)
        == DialogService::Answer::Cancel)
        return;
    m_context.session.commands.SetSysResetAll();
}

// ---- inputs page ----

InputsPage::InputsPage(QWidget *page, DevicePageContext context)
    : QObject(page)
    , m_context(std::move(context))
{
    label(page, u"labINPUTS"_s, u"Настройки входа:"_s, u"Выберите вход, который нужно настроить"_s,
        TwipsRect(240, 1080, 2715, 300));
    m_lstInputs = listBox(
        page, u"lstINPUTS"_s, u"Выберите вход, который нужно настроить"_s, TwipsRect(240, 1440, 2715, 1815));
    // A row change runs inside the guard; `fill` blocks this signal and calls `inputSelected`
    // itself.
    connect(m_lstInputs, &QListWidget::currentRowChanged, this,
        [this](int row) { m_context.guard([&] { inputSelected(row); }); });

    const int left = 3360;
    label(page, u"labINPUT"_s, u"Название входа:"_s, u"Условное название входа (пользовательское)"_s,
        TwipsRect(left, 1500, 2400, 300));
    m_txtInput = named<QLineEdit>(page, u"txtINPUT"_s, TwipsRect(left + 2400, 1440, 3000, 330));
    // The name box stays disabled until an input is selected.
    m_txtInput->setEnabled(false);
    // `textEdited` is not emitted by `setText`, so filling the box in `inputSelected` stores
    // nothing.
    connect(m_txtInput, &QLineEdit::textEdited, this, &InputsPage::nameEdited);
    // Leaving the box saves only when the stored name differs from the one shown at selection.
    connect(m_txtInput, &QLineEdit::editingFinished, this, [this] { m_context.guard([&] { nameLeft(); }); });

    label(page, u"labIN_INFO"_s, u"Сигнал на входе:"_s, u"Текущее состояние входного сигнала"_s,
        TwipsRect(left, 2040, 2400, 300));
    m_txtInInfo = label(page, u"txtIN_INFO"_s, {}, u"Разрешение сигнала, которое вход смог определить"_s,
        TwipsRect(left + 2400, 2040, 3000, 300));

    const QString audioTip = u"Выбранный вход будет получать звуковой сигнал от выбранного здесь источника"_s;
    label(page, u"labAUDIO_EMB"_s, u"Тип звука на входе:"_s, audioTip, TwipsRect(240, 3660, 2400, 300));
    // The caption is looked up again so `fill` can hide it together with the audio row.
    m_labAudio = page->findChild<QLabel *>(u"labAUDIO_EMB"_s);
    m_audio.list = dropDown(page, u"lstAUDIO_EMB"_s, audioTip, TwipsRect(kListLeft, 3600, 3360, 330));
    m_audio.apply = button(page, u"cmdAUDIO_EMB"_s, u"Применить"_s, u"Применить тип звука на входе"_s,
        TwipsRect(kApplyLeft, 3600, 1440, 330));
    m_audio.text = smallText(page, u"txtAUDIO_EMB"_s, TwipsRect(kListLeft, 3930, 3360, 210));
    m_audio.setEnabled(false);
    connect(m_audio.list, &QComboBox::currentIndexChanged, this, [this] { m_audio.updateApply(); });
    connect(m_audio.apply, &QPushButton::clicked, this, [this] { m_context.guard([&] { applyAudio(); }); });

    // At the start of each read the audio row and signal text are cleared, so values of the
    // previously selected input are not left on screen.
    connect(&m_context.reader, &SettingsReadSequencer::readStarted, this, [this] {
        m_audio.setEnabled(false);
        m_audio.text->clear();
        m_txtInInfo->clear();
    });
    connect(&m_context.reader, &SettingsReadSequencer::stepAnswered, this, &InputsPage::stepAnswered);
}

void InputsPage::fill()
{
    DeviceSession &session = m_context.session;
    // Without a selected record the port entries get empty names.
    const DeviceRecord *record = session.registry.selectedRecord();
    {
        const QSignalBlocker blocker(m_lstInputs);
        m_lstInputs->clear();
        for (int i = 1; i <= session.state.InputCount; ++i)
            m_lstInputs->addItem(PortEntryText(i, record ? ListAt(record->InName, i) : QString()));
    }
    const OptionList &audio = session.selectedModel().inputaudiotype;
    fillOptions(m_audio.list, audio, session.settings.Tongue, false);
    // The whole audio row, caption included, is hidden when the model offers no audio options.
    const bool shown = OptionCount(audio) > 0;
    for (QWidget *w : { static_cast<QWidget *>(m_audio.list), static_cast<QWidget *>(m_audio.apply),
             static_cast<QWidget *>(m_audio.text), static_cast<QWidget *>(m_labAudio) })
        w->setVisible(shown);
    m_audio.setEnabled(false);
    // Called from the dialog's own handler: the selection is made here, not through the guard.
    if (m_lstInputs->count() > 0) {
        const QSignalBlocker blocker(m_lstInputs);
        // With the list's signals blocked, `setCurrentRow` does not reach the guarded handler;
        // `inputSelected(0)` then starts the read for input 1.
        m_lstInputs->setCurrentRow(0);
        inputSelected(0);
    }
}

void InputsPage::inputSelected(int row)
{
    // A row of -1 comes when the list is cleared; it changes nothing.
    if (row < 0)
        return;
    DeviceSession &session = m_context.session;
    // The device state counts inputs from 1, the list rows from 0.
    session.state.SelectedInput = row + 1;
    const DeviceRecord *record = session.registry.selectedRecord();
    // Kept so `nameLeft` can tell whether the name changed.
    m_nameBefore = record ? ListAt(record->InName, row + 1) : QString();
    m_txtInput->setText(m_nameBefore);
    m_txtInput->setEnabled(true);
    // A selection rereads at once, with no pause.
    m_context.startRead(0);
}

void InputsPage::nameEdited(const QString &text)
{
    DeviceRecord *record = m_context.session.registry.selectedRecord();
    const int i = m_context.session.state.SelectedInput;
    // Ignores edits when no record is selected or the selected input is outside the list.
    if (!record || i < 1 || i > m_lstInputs->count())
        return;
    // Each keystroke is stored in the record and shown in the list; it is written out only by
    // `nameLeft`, through `saveSelectedDevice`.
    const QString name = StorePortName(record->InName, i, text);
    m_lstInputs->item(i - 1)->setText(PortEntryText(i, name));
}

void InputsPage::nameLeft()
{
    const DeviceRecord *record = m_context.session.registry.selectedRecord();
    if (!record)
        return;
    const QString stored = ListAt(record->InName, m_context.session.state.SelectedInput);
    // An unchanged name saves nothing.
    if (stored == m_nameBefore)
        return;
    // Updated first so a second `editingFinished` for the same text does not save again.
    m_nameBefore = stored;
    m_context.saveSelectedDevice();
}

void InputsPage::stepAnswered(Step step)
{
    // Every slot is converted at each step, but only the field for this step is used.
    const SettingsReadValues values = SettingsValuesFromSlots(m_context.session.state);
    if (step == Step::Audio) {
        // When the audio query was skipped its value is not shown, and the row stays disabled.
        if (!m_context.reader.skipAudioRead())
            m_audio.showReply(values.inputAudio);
    } else if (step == Step::InSignal) {
        // An empty signal covers "@0x0p0", "@NO-SIGNAL" and an empty slot; all three show the
        // NoSignal message.
        m_txtInInfo->setText(values.inputSignal.isEmpty() ? m_context.session.messages.text(Msg::NoSignal)
                                                          : values.inputSignal);
    }
}

void InputsPage::applyAudio()
{
    // The reread, after kPauseTicks ticks, follows only when ApplyInputAudio reports success.
    if (ApplyInputAudio(
            m_context.session.commands, m_context.session.state.SelectedInput, m_audio.selectedKey()))
        m_context.startRead(SettingsReadSequencer::kPauseTicks);
}

// ---- outputs page ----

OutputsPage::OutputsPage(QWidget *page, DevicePageContext context)
    : QObject(page)
    , m_context(std::move(context))
{
    label(page, u"labOUTPUTS"_s, u"Настройки выхода:"_s, u"Выберите выход, который нужно настроить"_s,
        TwipsRect(240, 1080, 2715, 300));
    m_lstOutputs = listBox(page, u"lstOUTPUTS"_s, u"Выберите выход, который нужно настроить"_s,
        TwipsRect(240, 1440, 2715, 1815));
    // As on the inputs page, a row change runs inside the guard and `fill` bypasses it.
    connect(m_lstOutputs, &QListWidget::currentRowChanged, this,
        [this](int row) { m_context.guard([&] { outputSelected(row); }); });

    const int left = 3360;
    label(page, u"labOUTNAME"_s, u"Название выхода:"_s, u"Условное название выхода (пользовательское)"_s,
        TwipsRect(left, 1140, 2400, 300));
    m_txtOutName = named<QLineEdit>(page, u"txtOUTNAME"_s, TwipsRect(left + 2400, 1080, 3000, 330));
    // The name box stays disabled until an output is selected.
    m_txtOutName->setEnabled(false);
    connect(m_txtOutName, &QLineEdit::textEdited, this, &OutputsPage::nameEdited);
    connect(
        m_txtOutName, &QLineEdit::editingFinished, this, [this] { m_context.guard([&] { nameLeft(); }); });

    const QString manual = u"Подробнее см. в руководстве по эксплуатации"_s;
    const QString applyCaption = u"Применить"_s;
    // The rows stand under the output list and the name box, 600 twips apart.
    const int top = 3480;
    m_resolution = makeRow(page, u"RESOLUTION"_s, top, u"Разрешение:"_s, u"Выходное разрешение"_s,
        u"Звездочкой * отмечено разрешение по умолчанию"_s, applyCaption,
        u"Применить выбранное разрешение"_s);
    // The user-resolution caption and text sit 660 twips down, 60 below their button, like the
    // caption offset in `makeRow`.
    label(page, u"labUSERRESO"_s, u"Польз. разрешение:"_s,
        u"Пользовательское выходное разрешение (для режима USER)"_s, TwipsRect(240, top + 660, 2400, 300));
    m_txtUserReso = label(page, u"txtUSERRESO"_s, {}, {}, TwipsRect(kListLeft, top + 660, 3360, 300));
    m_cmdUserReso = button(page, u"cmdUSERRESO"_s, u"Изменить"_s,
        u"Изменить особое разрешение (для режима USER)"_s, TwipsRect(kApplyLeft, top + 600, 1440, 330));
    m_mode = makeRow(page, u"OUTMODE"_s, top + 1200, u"Режим работы выхода:"_s,
        u"HDMI поддерживает звук, DVI не поддерживает. Включите HDCP при необходимости"_s, manual,
        applyCaption, u"Применить выбранный режим работы выхода"_s);
    m_noSignal = makeRow(page, u"VKA"_s, top + 1800, u"Нет сигнала:"_s,
        u"Что показывает выход прибора при отсутствии сигнала на выбранном входе"_s, manual, applyCaption,
        u"Применить выбранный режим без сигнала"_s);
    m_rotation = makeRow(page, u"ROT"_s, top + 2400, u"Поворот выхода:"_s,
        u"В полноэкранном режиме картинка на выходе может быть повёрнута"_s, manual, applyCaption,
        u"Применить выбранный поворот"_s);
    m_test = makeRow(page, u"TEST"_s, top + 3000, u"Тест на выходе:"_s,
        u"Можно временно включить на выходе вывод тестовой каринки (полезно при пусконаладке) "_s, manual,
        applyCaption, u"Включить выбранный тест"_s);
    // The test-pattern list is fixed at 250 pixels wide.
    m_test.list->setFixedWidth(250);

    // Each row is paired with its setting, so one loop wires every list and apply button.
    const std::pair<OptionRow *, OutputSetting> rows[] = { { &m_resolution, OutputSetting::Resolution },
        { &m_mode, OutputSetting::Mode }, { &m_noSignal, OutputSetting::NoSignal },
        { &m_rotation, OutputSetting::Rotation }, { &m_test, OutputSetting::TestPattern } };
    for (const auto &[row, setting] : rows) {
        // Copied into locals so the lambdas capture the row pointer and setting by value, not the
        // loop's bindings.
        OptionRow *r = row;
        const OutputSetting s = setting;
        connect(r->list, &QComboBox::currentIndexChanged, this, [r] { r->updateApply(); });
        connect(r->apply, &QPushButton::clicked, this, [this, s] { m_context.guard([&] { apply(s); }); });
    }
    connect(m_cmdUserReso, &QPushButton::clicked, this,
        [this] { m_context.guard([&] { changeUserResolution(); }); });

    // The modal dialog edits `size` in place and returns its choice as an int;
    // `changeUserResolution` returns early when this callable is empty.
    m_openUserReso = [this, page](UserResolution &size) {
        UserResolutionDialog dialog(page);
        ApplyLanguageToForm(m_context.session.language, &dialog);
        dialog.setSize(size);
        dialog.exec();
        size = dialog.size();
        return int(dialog.choice());
    };

    // Every output row is disabled and its reported value cleared at each read start, so values of
    // another output are not shown.
    connect(&m_context.reader, &SettingsReadSequencer::readStarted, this, [this] {
        for (OptionRow *row : { &m_resolution, &m_mode, &m_noSignal, &m_rotation, &m_test }) {
            row->setEnabled(false);
            row->text->clear();
        }
    });
    connect(&m_context.reader, &SettingsReadSequencer::stepAnswered, this, &OutputsPage::stepAnswered);
    // The test pattern can be switched on even when the read did not come through.
    auto enableTest = [this] { m_test.setEnabled(true); };
    connect(&m_context.reader, &SettingsReadSequencer::readCompleted, this, enableTest);
    connect(&m_context.reader, &SettingsReadSequencer::readTimedOut, this, enableTest);
}

void OutputsPage::fill()
{
    DeviceSession &session = m_context.session;
    const DeviceRecord *record = session.registry.selectedRecord();
    {
        const QSignalBlocker blocker(m_lstOutputs);
        m_lstOutputs->clear();
        for (int o = 1; o <= session.state.OutputCount; ++o)
            m_lstOutputs->addItem(PortEntryText(o, record ? ListAt(record->OutName, o) : QString()));
    }
    const DeviceModel &model = session.selectedModel();
    const QString tongue = session.settings.Tongue;
    // All output lists mark the model's default entry with "  *".
    fillOptions(m_resolution.list, model.outputresolution, tongue, true);
    fillOptions(m_mode.list, model.outputmode, tongue, true);
    fillOptions(m_noSignal.list, model.nosignal, tongue, true);
    fillOptions(m_rotation.list, model.rotation, tongue, true);
    fillOptions(m_test.list, model.testpattern, tongue, true);
    for (OptionRow *row : { &m_resolution, &m_mode, &m_noSignal, &m_rotation, &m_test })
        row->setEnabled(false);
    // The user resolution of output 1 until an output is selected.
    session.state.SelectedOutput = 1;
    // Shows output 1's user resolution while nothing has been read for the new device.
    ShowUserResolution();
    if (m_lstOutputs->count() > 0) {
        // Blocked as on the inputs page; `outputSelected(0)` starts the read for output 1.
        const QSignalBlocker blocker(m_lstOutputs);
        m_lstOutputs->setCurrentRow(0);
        outputSelected(0);
    }
}

void OutputsPage::ShowUserResolution()
{
    DeviceSession &session = m_context.session;
    const int o = session.state.SelectedOutput;
    DeviceRecord *record = session.registry.selectedRecord();
    // Nothing changes for an output outside 1..OutputCount or when no record is selected.
    if (o < 1 || o > session.state.OutputCount || !record)
        return;
    const QString text = KeepReadUserResolution(record->UserReso, session.state, o);
    m_userResoPosition = -1;
    // The first entry whose key contains "USER" (a substring match) is taken as the user
    // resolution entry.
    for (int k = 0; k < m_resolution.list->count(); ++k) {
        if (m_resolution.list->itemData(k).toString().contains(u"USER"_s)) {
            m_userResoPosition = k;
            break;
        }
    }
    if (m_userResoPosition >= 0) {
        // That entry's text is rebuilt from the model's USER label and the current size, so the
        // list shows the size in use.
        const QString userLabel = PickLanguageText(
            OptionLabelOf(session.selectedModel().outputresolution, u"USER"_s), session.settings.Tongue)
                                      .trimmed();
        m_resolution.list->setItemText(m_userResoPosition, UserResolutionLabel(userLabel, text));
    } else {
        // With no USER entry the current index is kept instead; `changeUserResolution` checks the
        // key again, so such a position is never applied.
        m_userResoPosition = m_resolution.list->currentIndex();
    }
    m_txtUserReso->setText(text);
}

void OutputsPage::outputSelected(int row)
{
    // A row of -1 comes when the list is cleared; it changes nothing.
    if (row < 0)
        return;
    DeviceSession &session = m_context.session;
    // The device state counts outputs from 1, the list rows from 0.
    session.state.SelectedOutput = row + 1;
    const DeviceRecord *record = session.registry.selectedRecord();
    m_nameBefore = record ? ListAt(record->OutName, row + 1) : QString();
    m_txtOutName->setText(m_nameBefore);
    m_txtOutName->setEnabled(true);
    // A selection rereads at once, with no pause.
    m_context.startRead(0);
}

void OutputsPage::nameEdited(const QString &text)
{
    DeviceRecord *record = m_context.session.registry.selectedRecord();
    const int o = m_context.session.state.SelectedOutput;
    // The output must also lie within TotalOutputs and the list, so the item lookup below stays in
    // range.
    if (!record || o < 1 || o > m_context.session.state.TotalOutputs() || o > m_lstOutputs->count())
        return;
    const QString name = StorePortName(record->OutName, o, text);
    m_lstOutputs->item(o - 1)->setText(PortEntryText(o, name));
}

void OutputsPage::nameLeft()
{
    const DeviceRecord *record = m_context.session.registry.selectedRecord();
    if (!record)
        return;
    const QString stored = ListAt(record->OutName, m_context.session.state.SelectedOutput);
    // An unchanged name saves nothing; `m_nameBefore` is updated first so a repeated
    // `editingFinished` does not save twice.
    if (stored == m_nameBefore)
        return;
    m_nameBefore = stored;
    m_context.saveSelectedDevice();
}

void OutputsPage::stepAnswered(Step step)
{
    const SettingsReadValues v = SettingsValuesFromSlots(m_context.session.state);
    switch (step) {
    case Step::OutSignal:
        m_resolution.showReply(v.outputResolution);
        break;
    case Step::UserReso:
        ShowUserResolution();
        break;
    case Step::Vka:
        m_noSignal.showReply(v.noSignal);
        // The list offers a choice, not the value read: nothing is selected (so nothing can be
        // applied until the administrator picks an entry).
        m_noSignal.list->setCurrentIndex(-1);
        break;
    case Step::OutType:
        m_mode.showReply(v.outputMode);
        break;
    case Step::Mirror:
        m_rotation.showReply(v.rotation);
        break;
    case Step::Tsp:
        m_test.showReply(v.testPattern);
        break;
    default:
        break;
    }
}

void OutputsPage::apply(OutputSetting setting)
{
    // Any setting not named in the chain falls through to the test-pattern row.
    const OptionRow *row = setting == OutputSetting::Resolution ? &m_resolution
        : setting == OutputSetting::Mode                        ? &m_mode
        : setting == OutputSetting::NoSignal                    ? &m_noSignal
        : setting == OutputSetting::Rotation                    ? &m_rotation
                                                                : &m_test;
    DeviceSession &session = m_context.session;
    // When ApplyOutputSetting reports failure no read is started.
    if (!ApplyOutputSetting(session.commands, session.selectedModel(), session.state.SelectedOutput, setting,
            row->selectedKey()))
        return;
    // Resolution rereads after kPauseTicks (10 ticks of 100 ms, 1 s); the other settings wait
    // kSettleTicks, 20 ticks.
    m_context.startRead(
        setting == OutputSetting::Resolution ? SettingsReadSequencer::kPauseTicks : kSettleTicks);
}

void OutputsPage::changeUserResolution()
{
    DeviceSession &session = m_context.session;
    const int o = session.state.SelectedOutput;
    DeviceRecord *record = session.registry.selectedRecord();
    if (o < 1 || o > session.state.OutputCount || !record || !m_openUserReso)
        return;
    // The dialog opens with the size stored in the record for output o.
    UserResolution size = ParseUserResolution(ListAt(record->UserReso, o));
    const int result = m_openUserReso(size);
    // Cancelling changes nothing and starts no read.
    if (result == UserResolutionDialog::kCancelled)
        return;
    // Both dimensions are clamped before they are loaded.
    size = { ClampUserReso(size.h), ClampUserReso(size.v) };
    LoadUserResolution(session.commands, session.state, record->UserReso, o, size);
    // Refreshes the USER entry's text and the size shown, and finds `m_userResoPosition` again.
    ShowUserResolution();
    // A model without a USER resolution has nothing to apply.
    if (result == UserResolutionDialog::kLoadAndApply && m_userResoPosition >= 0
        && m_resolution.list->itemData(m_userResoPosition).toString().contains(u"USER"_s)) {
        // Not blocked, so `updateApply` runs; `apply` then sends the resolution and starts the
        // read, which is why the read below is skipped.
        m_resolution.list->setCurrentIndex(m_userResoPosition);
        apply(OutputSetting::Resolution);
        return;
    }
    // Loaded without applying: the size is read back after kPauseTicks.
    m_context.startRead(SettingsReadSequencer::kPauseTicks);
}

} // namespace qk
