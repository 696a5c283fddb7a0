/*
 * Modal editor for the names the program keeps for the selected device, plus its internal name,
 * which is stored in the device. The constructor places the controls and ties each of three
 * list-and-box pairs to itemChosen and nameTyped. load copies the record's names into m_names and
 * fills the lists, and every keystroke edits that copy. keep writes the copy back to the record
 * and state, while writeInternalName sends the internal name to the device directly. m_filling is
 * raised around programmatic changes so that their signals do not feed back into the copy.
 */
#include "presets/ui/NamesDialog.h"

#include "i18n/ui/PlacedControls.h"

#include "base/TextTokens.h"
#include "base/Units.h"
#include "config/DeviceRecord.h"
#include "i18n/Messages.h"
#include "platform/DialogService.h"
#include "session/DeviceSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

QLabel *label(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    // Labels here never wrap, and tip becomes the tooltip.
    return PlacedLabel(parent, name, text, place, { .wrap = false }, tip);
}

QLineEdit *textBox(QWidget *parent, const QString &name, const QString &tip, const QRect &place)
{
    return placed<QLineEdit>(parent, name, place, tip);
}

QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    return PlacedButton(parent, name, text, tip, place);
}

} // namespace

NamesDialog::NamesDialog(DeviceSession &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_dialogs(dialogs)
{
    setObjectName(u"frmCHANGE_NAMES"_s);
    setWindowTitle(u"Изменение имён"_s);
    setModal(true);
    setFixedSize(TwipsSize(10200, 7920));

    label(this, u"labMAC"_s, u"Для прибора с mac-адресом:"_s,
        u"Приборы различаются в сети Ethernet по MAC-адресу"_s, TwipsRect(240, 180, 3000, 300));
    m_labInfo = label(this, u"labINFO"_s, {}, {}, TwipsRect(3360, 180, 3600, 300));
    label(this, u"labINTNAME"_s, u"Внутреннее имя прибора:"_s,
        u"Внутреннее имя прибора (хранится в нём) можно использовать для облегчения его идентификации в сети."_s,
        TwipsRect(240, 600, 3000, 300));
    m_txtIntName = textBox(this, u"txtINTNAME"_s,
        u"Внутреннее имя содержит только латинские буквы, цифры, знаки @, подчёркивания _ и дефиса -"_s,
        TwipsRect(3360, 540, 3600, 360));
    m_cmdLoadIntName = button(this, u"cmdLOADINTNAME"_s, u"Записать"_s,
        u"Записать в прибор его внутреннее имя"_s, TwipsRect(7080, 540, 1800, 360));
    label(this, u"labNAMES"_s, u"Условные имена"_s, u"Все имена ниже хранятся внутри ПО (не в приборе)"_s,
        TwipsRect(240, 1140, 6000, 300));
    label(this, u"labNAME"_s, u"Имя прибора:"_s, {}, TwipsRect(240, 1560, 3000, 300));
    m_txtName = textBox(this, u"txtNAME"_s,
        u"Условное имя прибора, хранится в ПО (не в приборе) - отдельно для каждого экземпляра прибора"_s,
        TwipsRect(3360, 1500, 6600, 360));

    // One of the three name columns: the NameList it fills, its object names, its caption and the
    // x position passed to TwipsRect.
    struct ListSpec
    {
        NameList *list;
        const char16_t *listName;
        const char16_t *boxName;
        const char16_t *labelName;
        const char16_t *caption;
        int left;
    };
    const ListSpec specs[] = {
        { &m_inOut, u"lstINOUT", u"txtINOUT", u"labINOUT", u"Имя входа или выхода:", 240 },
        { &m_walls, u"lstVW", u"txtVW", u"labVW", u"Имя видеостены:", 3540 },
        { &m_mv, u"lstMV", u"txtMV", u"labMV", u"Имя мультивьюера или его окна:", 6840 },
    };
    for (const ListSpec &spec : specs) {
        NameList &l = *spec.list;
        label(this, QString::fromUtf16(spec.labelName), QString::fromUtf16(spec.caption), {},
            TwipsRect(spec.left, 2040, 3120, 300));
        l.box = textBox(this, QString::fromUtf16(spec.boxName), {}, TwipsRect(spec.left, 2340, 3120, 360));
        l.list = named<QListWidget>(this, QString::fromUtf16(spec.listName));
        l.list->setGeometry(TwipsRect(spec.left, 2760, 3120, 4200));
        // l refers to a member NameList rather than a loop copy, so the captured reference stays
        // valid for the dialog's lifetime.
        connect(l.list, &QListWidget::currentRowChanged, this, [this, &l] { itemChosen(l); });
        connect(l.box, &QLineEdit::textChanged, this, [this, &l] { nameTyped(l); });
    }

    m_cmdOk = button(this, u"cmdOK"_s, u"Запомнить"_s,
        u"Условные имена сохраняются только в программе (не в приборе)"_s, TwipsRect(6240, 7200, 1800, 435));
    m_cmdCancel = button(this, u"cmdCANCEL"_s, u"Отмена"_s, {}, TwipsRect(8160, 7200, 1800, 435));
    connect(m_cmdLoadIntName, &QPushButton::clicked, this, &NamesDialog::writeInternalName);
    connect(m_cmdOk, &QPushButton::clicked, this, &NamesDialog::keep);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

NamesDialog::~NamesDialog() = default;

void NamesDialog::load()
{
    const DeviceRecord *record = m_session.registry.selectedRecord();
    // With no selected device the dialog stays empty.
    if (!record)
        return;
    m_names.load(*record, m_session.state, m_session.messages);
    m_filling = true;
    m_txtName->setText(m_names.deviceName);
    m_txtIntName->setText(m_names.internalName);
    m_labInfo->setText(m_names.mac);
    m_filling = false;
    // The three columns are filled in the same way, each from its own item list in m_names.
    fillList(m_inOut, m_names.inOutItems());
    fillList(m_walls, m_names.wallItems());
    fillList(m_mv, m_names.mvItems());
    // With no walls, a message row is added and the list disabled. Its items stay empty, so
    // itemChosen's range check ignores that row.
    if (m_names.wallItems().isEmpty()) {
        m_walls.list->addItem(m_session.messages.text(Msg::NoVideoWallsDefined));
        m_walls.list->setEnabled(false);
    }
}

void NamesDialog::fillList(NameList &list, const QList<NameCopies::Item> &items)
{
    // clear() and addItem can emit currentRowChanged and textChanged. m_filling makes itemChosen
    // and nameTyped ignore them.
    m_filling = true;
    // Only the address of items is kept, so that list must stay alive for as long as the dialog
    // uses it.
    list.items = &items;
    list.list->clear();
    for (const NameCopies::Item &item : items)
        list.list->addItem(m_names.itemText(item));
    list.box->clear();
    // The box stays disabled until an item is chosen, so typing cannot target a row that is not
    // there.
    list.box->setEnabled(false);
    m_filling = false;
}

void NamesDialog::itemChosen(NameList &list)
{
    const int row = list.list->currentRow();
    // Ignores row changes made while filling, from a list with no items, or for a row outside
    // items, such as row 0 of the wall message when items is empty.
    if (m_filling || !list.items || row < 0 || row >= list.items->size())
        return;
    // setText emits textChanged. Without the flag, nameTyped would write the same name back and
    // redraw the row.
    m_filling = true;
    list.box->setText(m_names.name(list.items->at(row)));
    m_filling = false;
    list.box->setEnabled(true);
    // Puts the cursor at the end and gives the box focus, so the user can type at once.
    list.box->setCursorPosition(int(list.box->text().size()));
    list.box->setFocus();
}

void NamesDialog::nameTyped(NameList &list)
{
    const int row = list.list->currentRow();
    if (m_filling || !list.items || row < 0 || row >= list.items->size())
        return;
    const NameCopies::Item &item = list.items->at(row);
    // Only the copy and the row's text change here. Nothing reaches the record until keep.
    m_names.setName(item, list.box->text());
    list.list->item(row)->setText(m_names.itemText(item));
}

void NamesDialog::writeInternalName()
{
    const QString name = InternalNameToSend(m_txtIntName->text());
    // The box shows the cleaned name, so the user sees exactly what is sent.
    m_txtIntName->setText(name);
    const QString title = m_session.messages.text(Msg::InternalName);
    // A name that cleans to nothing is refused with an error box and nothing is sent.
    if (name.isEmpty()) {
        m_dialogs.message(m_session.messages.text(Msg::InternalNameEmpty), title, DialogService::Buttons::Ok,
            DialogService::Icon::Critical);
        return;
    }
    const DialogService::Answer answer
        = m_dialogs.message(m_session.messages.text(Msg::ConfirmUploadInternalName, name), title,
            DialogService::Buttons::OkCancel, DialogService::Icon::Exclamation);
    if (answer != DialogService::Answer::Ok)
        return;
    // The box ran events: the device may have been deselected meanwhile.
    DeviceRecord *record = m_session.registry.selectedRecord();
    if (!record)
        return;
    // Written at once, whether or not the dialog is later kept or cancelled.
    WriteInternalName(m_session.commands, *record, name);
}

void NamesDialog::keep()
{
    DeviceRecord *record = m_session.registry.selectedRecord();
    if (!record) {
        // If the device was deselected while the dialog was open, nothing is kept and it closes as
        // rejected.
        reject();
        return;
    }
    // The device name box has no signal tied to the copy, so its text is taken only here, before
    // the copy is kept.
    m_names.deviceName = m_txtName->text();
    m_names.keep(*record, m_session.state);
    accept();
}

} // namespace qk
