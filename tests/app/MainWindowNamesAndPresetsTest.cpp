// The main window's side of the preset dialog and the names editor: the entry points, and
// what the window does once they are closed.

#include "AppRig.h"

#include "app/ButtonBar.h"

#include "presets/ui/NamesDialog.h"
#include "presets/ui/PresetsDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

const QString kMac = u"00:1A:2B:3C:4D:5E"_s;

// Collects the texts of all items of a combo box, in order.
QStringList listTexts(QComboBox *box)
{
    QStringList out;
    for (int k = 0; k < box->count(); ++k)
        out << box->itemText(k);
    return out;
}

TEST(MainWindowPresets, TheDialogsNamesReachThePresetListAndTheFile)
{
    test::AppRig rig;
    rig.addDevice({ u"Hall"_s, u"QK-HM88M"_s, kMac, {} });
    rig.writeSettings({}, { kMac });
    MainWindow &w = rig.start();
    QToolButton *button = w.buttonBar()->presetsButton();
    EXPECT_TRUE(button->isEnabled());

    bool opened = false;
    // button->click() does not return until the modal dialog closes, so this zero-delay shot runs
    // inside the dialog's own event loop.
    QTimer::singleShot(0, &w, [&] {
        auto *dialog = w.findChild<PresetsDialog *>();
        ASSERT_NE(dialog, nullptr);
        opened = dialog->isVisible();
        // Row 5 is preset 6, which later shows as "[F6] Вечер".
        dialog->findChild<QListWidget *>(u"lstPRESETS"_s)->setCurrentRow(5);
        dialog->findChild<QLineEdit *>(u"txtDESCR"_s)->setText(u"Вечер"_s);
        // Escape closes the dialog, and the name typed is still kept: it reaches the list and the
        // device file.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    button->click();
    EXPECT_TRUE(opened);
    // The dialog is gone once it is closed.
    EXPECT_EQ(w.findChild<PresetsDialog *>(), nullptr);
    EXPECT_TRUE(listTexts(w.buttonBar()->presetList()).contains(u"[F6] Вечер"_s))
        << listTexts(w.buttonBar()->presetList()).join(u" / "_s).toStdString();
    const QString file = QString::fromUtf8(test::readBytes(DeviceFilePath(rig.settingsPath, kMac)));
    // A preset is stored as its flag, a comma, then its name; the flag 1 marks it as defined.
    EXPECT_TRUE(file.contains(u"PresetName=1,Вечер"_s)) << file.toStdString();
}

TEST(MainWindowNames, KeptNamesAreSavedAndRedrawn)
{
    test::AppRig rig;
    rig.addDevice({ u"Hall"_s, u"QK-HM88M"_s, kMac, {} });
    rig.writeSettings({}, { kMac });
    MainWindow &w = rig.start();
    auto *menu = w.findChild<QAction *>(u"mnuCHANGE_NAMES"_s);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    // Reset to 0 so that the check below sees only what the dialog's OK caused.
    rig.context->session.state.ChangeCount = 0;

    QTimer::singleShot(0, &w, [&] {
        auto *dialog = w.findChild<NamesDialog *>();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit *>(u"txtNAME"_s)->setText(u"Stage"_s);
        dialog->findChild<QPushButton *>(u"cmdOK"_s)->click();
    });
    menu->trigger();
    // OK asks for a full repaint and writes the new name into the device file.
    EXPECT_EQ(rig.context->session.state.ChangeCount, DeviceState::kFullRepaint);
    const QString file = QString::fromUtf8(test::readBytes(DeviceFilePath(rig.settingsPath, kMac)));
    EXPECT_TRUE(file.contains(u"Name=Stage\r\n"_s)) << file.toStdString();

    // Cancelled: nothing is written.
    rig.context->session.state.ChangeCount = 0;
    // Escape cancels: the change count stays 0 and the record keeps "Stage".
    QTimer::singleShot(0, &w, [&] {
        auto *dialog = w.findChild<NamesDialog *>();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit *>(u"txtNAME"_s)->setText(u"Other"_s);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    menu->trigger();
    EXPECT_EQ(rig.context->session.state.ChangeCount, 0);
    EXPECT_EQ(rig.context->session.registry.selectedRecord()->Name, u"Stage"_s);
}

} // namespace
} // namespace qk
