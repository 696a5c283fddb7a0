/*
 * Drives PresetsDialog and NamesDialog through child widgets found by object name, against a
 * session loaded from files in a temporary home. Rig writes a device file for one MAC and a
 * settings file that names it as the last device, then loads the configuration and the language,
 * so each dialog's load sees that record selected. A fake dialog service answers confirmations and
 * records what it showed, and the fake transport records each line sent. The tests check the list
 * texts, which edits reach the record, and when the device file is written.
 */
#include "support/FakeDialogService.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

#include "config/DeviceRegistry.h"
#include "presets/ui/NamesDialog.h"
#include "presets/ui/PresetsDialog.h"
#include "session/DeviceSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Both files name this MAC, so the device file path and the selected record agree.
const QString kMac = u"00:1A:2B:3C:4D:01"_s;

// A session with one known device of the model on a fake TCP link; the test opens its dialog.
class Rig
{
public:
    explicit Rig(const QString &model, const QByteArray &extraLines = {})
    {
        // The device text starts with a UTF-8 byte order mark and uses CRLF lines. extraLines are
        // appended as they are, so a test can add stored names and walls.
        const QByteArray text = "\xEF\xBB\xBF;device data\r\n\r\nName=Hall\r\nTyp=" + model.toUtf8()
            + "\r\nMAC=" + kMac.toUtf8() + "\r\nIP=127.0.0.1\r\ncom=0\r\nLastCONN=tcp 127.0.0.1 4001\r\n"
            + extraLines;
        EXPECT_TRUE(test::writeBytes(DeviceFilePath(settingsPath, kMac), text));
        // Naming the device as the last one makes loadConfiguration select it.
        EXPECT_TRUE(test::writeBytes(settingsPath, "LastDeviceMAC=" + kMac.toUtf8() + "\r\n"));
        // The session reads shipped data, and the tests rely on it for model details such as
        // preset and port counts.
        session = std::make_unique<DeviceSession>(
            LinkServices { transports, wait, ports }, test::shippedDataPath(QString()), settingsPath, 1);
        session->loadConfiguration();
        session->applyLanguage();
    }

    // Fails the test and names the object when no such child exists, but still returns null to the
    // caller.
    template<typename T> T *child(QWidget *form, const QString &name) const
    {
        T *found = form->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString deviceFile() const
    {
        return QString::fromUtf8(test::readBytes(DeviceFilePath(settingsPath, kMac)));
    }
    // Dereferences without a check, so the device must already be selected, which
    // loadConfiguration does.
    DeviceRecord &record() { return *session->registry.selectedRecord(); }

    test::TempHome home;
    QString settingsPath = home.file(u"qk.ini"_s);
    test::FakeTransportFactory transports;
    test::FakeWaitService wait;
    test::FakeSerialPortList ports;
    test::FakeDialogService dialogs;
    std::unique_ptr<DeviceSession> session;
};

TEST(PresetsDialog, NamesShowsAndHidesPresetsAndWritesTheFileOnEveryClose)
{
    Rig rig(u"QK-HM88M"_s);
    PresetsDialog d(*rig.session, rig.dialogs);
    // Until a row is chosen, the name box and the load button stay disabled.
    d.load();
    auto *list = rig.child<QListWidget>(&d, u"lstPRESETS"_s);
    const int presets = rig.session->selectedModel().presets;
    ASSERT_GE(presets, 6);
    EXPECT_EQ(list->count(), presets);
    // Row indices are 0-based, so row 3 is preset 4. With no stored entries, preset 4 is shown and
    // preset 5 is hidden by default.
    EXPECT_EQ(list->item(3)->text(), u"(+)  4. "_s);
    EXPECT_EQ(list->item(4)->text(), u"(—)  5. "_s);
    EXPECT_FALSE(rig.child<QLineEdit>(&d, u"txtDESCR"_s)->isEnabled());
    EXPECT_FALSE(rig.child<QPushButton>(&d, u"cmdLOAD"_s)->isEnabled());

    list->setCurrentRow(5);
    auto *name = rig.child<QLineEdit>(&d, u"txtDESCR"_s);
    // Typing updates the row text at once and leaves the preset marked active.
    name->setText(u"Вечер"_s);
    EXPECT_TRUE(rig.child<QRadioButton>(&d, u"selACTIVE"_s)->isChecked());
    EXPECT_EQ(list->item(5)->text(), u"(+)  6. Вечер"_s);
    // Naming preset 6 leaves preset 1 offered, as StorePresetEntry's filling of earlier entries
    // keeps their defaults.
    EXPECT_EQ(list->item(0)->text(), u"(+)  1. "_s); // still offered
    list->setCurrentRow(1);
    rig.child<QRadioButton>(&d, u"selNOTACTIVE"_s)->click();
    EXPECT_EQ(list->item(1)->text(), u"(—)  2. "_s);

    // Load sends at once for the selected row, preset 2. The queued Cancel answers the first save,
    // so only the second click sends a save.
    rig.child<QPushButton>(&d, u"cmdLOAD"_s)->click();
    rig.dialogs.setNextAnswer(DialogService::Answer::Cancel);
    rig.child<QPushButton>(&d, u"cmdSAVE"_s)->click();
    rig.child<QPushButton>(&d, u"cmdSAVE"_s)->click();
    EXPECT_EQ(rig.transports.allWrites(),
        (QStringList { u"SET SYS LOAD-SCENE 2!\r"_s, u"SET SYS SAVE-SCENE 2!\r"_s }));
    // Loading a preset requests a full read of the device.
    EXPECT_EQ(rig.session->state.ReadProgress, 1);
    EXPECT_EQ(rig.child<QLabel>(&d, u"labINFO"_s)->text(), u"Перезаписан пресет 2"_s);

    // Closed as by Esc: the file is written all the same.
    d.reject();
    // Preset 5's hidden default now appears as an explicit "0," line, because naming preset 6
    // filled in the entries before it.
    EXPECT_TRUE(rig.deviceFile().contains(
        u"PresetName=1,\r\nPresetName=0,\r\nPresetName=1,\r\nPresetName=1,\r\nPresetName=0,\r\nPresetName=1,Вечер\r\n"_s))
        << rig.deviceFile().toStdString();
}

TEST(NamesDialog, EditsCopiesAndKeepsThemOnlyOnKeep)
{
    // The first InName line is input 1, so "Камера" names input 2. The two wall lines give one
    // stored wall with id 1 named "Старый".
    Rig rig(u"QK-HM1616A"_s, "InName=\r\nInName=Камера\r\nVideoWall=1\r\nVideoWall_name=Старый\r\n");
    {
        NamesDialog d(*rig.session, rig.dialogs);
        d.load();
        auto *inOut = rig.child<QListWidget>(&d, u"lstINOUT"_s);
        // 16 inputs, 16 outputs and 2 audio rows.
        EXPECT_EQ(inOut->count(), 16 + 16 + 2);
        EXPECT_EQ(inOut->item(1)->text(), u"Вход 2: Камера"_s);
        EXPECT_EQ(inOut->item(33)->text(), u"Аудиовыход 2: "_s);
        // 18 / 4 is 4 by integer division, and each multiviewer has five rows, giving 20.
        EXPECT_EQ(rig.child<QListWidget>(&d, u"lstMV"_s)->count(), 18 / 4 * 5);
        auto *box = rig.child<QLineEdit>(&d, u"txtINOUT"_s);
        EXPECT_FALSE(box->isEnabled());
        inOut->setCurrentRow(1);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->text(), u"Камера"_s);
        box->setText(u"Сцена: левая"_s);
        EXPECT_EQ(inOut->item(1)->text(), u"Вход 2: Сцена: левая"_s);
        // Cancel gives result 0 and leaves the record untouched, because the edits lived only in
        // the copies.
        rig.child<QPushButton>(&d, u"cmdCANCEL"_s)->click();
        EXPECT_EQ(d.result(), 0);
    }
    // The inner block has destroyed the first dialog before this check and before the second
    // dialog opens.
    EXPECT_EQ(rig.record().InName.value(2), u"Камера"_s);

    NamesDialog d(*rig.session, rig.dialogs);
    d.load();
    auto *inOut = rig.child<QListWidget>(&d, u"lstINOUT"_s);
    // Row 33 is the last of the 34 rows, the second audio output.
    inOut->setCurrentRow(33);
    rig.child<QLineEdit>(&d, u"txtINOUT"_s)->setText(u"Трансляция"_s);
    // The walls were not read from the device: the stored ones are named.
    auto *walls = rig.child<QListWidget>(&d, u"lstVW"_s);
    // The walls were never read, so the single row comes from the record's stored wall.
    ASSERT_EQ(walls->count(), 1);
    EXPECT_EQ(walls->item(0)->text(), u"1: Старый"_s);
    walls->setCurrentRow(0);
    rig.child<QLineEdit>(&d, u"txtVW"_s)->setText(u"Зал"_s);
    rig.child<QLineEdit>(&d, u"txtNAME"_s)->setText(u"Главный"_s);
    // OK gives result 1 and keeps every edit in the record: device name, audio name and wall name.
    rig.child<QPushButton>(&d, u"cmdOK"_s)->click();
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(rig.record().Name, u"Главный"_s);
    EXPECT_EQ(rig.record().OutName.value(18), u"Трансляция"_s); // audio outputs are 17 and 18
    EXPECT_EQ(rig.record().VideoWalls.value(1).name, u"Зал"_s);
}

TEST(NamesDialog, WritesTheCleanedInternalNameAfterAsking)
{
    Rig rig(u"QK-HM88M"_s);
    NamesDialog d(*rig.session, rig.dialogs);
    d.load();
    auto *box = rig.child<QLineEdit>(&d, u"txtINTNAME"_s);
    box->setText(u"Hall #2 north"_s);
    rig.dialogs.setNextAnswer(DialogService::Answer::Cancel);
    rig.child<QPushButton>(&d, u"cmdLOADINTNAME"_s)->click();
    // The box shows the cleaned name before the question is asked, even if the answer is Cancel.
    EXPECT_EQ(box->text(), u"Hall_2_north"_s);
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    EXPECT_EQ(rig.dialogs.shown().at(0).text, u"Загрузить в прибор внутреннее имя 'Hall_2_north'?"_s);
    // Cancel sends nothing, and the record's internal name is not yet set.
    EXPECT_TRUE(rig.transports.allWrites().isEmpty());
    // Without a queued Cancel, the second click sends the command once.
    rig.child<QPushButton>(&d, u"cmdLOADINTNAME"_s)->click();
    EXPECT_EQ(rig.transports.allWrites(), QStringList { u"SET SYS DEVNAME Hall_2_north!\r"_s });
    EXPECT_EQ(rig.record().InternalName, u"Hall_2_north"_s);

    box->setText(u"###"_s);
    rig.child<QPushButton>(&d, u"cmdLOADINTNAME"_s)->click();
    // "###" cleans to an empty name, so an error is shown and no command goes out, leaving the
    // write count at one.
    EXPECT_EQ(rig.dialogs.shown().last().text, u"Внутреннее имя не может быть пустым"_s);
    EXPECT_EQ(rig.transports.allWrites().size(), 1);
}

} // namespace
} // namespace qk
