/*
 * Modal dialog listing each preset of the selected model with its shown flag and name. Choosing a
 * row loads that entry into the name box and radio buttons. Every edit to those controls is stored
 * at once in the device record's PresetName list through StorePresetEntry, and the row is redrawn.
 * Recall goes through an injected callback when one is set, and overwrite asks for confirmation
 * first. done writes the device's file once, however the dialog closes.
 */
#include "presets/ui/PresetsDialog.h"

#include "i18n/ui/PlacedControls.h"

#include "base/Units.h"
#include "config/DeviceRegistry.h"
#include "i18n/Messages.h"
#include "platform/DialogService.h"
#include "presets/PresetStore.h"
#include "session/DeviceSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &place)
{
    // These labels wrap, which lets the info label show longer messages on two lines.
    return PlacedLabel(parent, name, text, place, { .wrap = true });
}

QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    return PlacedButton(parent, name, text, tip, place);
}

} // namespace

PresetsDialog::PresetsDialog(DeviceSession &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_dialogs(dialogs)
{
    setObjectName(u"frmPRESETSETUP"_s);
    setWindowTitle(u"Операции с пресетами"_s);
    setModal(true);
    setFixedSize(TwipsSize(7800, 4800));

    label(this, u"labPRESETS"_s, u"Список пресетов"_s, TwipsRect(240, 180, 3360, 300));
    m_lstPresets = named<QListWidget>(this, u"lstPRESETS"_s);
    m_lstPresets->setGeometry(TwipsRect(240, 480, 3360, 3600));
    label(this, u"labDESCR"_s, u"Имя пресета:"_s, TwipsRect(3840, 480, 3720, 300));
    m_txtDescr = named<QLineEdit>(this, u"txtDESCR"_s);
    m_txtDescr->setToolTip(u"Описание запоминается сразу при вводе"_s);
    m_txtDescr->setGeometry(TwipsRect(3840, 780, 3720, 360));
    m_selActive = named<QRadioButton>(this, u"selACTIVE"_s);
    m_selActive->setText(u"Показывать пресет в списке (+)"_s);
    m_selActive->setToolTip(u"Пресет будет доступен для выбора в списке пресетов"_s);
    m_selActive->setGeometry(TwipsRect(3840, 1260, 3720, 300));
    m_selNotActive = named<QRadioButton>(this, u"selNOTACTIVE"_s);
    m_selNotActive->setText(u"Не показывать (—)"_s);
    m_selNotActive->setGeometry(TwipsRect(3840, 1620, 3720, 300));
    m_cmdLoad = button(this, u"cmdLOAD"_s, u"Вызвать"_s, u"Немедленно вызвать данный пресет в приборе"_s,
        TwipsRect(3840, 2160, 3720, 435));
    m_cmdSave = button(this, u"cmdSAVE"_s, u"Записать в прибор"_s,
        u"Запомнить текущее состояние прибора в выбранный пресет"_s, TwipsRect(3840, 2700, 3720, 435));
    m_labInfo = label(this, u"labINFO"_s, {}, TwipsRect(3840, 3240, 3720, 600));
    m_cmdOk = button(this, u"cmdOK"_s, u"Выход"_s, {}, TwipsRect(5760, 4200, 1800, 435));

    connect(m_lstPresets, &QListWidget::currentRowChanged, this, &PresetsDialog::presetChosen);
    connect(m_txtDescr, &QLineEdit::textChanged, this, &PresetsDialog::storeEntry);
    connect(m_selActive, &QRadioButton::clicked, this, &PresetsDialog::storeEntry);
    connect(m_selNotActive, &QRadioButton::clicked, this, &PresetsDialog::storeEntry);
    connect(m_cmdLoad, &QPushButton::clicked, this, &PresetsDialog::recall);
    connect(m_cmdSave, &QPushButton::clicked, this, &PresetsDialog::overwrite);
    connect(m_cmdOk, &QPushButton::clicked, this, &QDialog::accept);
}

PresetsDialog::~PresetsDialog() = default;

void PresetsDialog::load()
{
    m_filling = true;
    m_lstPresets->clear();
    const DeviceRecord *record = m_session.registry.selectedRecord();
    // Without a selected device, every row shows only its default flag and no name.
    const QStringList names = record ? record->PresetName : QStringList();
    for (int n = 1; n <= m_session.selectedModel().presets; ++n)
        m_lstPresets->addItem(PresetDialogItem(names, n));
    // Starts with no preset selected, so the editors stay disabled until the user picks one.
    m_lstPresets->setCurrentRow(-1);
    setEditorsEnabled(false);
    m_filling = false;
}

int PresetsDialog::selectedPreset() const
{
    // currentRow is -1 with nothing selected, which gives 0; row r is preset r + 1.
    return m_lstPresets->currentRow() + 1;
}

void PresetsDialog::setEditorsEnabled(bool enabled)
{
    for (QWidget *w :
        std::initializer_list<QWidget *> { m_txtDescr, m_selActive, m_selNotActive, m_cmdLoad, m_cmdSave })
        w->setEnabled(enabled);
}

void PresetsDialog::presetChosen()
{
    const int n = selectedPreset();
    const DeviceRecord *record = m_session.registry.selectedRecord();
    // No selection, or no device to read entries from, leaves the editors as they were.
    if (n < 1 || !record)
        return;
    const PresetValue value = PresetValueOf(record->PresetName, n);
    // setText emits textChanged, which would reach storeEntry. The flag keeps the loaded values
    // from being stored back.
    m_filling = true;
    m_txtDescr->setText(value.name.trimmed());
    (value.shown ? m_selActive : m_selNotActive)->setChecked(true);
    m_filling = false;
    setEditorsEnabled(true);
}

void PresetsDialog::storeEntry()
{
    const int n = selectedPreset();
    DeviceRecord *record = m_session.registry.selectedRecord();
    // Edits without a selected preset or device record are dropped, as are the signals raised
    // while the controls are being filled.
    if (m_filling || n < 1 || !record)
        return;
    // The flag returned can differ from the one clicked. For preset 7 in a list of size 3, typing
    // "A" while hidden is selected stores "1,A" and returns true.
    const bool shown = StorePresetEntry(record->PresetName, n, m_selActive->isChecked(), m_txtDescr->text());
    m_filling = true;
    (shown ? m_selActive : m_selNotActive)->setChecked(true);
    // Row n - 1 is preset n.
    m_lstPresets->item(n - 1)->setText(PresetDialogItem(record->PresetName, n));
    m_filling = false;
}

void PresetsDialog::recall()
{
    const int n = selectedPreset();
    if (n < 1)
        return;
    if (m_recall) {
        // When the callback returns false, the preset counts as not recalled and the info line
        // stays unchanged.
        if (!m_recall(n))
            return;
    } else {
        RecallPreset(m_session, n);
    }
    m_labInfo->setText(m_session.messages.text(Msg::PresetRecalled, QString::number(n)));
}

void PresetsDialog::overwrite()
{
    const int n = selectedPreset();
    if (n < 1)
        return;
    const DialogService::Answer answer
        = m_dialogs.message(m_session.messages.text(Msg::ConfirmOverwritePreset, QString::number(n)),
            m_session.messages.text(Msg::OverwritePreset), DialogService::Buttons::OkCancel,
            DialogService::Icon::Exclamation);
    // The box ran events: the dialog may be closing, or another preset selected.
    if (answer != DialogService::Answer::Ok || m_closed || selectedPreset() != n)
        return;
    // Sent only after OK, while the dialog is open and the same preset is still selected.
    OverwritePreset(m_session, n);
    m_labInfo->setText(m_session.messages.text(Msg::PresetOverwritten, QString::number(n)));
}

void PresetsDialog::done(int result)
{
    // m_closed makes the file write run at most once, even if done is reached twice, and tells
    // overwrite that the dialog is closing.
    if (!m_closed) {
        m_closed = true;
        const DeviceRecord *record = m_session.registry.selectedRecord();
        // Only a record with a valid device key is saved. A failed save shows the file's path and
        // does not stop the dialog from closing.
        if (record && IsValidDeviceKey(record->MAC) && !m_session.saveSelectedDevice()) {
            m_dialogs.message(m_session.messages.text(Msg::DeviceFileNotSaved,
                                  DeviceFilePath(m_session.registry.settingsPath(), record->MAC)),
                m_session.messages.text(Msg::FileWriteError), DialogService::Buttons::Ok,
                DialogService::Icon::Exclamation);
        }
    }
    // Closes with the given result whether or not the save succeeded.
    QDialog::done(result);
}

} // namespace qk
