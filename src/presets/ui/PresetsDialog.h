#pragma once

// The preset dialog (frmPRESETSETUP): names the presets of the selected device, shows or hides
// them in the main window's preset list, and recalls or overwrites them on the device. Names
// and flags live in the device record; the dialog writes the device's file whenever it closes.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qk {

class DeviceSession;
class DialogService;

class PresetsDialog : public QDialog
{
    Q_OBJECT

public:
    PresetsDialog(DeviceSession &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~PresetsDialog() override;

    // Fills one item per preset of the selected model, nothing selected, the rest disabled.
    void load();
    // The preset selected (1..presets), 0 for none.
    int selectedPreset() const;
    // How "Вызвать" recalls a preset; false when it was not recalled. Without one the preset is
    // recalled on the device at once.
    void setRecall(std::function<bool(int n)> recall) { m_recall = std::move(recall); }

public slots:
    // Every way of closing writes the device's file.
    void done(int result) override;

private:
    void presetChosen();
    void storeEntry();
    void recall();
    void overwrite();
    void setEditorsEnabled(bool enabled);

    DeviceSession &m_session;
    DialogService &m_dialogs;
    std::function<bool(int)> m_recall;
    bool m_filling = false;
    bool m_closed = false;

    QListWidget *m_lstPresets = nullptr;
    QLineEdit *m_txtDescr = nullptr;
    QRadioButton *m_selActive = nullptr;
    QRadioButton *m_selNotActive = nullptr;
    QPushButton *m_cmdLoad = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QLabel *m_labInfo = nullptr;
    QPushButton *m_cmdOk = nullptr;
};

} // namespace qk
