/*
 * Shows a SwitchLog in a dialog. load() reads all lines into m_lines and fillFilterLists() and
 * fillOutputs() rebuild the device and output combos from them. showLines() then copies the lines
 * filter() matches into m_shown and the table. m_filling is set while the combos are cleared and
 * refilled, so their index-change signals do not filter against half-built lists. Device and port
 * names come from the device's registry record when it is still known, else from the logged name.
 */
#include "operator/ui/SwitchLogWindow.h"

#include "i18n/ui/NamedWidget.h"

#include "config/DeviceRegistry.h"
#include "i18n/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

const QString kTimeFormat = u"yyyy-MM-dd HH:mm:ss"_s;

// Searches KnownDevices from index 1 for a MAC equal to key ignoring case; nullptr for an empty
// key or no match.
const DeviceRecord *recordOf(const DeviceRegistry &registry, const QString &key)
{
    for (qsizetype k = 1; k < registry.KnownDevices.size(); ++k) {
        const DeviceRecord &d = registry.KnownDevices.at(k);
        if (!key.isEmpty() && d.MAC.compare(key, Qt::CaseInsensitive) == 0)
            return &d;
    }
    return nullptr;
}

// "3 Projector", or "3" without a user name; "—" for no input.
QString portText(int n, const QStringList *names)
{
    if (n <= 0)
        return u"—"_s;
    // names is indexed by the port number; value() yields an empty string past the list's end, and
    // a name of only spaces counts as none.
    const QString name = names ? names->value(n).trimmed() : QString();
    return name.isEmpty() ? QString::number(n) : u"%1 %2"_s.arg(n).arg(name);
}

Msg sourceMessage(SwitchSource s)
{
    switch (s) {
    case SwitchSource::Click:
        return Msg::SwitchByClick;
    case SwitchSource::Preset:
        return Msg::SwitchByPreset;
    case SwitchSource::Take:
        return Msg::SwitchByTake;
    case SwitchSource::Undo:
        return Msg::SwitchByUndo;
    case SwitchSource::Client:
        return Msg::SwitchByClient;
    case SwitchSource::Panel:
        // Panel, and any value outside the listed ones, ends at the panel text below.
        break;
    }
    return Msg::SwitchAtPanel;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QString &tip = {})
{
    auto *b = named<QPushButton>(parent, name);
    b->setText(text);
    b->setToolTip(tip);
    // With no auto-default button, Enter does not press the button that last had focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

SwitchLogWindow::SwitchLogWindow(
    const SwitchLog &log, const DeviceRegistry &registry, const Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_log(log)
    , m_registry(registry)
    , m_messages(messages)
{
    setObjectName(u"frmSWITCH_LOG"_s);
    setWindowTitle(u"Журнал переключений"_s);
    resize(900, 480);

    auto *labDevice = named<QLabel>(this, u"labDEVICE"_s);
    labDevice->setText(u"Прибор:"_s);
    m_cboDevice = named<QComboBox>(this, u"cboDEVICE"_s);
    m_cboDevice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *labOutput = named<QLabel>(this, u"labOUTPUT"_s);
    labOutput->setText(u"Выход:"_s);
    m_cboOutput = named<QComboBox>(this, u"cboOUTPUT"_s);
    m_cboOutput->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_chkFrom = named<QCheckBox>(this, u"chkFROM"_s);
    m_chkFrom->setText(u"С"_s);
    m_dtFrom = named<QDateTimeEdit>(this, u"dtFROM"_s);
    m_chkTo = named<QCheckBox>(this, u"chkTO"_s);
    m_chkTo->setText(u"По"_s);
    m_dtTo = named<QDateTimeEdit>(this, u"dtTO"_s);
    // The edits start disabled; a checked box enables its edit, and filter() reads an edit only
    // while its box is checked.
    for (QDateTimeEdit *edit : { m_dtFrom, m_dtTo }) {
        edit->setDisplayFormat(kTimeFormat);
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
    }
    // The end of the period is taken to the end of the second shown.
    m_dtFrom->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    m_dtTo->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));

    m_table = named<QTableWidget>(this, u"grdLOG"_s);
    m_table->setColumnCount(int(headers().size()));
    m_table->setHorizontalHeaderLabels(headers());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->installEventFilter(this);

    m_labInfo = named<QLabel>(this, u"labINFO"_s);
    m_cmdRefresh = button(this, u"cmdREFRESH"_s, u"Обновить"_s, u"Прочитать журнал заново"_s);
    m_cmdCopy = button(this, u"cmdCOPY"_s, u"Копировать"_s, u"Скопировать выделенные строки (Ctrl+C)"_s);
    m_cmdClose = button(this, u"cmdCLOSE"_s, u"Закрыть"_s);

    auto *filters = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *> {
             labDevice, m_cboDevice, labOutput, m_cboOutput, m_chkFrom, m_dtFrom, m_chkTo, m_dtTo })
        filters->addWidget(w);
    filters->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_labInfo, 1);
    for (QPushButton *b : { m_cmdRefresh, m_cmdCopy, m_cmdClose })
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);

    // A device change rebuilds the output list for that device before filtering. Both handlers
    // return early while m_filling, since clear() and addItem() emit currentIndexChanged.
    connect(m_cboDevice, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        fillOutputs();
        showLines();
    });
    connect(m_cboOutput, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            showLines();
    });
    for (const auto &[check, edit] : { std::pair { m_chkFrom, m_dtFrom }, std::pair { m_chkTo, m_dtTo } }) {
        // The edit pointer is copied into the lambda so each box enables its own edit and filters
        // again at once.
        connect(check, &QCheckBox::toggled, this, [this, edit = edit](bool on) {
            edit->setEnabled(on);
            showLines();
        });
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, &SwitchLogWindow::showLines);
    }
    connect(m_cmdRefresh, &QPushButton::clicked, this, &SwitchLogWindow::load);
    connect(m_cmdCopy, &QPushButton::clicked, this, &SwitchLogWindow::copySelection);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

QStringList SwitchLogWindow::headers() const
{
    return { m_messages.text(Msg::SwitchLogTime), m_messages.text(Msg::SwitchLogDevice),
        m_messages.text(Msg::SwitchLogOutput), m_messages.text(Msg::SwitchLogSwitch),
        m_messages.text(Msg::SwitchLogUser), m_messages.text(Msg::SwitchLogSource) };
}

// The log reads oldest first, so scrolling to the bottom shows the newest line.
void SwitchLogWindow::load()
{
    m_lines = m_log.read();
    m_table->setHorizontalHeaderLabels(headers());
    fillFilterLists();
    showLines();
    m_table->scrollToBottom();
}

void SwitchLogWindow::fillFilterLists()
{
    // The chosen device key survives the refill: findData() gives -1 when it no longer appears,
    // and max() falls back to index 0, all devices.
    const QString device = m_cboDevice->currentData().toString();
    m_filling = true;
    m_cboDevice->clear();
    m_cboDevice->addItem(m_messages.text(Msg::AllDevices), QString());
    QStringList keys;
    for (const SwitchLogEntry &e : std::as_const(m_lines)) {
        // Each key is listed once, compared ignoring case, in the order of its first line.
        if (keys.contains(e.deviceKey, Qt::CaseInsensitive))
            continue;
        keys << e.deviceKey;
        // The name the device has now; the one logged when it is no longer known.
        const DeviceRecord *record = recordOf(m_registry, e.deviceKey);
        const QString name = record ? record->Name : e.deviceName;
        m_cboDevice->addItem(name.isEmpty() ? e.deviceKey : u"%1 (%2)"_s.arg(name, e.deviceKey), e.deviceKey);
    }
    m_cboDevice->setCurrentIndex(std::max(0, m_cboDevice->findData(device)));
    m_filling = false;
    fillOutputs();
}

void SwitchLogWindow::fillOutputs()
{
    // Offers the outputs logged for the chosen device, or for all devices when none is chosen,
    // sorted ascending. Port names come only from the chosen device's record, so the all-devices
    // list shows bare numbers.
    const int output = m_cboOutput->currentData().toInt();
    const QString device = m_cboDevice->currentData().toString();
    const DeviceRecord *record = recordOf(m_registry, device);
    QList<int> outputs;
    for (const SwitchLogEntry &e : std::as_const(m_lines)) {
        if ((device.isEmpty() || e.deviceKey.compare(device, Qt::CaseInsensitive) == 0)
            && !outputs.contains(e.output))
            outputs << e.output;
    }
    std::sort(outputs.begin(), outputs.end());
    m_filling = true;
    m_cboOutput->clear();
    m_cboOutput->addItem(m_messages.text(Msg::AllOutputs), 0);
    for (int o : std::as_const(outputs))
        m_cboOutput->addItem(portText(o, record ? &record->OutName : nullptr), o);
    // An output no longer offered falls back to index 0, all outputs, whose data 0 filter() treats
    // as no filter.
    m_cboOutput->setCurrentIndex(std::max(0, m_cboOutput->findData(output)));
    m_filling = false;
}

SwitchLogFilter SwitchLogWindow::filter() const
{
    SwitchLogFilter f;
    f.deviceKey = m_cboDevice->currentData().toString();
    f.output = m_cboOutput->currentData().toInt();
    if (m_chkFrom->isChecked())
        f.since = m_dtFrom->dateTime();
    // until is inclusive and the edit shows whole seconds, so 23:59:59 becomes 23:59:59.999 and
    // every line within that second passes.
    if (m_chkTo->isChecked())
        f.until = m_dtTo->dateTime().addMSecs(999);
    return f;
}

QStringList SwitchLogWindow::cells(const SwitchLogEntry &e) const
{
    // Times are shown in local time. The switch column reads "previous → new" with the input names
    // of the device's current record, and input 0 shows as a dash.
    const DeviceRecord *record = recordOf(m_registry, e.deviceKey);
    const QString name = record ? record->Name : e.deviceName;
    const QStringList *inputs = record ? &record->InName : nullptr;
    QString source = m_messages.text(sourceMessage(e.source));
    if (e.forced)
        source += u" ("_s + m_messages.text(Msg::SwitchForced) + u')';
    return { e.time.toLocalTime().toString(kTimeFormat),
        name.isEmpty() ? e.deviceKey : u"%1 (%2)"_s.arg(name, e.deviceKey),
        portText(e.output, record ? &record->OutName : nullptr),
        portText(e.previousInput, inputs) + u" → "_s + portText(e.newInput, inputs), e.user, source };
}

void SwitchLogWindow::showLines()
{
    if (m_filling)
        return;
    // Rebuilds the whole table on each call: m_shown keeps the matched entries in row order for
    // shownLines(), and each cell gets a new item the table takes.
    const SwitchLogFilter f = filter();
    m_shown.clear();
    for (const SwitchLogEntry &e : std::as_const(m_lines)) {
        if (f.matches(e))
            m_shown << e;
    }
    m_table->clearContents();
    m_table->setRowCount(int(m_shown.size()));
    for (int row = 0; row < m_shown.size(); ++row) {
        const QStringList texts = cells(m_shown.at(row));
        for (int column = 0; column < texts.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(texts.at(column)));
    }
    m_table->resizeColumnsToContents();
    // The skipped count is that of the last read(), so it changes only on load(), not when the
    // filter changes.
    m_labInfo->setText(m_log.skippedLines() > 0
            ? m_messages.text(Msg::SwitchLogLinesSkipped, QString::number(m_log.skippedLines()))
            : QString());
}

QString SwitchLogWindow::selectedText() const
{
    QList<int> rows;
    // selectedRows() follows selection order, so the rows are sorted to copy them in table order.
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return {};
    std::sort(rows.begin(), rows.end());
    QString text = headers().join(u'\t') + u'\n';
    for (int row : std::as_const(rows)) {
        QStringList texts;
        for (int column = 0; column < m_table->columnCount(); ++column)
            texts << m_table->item(row, column)->text();
        text += texts.join(u'\t') + u'\n';
    }
    return text;
}

void SwitchLogWindow::copySelection()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

bool SwitchLogWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The table's own Ctrl+C copies one cell: the window copies whole lines instead.
    if (watched == m_table && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        copySelection();
        // Returning true consumes the key press so the table does not also copy its current cell.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qk
