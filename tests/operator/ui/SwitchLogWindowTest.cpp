/*
 * Drives the switching-log window against a real log file in a temporary directory. The rig also
 * builds a registry holding one known device and four entries spread over two days and two
 * devices. Tests find controls by object name, change the device, output and period filters, and
 * compare shownLines with chosen entries. Other tests read cell texts and check the tab-separated
 * text that the copy button and Ctrl+C put on the clipboard.
 */
#include "operator/ui/SwitchLogWindow.h"

#include "config/DeviceRegistry.h"
#include "config/ModelCatalogue.h"
#include "i18n/Messages.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Device keys for the two logged devices; only kStage gets a registry record.
const QString kStage = u"02:51:4B:00:00:21"_s;
const QString kHall = u"02:51:4B:00:00:22"_s;

// The fixed logged name and user let tests tell the registry's name from the one stored with the
// entry. A previous input of 0 shows as a dash.
SwitchLogEntry line(const QDateTime &time, const QString &device, int output, int from, int to,
    SwitchSource source, bool forced = false)
{
    SwitchLogEntry e;
    e.time = time;
    e.deviceKey = device;
    e.deviceName = u"logged name"_s;
    e.output = output;
    e.previousInput = from;
    e.newInput = to;
    e.user = u"anna"_s;
    e.source = source;
    e.forced = forced;
    return e;
}

// A log of two devices over two days; the first device is known with user names.
struct WindowRig
{
    WindowRig()
    {
        // Registry names are indexed by number from 1, so input 1 is "Камера", input 3 "Ноутбук"
        // and output 3 "Проектор".
        DeviceRecord stage;
        stage.Typ = 1;
        stage.MAC = kStage;
        stage.Name = u"Сцена"_s;
        stage.InName = { QString(), u"Камера"_s, QString(), u"Ноутбук"_s };
        stage.OutName = { QString(), QString(), QString(), u"Проектор"_s };
        registry.KnownDevices.append(stage);
        const QDateTime day1(QDate(2026, 12, 1), QTime(9, 0));
        const QDateTime day2(QDate(2026, 12, 2), QTime(9, 0));
        lines = {
            line(day1, kStage, 3, 1, 3, SwitchSource::Click), // 0
            line(day1.addSecs(60), kHall, 1, 0, 2, SwitchSource::Panel), // 1
            line(day2, kStage, 3, 3, 1, SwitchSource::Client, true), // 2
            line(day2.addSecs(60), kStage, 2, 2, 4, SwitchSource::Undo), // 3
        };
        // append must succeed before load reads the entries back from the file.
        EXPECT_TRUE(log.append(lines));
        window.load();
    }

    // Looks up a widget by object name; a missing one records a failure naming it and returns
    // null.
    template<typename T> T *child(const QString &name) const
    {
        T *w = window.findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QList<SwitchLogEntry> shown(const QList<int> &indices) const
    {
        QList<SwitchLogEntry> list;
        for (int k : indices)
            list << lines.at(k);
        return list;
    }
    // Cell texts of one table row in column order, the form the copy test joins with tabs.
    QStringList row(int r) const
    {
        QStringList texts;
        for (int c = 0; c < window.table()->columnCount(); ++c)
            texts << window.table()->item(r, c)->text();
        return texts;
    }
    // Replaces the selection with whole rows, selected in the order given.
    void select(const QList<int> &rows) const
    {
        QItemSelectionModel *selection = window.table()->selectionModel();
        selection->clearSelection();
        for (int r : rows)
            selection->select(window.table()->model()->index(r, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Members are built in declaration order. dir precedes log, which uses a path inside it, and
    // catalogue and messages precede registry. The window comes last because it takes log,
    // registry and messages.
    QTemporaryDir dir;
    SwitchLog log { dir.filePath(u"switching-log"_s) };
    ModelCatalogue catalogue;
    Messages messages;
    DeviceRegistry registry { catalogue, messages };
    QList<SwitchLogEntry> lines;
    SwitchLogWindow window { log, registry, messages };
};

TEST(SwitchLogWindow, FiltersByDeviceOutputAndTime)
{
    WindowRig rig;
    auto *device = rig.child<QComboBox>(u"cboDEVICE"_s);
    auto *output = rig.child<QComboBox>(u"cboOUTPUT"_s);
    EXPECT_EQ(rig.window.shownLines(), rig.lines);
    // Index 0 is the all-devices item, as the later reset to 0 shows every device's entries; there
    // is one more item per logged device.
    ASSERT_EQ(device->count(), 3);
    // A known device under its present name, another under its key and the name it was logged with.
    EXPECT_EQ(device->itemText(1), u"Сцена (02:51:4B:00:00:21)"_s);
    EXPECT_EQ(device->itemText(2), u"logged name (02:51:4B:00:00:22)"_s);

    // The output list follows the device and names the outputs.
    device->setCurrentIndex(1);
    // Device item 1 is kStage, whose entries are 0, 2 and 3.
    EXPECT_EQ(rig.window.shownLines(), rig.shown({ 0, 2, 3 }));
    ASSERT_EQ(output->count(), 3);
    // Output item 2 is output 3, shown with its registry name after the number.
    EXPECT_EQ(output->itemText(2), u"3 Проектор"_s);
    output->setCurrentIndex(2);
    EXPECT_EQ(rig.window.shownLines(), rig.shown({ 0, 2 }));

    // Each end of the period counts once its box is ticked; the end takes its whole second.
    auto *fromBox = rig.child<QCheckBox>(u"chkFROM"_s);
    auto *from = rig.child<QDateTimeEdit>(u"dtFROM"_s);
    auto *toBox = rig.child<QCheckBox>(u"chkTO"_s);
    auto *to = rig.child<QDateTimeEdit>(u"dtTO"_s);
    // Setting the start time alone changes nothing until its box is ticked.
    from->setDateTime(QDateTime(QDate(2026, 12, 2), QTime(0, 0)));
    EXPECT_EQ(rig.window.shownLines(), rig.shown({ 0, 2 }));
    fromBox->setChecked(true);
    EXPECT_EQ(rig.window.shownLines(), rig.shown({ 2 }));
    device->setCurrentIndex(0);
    output->setCurrentIndex(0);
    // With device and output back on all, entry 3 at day 2 09:01 joins, and entry 1 on day 1 stays
    // out.
    EXPECT_EQ(rig.window.shownLines(), rig.shown({ 2, 3 }));
    to->setDateTime(QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
    toBox->setChecked(true);
    // An end of 09:00:00 on day 2 keeps entry 2, logged at exactly 09:00, and drops entry 3 a
    // minute later.
    EXPECT_EQ(rig.window.shownLines(), rig.shown({ 2 }));
    fromBox->setChecked(false);
    // With only the end bound left, entries 0, 1 and 2 show.
    EXPECT_EQ(rig.window.shownLines(), rig.shown({ 0, 1, 2 }));

    // Reading again keeps the filter.
    device->setCurrentIndex(2);
    // The device choice survives load by its key, and the still-ticked end bound keeps entry 1
    // shown.
    rig.window.load();
    EXPECT_EQ(device->currentData().toString(), kHall);
    EXPECT_EQ(rig.window.shownLines(), rig.shown({ 1 }));
}

TEST(SwitchLogWindow, CopiesTheSelectedLinesWithAHeader)
{
    WindowRig rig;
    const QString header = u"Время\tПрибор\tВыход\tПереключение\tПользователь\tИсточник\n"_s;
    // Times show in local time, so the expected text is formatted the same way and the test
    // doesn't depend on the machine's zone.
    const auto local
        = [&](int k) { return rig.lines.at(k).time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s); };
    // Row 2 shows registry names for output and inputs, the move as previous → new, and the client
    // source marked as forced.
    EXPECT_EQ(rig.row(2),
        (QStringList { local(2), u"Сцена (02:51:4B:00:00:21)"_s, u"3 Проектор"_s, u"3 Ноутбук → 1 Камера"_s,
            u"anna"_s, u"Клиент (принудительно)"_s }));
    // Row 1 is for the unknown device: a bare output number and a dash for previous input 0.
    EXPECT_EQ(rig.row(1),
        (QStringList { local(1), u"logged name (02:51:4B:00:00:22)"_s, u"1"_s, u"— → 2"_s, u"anna"_s,
            u"Передняя панель"_s }));

    // A known clipboard text shows whether copySelection wrote anything.
    QApplication::clipboard()->setText(u"before"_s);
    rig.window.copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), u"before"_s) << "nothing selected, nothing copied";

    // Selected in any order, copied in the table's.
    rig.select({ 3, 1 });
    QTest::keyClick(rig.window.table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
        header + rig.row(1).join(u'\t') + u'\n' + rig.row(3).join(u'\t') + u'\n');

    rig.select({ 0 });
    // The copy button yields the same text as Ctrl+C.
    rig.child<QPushButton>(u"cmdCOPY"_s)->click();
    EXPECT_EQ(QApplication::clipboard()->text(), header + rig.row(0).join(u'\t') + u'\n');
}

} // namespace
} // namespace qk
