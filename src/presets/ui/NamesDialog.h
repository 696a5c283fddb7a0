#pragma once

// The names editor (frmCHANGE_NAMES): the user names the application keeps for the selected
// device (its own, its inputs', outputs', walls', multiviewers' and windows'), edited on copies
// that "Запомнить" keeps; and the internal name, which it writes to the device at once.
// exec() returns 1 (Accepted) when the names were kept, 0 when nothing changed: the caller then
// writes the device's file and redraws.

#include "presets/NameCopies.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qk {

class DeviceSession;
class DialogService;

class NamesDialog : public QDialog
{
    Q_OBJECT

public:
    NamesDialog(DeviceSession &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~NamesDialog() override;

    // Takes the copies from the selected device's record and the device state.
    void load();
    // cmdLOADINTNAME: cleans the internal name, asks, and writes it to the device.
    void writeInternalName();
    // cmdOK: keeps the copies in the record and the state, and closes with 1.
    void keep();

    const NameCopies &copies() const { return m_names; }

private:
    struct NameList
    {
        QListWidget *list = nullptr;
        QLineEdit *box = nullptr;
        const QList<NameCopies::Item> *items = nullptr;
    };

    void fillList(NameList &list, const QList<NameCopies::Item> &items);
    void itemChosen(NameList &list);
    void nameTyped(NameList &list);

    DeviceSession &m_session;
    DialogService &m_dialogs;
    NameCopies m_names;
    bool m_filling = false;

    QLineEdit *m_txtIntName = nullptr;
    QPushButton *m_cmdLoadIntName = nullptr;
    QLineEdit *m_txtName = nullptr;
    QLabel *m_labInfo = nullptr;
    NameList m_inOut;
    NameList m_walls;
    NameList m_mv;
    QPushButton *m_cmdOk = nullptr;
    QPushButton *m_cmdCancel = nullptr;
};

} // namespace qk
