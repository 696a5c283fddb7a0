#pragma once

// The switching log window (frmSWITCH_LOG): the log's lines, oldest first, filtered by device,
// output and time, with the user names of the devices' inputs and outputs; the selected lines
// can be copied as tab-separated text with a header line (cmdCOPY, Ctrl+C).

#include "operator/SwitchLog.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qk {

class DeviceRegistry;
class Messages;

class SwitchLogWindow : public QDialog
{
    Q_OBJECT

public:
    SwitchLogWindow(const SwitchLog &log, const DeviceRegistry &registry, const Messages &messages,
        QWidget *parent = nullptr);

    // Reads the log again and shows the lines the filter lets through.
    void load();
    // The filter the controls set.
    SwitchLogFilter filter() const;
    // The header line and the selected rows, cells separated by tabs, each line ended by "\n";
    // empty when no row is selected.
    QString selectedText() const;
    // Puts selectedText() on the clipboard.
    void copySelection();

    QTableWidget *table() const { return m_table; }
    // The lines shown, in the table's order.
    const QList<SwitchLogEntry> &shownLines() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillFilterLists();
    void fillOutputs();
    void showLines();
    QStringList cells(const SwitchLogEntry &e) const;
    QStringList headers() const;

    const SwitchLog &m_log;
    const DeviceRegistry &m_registry;
    const Messages &m_messages;
    QList<SwitchLogEntry> m_lines;
    QList<SwitchLogEntry> m_shown;
    bool m_filling = false;

    QComboBox *m_cboDevice = nullptr;
    QComboBox *m_cboOutput = nullptr;
    QCheckBox *m_chkFrom = nullptr;
    QDateTimeEdit *m_dtFrom = nullptr;
    QCheckBox *m_chkTo = nullptr;
    QDateTimeEdit *m_dtTo = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_labInfo = nullptr;
    QPushButton *m_cmdRefresh = nullptr;
    QPushButton *m_cmdCopy = nullptr;
    QPushButton *m_cmdClose = nullptr;
};

} // namespace qk
