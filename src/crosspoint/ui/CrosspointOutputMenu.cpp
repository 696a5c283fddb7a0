/*
 * Builds the output context menu once and refills it for each output. The constructor creates a
 * disabled title item, a submenu of kInputItems checkable input items, three checkable flag items
 * and a hidden lock item, each relaying its trigger as a signal of this menu. prepare then sets
 * texts, visibility, enabled and checked states from the device state and context for one output,
 * and setLockItem handles the lock item separately. The menu only reports choices; acting on them
 * belongs to whoever connects its signals.
 */
#include "crosspoint/ui/CrosspointOutputMenu.h"

#include "base/Lists.h"
#include "base/TextTokens.h"
#include "config/DeviceModel.h"
#include "crosspoint/CrosspointContext.h"
#include "i18n/Messages.h"
#include "i18n/ui/FormControls.h"
#include "link/DeviceState.h"

using namespace Qt::StringLiterals;

namespace qk {

CrosspointOutputMenu::CrosspointOutputMenu(
    const DeviceState &state, const CrosspointContext &context, const Messages &messages, QWidget *parent)
    : QMenu(parent)
    , m_state(state)
    , m_context(context)
    , m_messages(messages)
{
    setObjectName(u"mnuOUT"_s);
    m_title = addAction(QString());
    m_title->setObjectName(u"mnuOUTNAME"_s);
    m_title->setEnabled(false);

    m_inputs = addMenu(u"На вход"_s);
    m_inputs->setObjectName(u"mnuTO_IN"_s);
    for (int i = 0; i < kInputItems; ++i) {
        QAction *item = m_inputs->addAction(QString());
        item->setObjectName(u"mnuIN"_s);
        SetControlIndex(item, i);
        item->setCheckable(true);
        // The lambda captures the zero-based position, so choosing input 1 emits 0.
        connect(item, &QAction::triggered, this, [this, i] { emit inputChosen(i); });
        m_inputItems.append(item);
    }

    auto flagItem = [this](const QString &name, const QString &caption, Flag flag) {
        QAction *item = addAction(caption);
        item->setObjectName(name);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, flag] { emit flagChosen(flag); });
        return item;
    };
    m_freeze = flagItem(u"mnuFREEZE"_s, u"Стоп-кадр"_s, Flag::Freeze);
    m_black = flagItem(u"mnuBLACK"_s, u"Чёрный экран"_s, Flag::Black);
    m_mute = flagItem(u"mnuMUTE"_s, u"Выкл. звука"_s, Flag::Mute);
    m_lock = addAction(u"Блокировка выхода"_s);
    m_lock->setObjectName(u"mnuLOCK"_s);
    m_lock->setCheckable(true);
    // Stays hidden until setLockItem shows it.
    m_lock->setVisible(false);
    connect(m_lock, &QAction::triggered, this, [this](bool checked) { emit lockChosen(checked); });
}

void CrosspointOutputMenu::setLockItem(bool shown, bool locked)
{
    m_lock->setVisible(shown);
    m_lock->setChecked(locked);
}

QAction *CrosspointOutputMenu::flagItem(Flag flag) const
{
    switch (flag) {
    case Flag::Freeze:
        return m_freeze;
    case Flag::Black:
        return m_black;
    case Flag::Mute:
        return m_mute;
    }
    // Reached only by a value outside the enum.
    return nullptr;
}

void CrosspointOutputMenu::prepare(int o, const QString &rowCaption, bool mv4Feed)
{
    QString title = rowCaption;
    // Row captions may wrap over several lines; a menu item shows one line.
    title.replace(u'\n', u' ');
    // The names are the user's: a "&" in them is text, not an access key.
    m_title->setText(MenuItemText(title));

    const int kind = ListAt(m_state.OutputCell, o).Kind;
    // Multiviewer and audio outputs never carry the multiviewer-4 picture, so only other output
    // kinds rename input 4.
    const bool fedKind = kind != DisplayCell::kMultiviewer && kind != DisplayCell::kAudio;
    for (int d = 1; d <= kInputItems; ++d) {
        QAction *item = m_inputItems.at(d - 1);
        // Items past the device's input count are hidden; with 6 inputs, items 7 and 8 disappear.
        if (d > m_state.InputCount) {
            item->setVisible(false);
            continue;
        }
        item->setVisible(true);
        item->setText((d == 4 && fedKind && mv4Feed) ? m_messages.text(Msg::Mv4Picture)
                                                     : MenuItemText(m_context.InputDisplayName(d, true)));
        // An input whose cell is not visible is listed but cannot be chosen.
        item->setEnabled(ListAt(m_state.InputCell, d).Visible != 0);
        // The checked item is the input currently routed to o.
        item->setChecked(ListAt(m_state.Route, o) == d);
    }

    const DeviceModel &model = m_context.model();
    const bool audio = kind == DisplayCell::kAudio;
    // Audio outputs get no flag items; for any other output, each item appears only if the model
    // supports it and is checked when the state list holds "1" for o.
    m_freeze->setVisible(!audio && model.mayoutputfreeze);
    m_freeze->setChecked(ListAt(m_state.OutFreeze, o) == u"1"_s);
    m_black->setVisible(!audio && model.mayoutputblank);
    m_black->setChecked(ListAt(m_state.OutBlackMute, o) == u"1"_s);
    m_mute->setVisible(!audio && model.mayaudiomute);
    m_mute->setChecked(ListAt(m_state.OutAudioMute, o) == u"1"_s);
}

} // namespace qk
