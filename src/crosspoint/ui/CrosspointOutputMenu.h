#pragma once

// The output menu of the crosspoint (mnuOUT): the row's name, a submenu that
// switches one of the first eight inputs to the output, and the freeze, black
// screen and audio mute switches the model offers.

#include <QList>
#include <QMenu>

#include "crosspoint/SwitchTargets.h"

namespace qk {

struct DeviceState;
class CrosspointContext;
class Messages;

class CrosspointOutputMenu : public QMenu
{
    Q_OBJECT

public:
    static constexpr int kInputItems = 8;
    using Flag = OutputFlag;

    CrosspointOutputMenu(const DeviceState &state, const CrosspointContext &context, const Messages &messages,
        QWidget *parent = nullptr);

    // Sets the items for output o, shown under rowCaption. mv4Feed: input 4 carries
    // the multiviewer-4 picture (the check box is shown and checked).
    void prepare(int o, const QString &rowCaption, bool mv4Feed);

    QAction *titleItem() const { return m_title; } // mnuOUTNAME
    QMenu *inputMenu() const { return m_inputs; } // mnuTO_IN
    QAction *inputItem(int index) const { return m_inputItems.value(index); } // mnuIN(index)
    QAction *flagItem(Flag flag) const; // mnuFREEZE, mnuBLACK, mnuMUTE
    QAction *lockItem() const { return m_lock; } // mnuLOCK
    // The lock item: hidden where nothing can lock outputs; else checked when the output is locked.
    void setLockItem(bool shown, bool locked);

signals:
    void inputChosen(int index);
    void flagChosen(qk::CrosspointOutputMenu::Flag flag);
    void lockChosen(bool locked);

private:
    const DeviceState &m_state;
    const CrosspointContext &m_context;
    const Messages &m_messages;
    QAction *m_title = nullptr;
    QMenu *m_inputs = nullptr;
    QList<QAction *> m_inputItems;
    QAction *m_freeze = nullptr;
    QAction *m_black = nullptr;
    QAction *m_mute = nullptr;
    QAction *m_lock = nullptr;
};

} // namespace qk
