/*
 * Tests the main window through AppRig: the preset list and its function keys, the device history
 * menu, what the end user (/u) and the administrator see, and how dialogs take the poll timer and
 * hand it back. It also covers the window's size limits, the delayed relayout, the files written
 * on close or on failure, the help menu and the English texts of every registered form. Each test
 * builds a fresh rig with its own device and settings files and drives the timers through the
 * window's tick methods. It shows the window only when keyboard focus matters and reads sent
 * commands back from the fake transports.
 */
#include "AppRig.h"

#include "app/ButtonBar.h"
#include "base/Units.h"
#include "i18n/Language.h"
#include "i18n/LanguageTemplate.h"
#include "i18n/Messages.h"
#include "multiviewer/ui/MvDialog.h"
#include "presets/PresetEntries.h"
#include "settings/ui/SettingsDialog.h"
#include "support/QtPrinters.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using test::AppRig;
using test::RigDevice;

const QString kMacA = u"00:1A:2B:3C:4D:0A"_s;
const QString kMacB = u"00:1A:2B:3C:4D:0B"_s;
const QString kMacC = u"00:1A:2B:3C:4D:0C"_s;

// Collects the item texts of a combo box, in order.
QStringList comboTexts(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Finds a window action by its object name.
QAction *action(QWidget &window, const QString &name)
{
    return window.findChild<QAction *>(name);
}

// ---- presets ----

TEST(PresetList, ListsDefinedAndDefaultPresetsWithFunctionKeys)
{
    Messages messages;
    // 6 presets; 2 defined and named, 6 switched off; no entries for the others.
    const QStringList names
        = { QString(), QString(), u"1,Вечер"_s, QString(), QString(), QString(), u"0,Ночь"_s };
    QStringList shown;
    for (const PresetEntry &e : PresetEntries(6, names, true, messages))
        shown << u"%1=%2"_s.arg(e.number).arg(e.text);
    EXPECT_EQ(shown,
        (QStringList {
            u"1=[F1] Пресет 1"_s, u"2=[F2] Вечер"_s, u"3=[F3] Пресет 3"_s, u"4=[F4] Пресет 4"_s }));

    shown.clear();
    // With three presets: "1," has an empty name and takes the default. "7" has no comma but a
    // nonzero flag, so it is listed. "x,Named" reads as flag 0, so preset 3 is off and left out.
    for (const PresetEntry &e :
        PresetEntries(3, { QString(), u"1,"_s, u"7"_s, u"x,Named"_s }, false, messages))
        shown << u"%1=%2"_s.arg(e.number).arg(e.text);
    // An empty name takes the default; a flag without a comma counts; a flag that is no number is 0.
    EXPECT_EQ(shown, (QStringList { u"1=Пресет 1"_s, u"2=Пресет 2"_s }));

    QStringList many(15);
    many[13] = u"1,Thirteen"_s;
    // Preset 13 of 14 is defined; it gets no function-key prefix because keys exist only up to
    // F12.
    const QList<PresetEntry> late = PresetEntries(14, many, true, messages);
    ASSERT_FALSE(late.isEmpty());
    EXPECT_EQ(late.last().text, u"Thirteen"_s); // only F1..F12 exist
    // The item text ends in 100 spaces followed by the preset number.
    EXPECT_TRUE(PresetItemText(late.last()).endsWith(QString(100, u' ') + u"13"_s));
}

class PresetKeys : public ::testing::Test
{
protected:
    void start(const QStringList &settings, const QStringList &arguments = {})
    {
        // Of this model's presets, 2 is named "Вечер" and 6 is switched off; the others have no
        // entries.
        rig.addDevice({ u"Зал"_s, u"QK-HM44S"_s, kMacA,
            { QString(), QString(), u"1,Вечер"_s, QString(), QString(), QString(), u"0,"_s } });
        rig.writeSettings(settings, { kMacA });
        rig.start(arguments);
        list = rig.window->buttonBar()->presetList();
    }
    QStringList scenesSent() const
    {
        // Keeps only the writes that recall a preset.
        QStringList scenes;
        for (const QString &w : rig.sent())
            if (w.contains(u"LOAD-SCENE"_s))
                scenes << w;
        return scenes;
    }

    AppRig rig;
    QComboBox *list = nullptr;
};

TEST_F(PresetKeys, FunctionKeysRecallListedPresetsOnly)
{
    start({});
    EXPECT_EQ(comboTexts(list),
        (QStringList { u"[F1] Пресет 1"_s, u"[F2] Вечер"_s, u"[F3] Пресет 3"_s, u"[F4] Пресет 4"_s }));
    // At start no preset is shown as chosen.
    EXPECT_EQ(list->currentIndex(), -1);

    MainWindow &w = *rig.window;
    // F2 sends the recall command for preset 2, selects its list item and sets RouteChanged and
    // ReadProgress to 1 in the state.
    w.PresetShortcut(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(scenesSent(), QStringList { u"SET SYS LOAD-SCENE 2!\r"_s });
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(rig.context->session.state.RouteChanged, 1);
    EXPECT_EQ(rig.context->session.state.ReadProgress, 1);

    // Not listed (off, beyond the defaults, beyond the model), or with a modifier held.
    w.PresetShortcut(Qt::Key_F6, Qt::NoModifier);
    w.PresetShortcut(Qt::Key_F5, Qt::NoModifier);
    w.PresetShortcut(Qt::Key_F9, Qt::NoModifier);
    w.PresetShortcut(Qt::Key_F1, Qt::ShiftModifier);
    w.PresetShortcut(Qt::Key_F1, Qt::ControlModifier);
    w.PresetShortcut(Qt::Key_F1, Qt::AltModifier);
    w.PresetShortcut(Qt::Key_A, Qt::NoModifier);
    // Only the F2 recall has been sent so far.
    EXPECT_EQ(scenesSent().size(), 1);

    // The keys reach the window's shortcuts from the keyboard.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F3);
    QTest::keyClick(&w, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(scenesSent().last(), u"SET SYS LOAD-SCENE 3!\r"_s);
    EXPECT_EQ(scenesSent().size(), 2);
}

TEST_F(PresetKeys, OnlyAChoiceInTheOpenListRecallsAPreset)
{
    start({});
    rig.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));

    // The wheel over the closed list, focused or not, and the keys that step through it.
    for (const bool focused : { false, true }) {
        SCOPED_TRACE(focused);
        if (focused)
            list->setFocus();
        for (const int delta : { -120, -120, 120 }) {
            const QPointF at = QRectF(list->rect()).center();
            QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list, &wheel);
        }
        for (const int key : { Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home })
            QTest::keyClick(list, Qt::Key(key));
        // Typing "[F" would match an item by its text in a closed list.
        QTest::keyClicks(list, u"[F"_s); // the closed list's search by typing
        EXPECT_TRUE(scenesSent().isEmpty());
        EXPECT_EQ(list->currentIndex(), -1);
    }

    // Enter on an item of the open list.
    list->showPopup();
    QAbstractItemView *items = list->view();
    items->setCurrentIndex(list->model()->index(3, 0)); // "[F4] Пресет 4"
    QTest::keyClick(items, Qt::Key_Return);
    EXPECT_EQ(scenesSent(), QStringList { u"SET SYS LOAD-SCENE 4!\r"_s });
    EXPECT_EQ(list->currentIndex(), 3);
}

TEST_F(PresetKeys, EndUserNeedsShownPresetsForFunctionKeys)
{
    // In end-user mode with presets hidden, the preset group is hidden and F1 sends nothing, even
    // though function keys are allowed.
    start({ u"USERShowPresets=0"_s, u"USERAllowFNPresets=1"_s }, { u"/u"_s });
    EXPECT_TRUE(rig.window->buttonBar()->presetsGroup()->isHidden());
    rig.window->PresetShortcut(Qt::Key_F1, Qt::NoModifier);
    EXPECT_TRUE(scenesSent().isEmpty());
}

TEST_F(PresetKeys, WithoutFunctionKeysThereIsNoPrefixAndNoShortcut)
{
    // Without function keys an item has no "[Fn] " prefix and F1 sends nothing.
    start({ u"USERAllowFNPresets=0"_s });
    EXPECT_EQ(comboTexts(list).value(1), u"Вечер"_s);
    rig.window->PresetShortcut(Qt::Key_F1, Qt::NoModifier);
    EXPECT_TRUE(scenesSent().isEmpty());
}

// ---- history ----

class History : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.addDevice({ u"Зал A"_s, u"QK-HM44S"_s, kMacA, {} });
        // The "&" in this name tests escaping: an action text shows it doubled, since a single "&"
        // would mark a shortcut.
        rig.addDevice({ u"Зал B & C"_s, u"QK-HM88M"_s, kMacB, {} });
        rig.addDevice({ u"Зал C"_s, u"QK-HM1616A"_s, kMacC, {} });
    }
    QStringList shownEntries() const
    {
        // Each visible history entry as text, with " *" when it is checked and " (off)" when it is
        // disabled.
        QStringList shown;
        for (int i = 0; i < MainWindow::kHistoryEntries; ++i) {
            QAction *a = rig.window->historyEntry(i);
            if (a->isVisible())
                shown << a->text() + (a->isChecked() ? u" *"_s : QString())
                        + (a->isEnabled() ? QString() : u" (off)"_s);
        }
        return shown;
    }

    AppRig rig;
};

TEST_F(History, ListsNewestFirstAndChoosingOneSelectsIt)
{
    // The settings file lists the history oldest first; the menu shows it newest first, numbered
    // from &1, with the newest device selected.
    rig.writeSettings({}, { kMacA, kMacB, kMacC });
    MainWindow &w = rig.start();
    EXPECT_EQ(shownEntries(), (QStringList { u"&1 Зал C *"_s, u"&2 Зал B && C"_s, u"&3 Зал A"_s }));
    EXPECT_EQ(w.windowTitle(), u"Зал C - "_s + rig.context->WindowTitle);

    int clears = 0;
    QObject::connect(&w, &MainWindow::matrixClearRequested, &w, [&clears] { ++clears; });
    // Entry 2 is "Зал A". Choosing it asks once for the matrix to be cleared, selects that device
    // with its model's 4 inputs, and moves it to the top of the history.
    w.historyEntry(2)->trigger();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(rig.context->session.registry.SelectedDevice, rig.indexOf(kMacA));
    EXPECT_EQ(rig.context->session.state.InputCount, 4);
    EXPECT_EQ(shownEntries(), (QStringList { u"&1 Зал A *"_s, u"&2 Зал C"_s, u"&3 Зал B && C"_s }));
    EXPECT_EQ(w.windowTitle(), u"Зал A - "_s + rig.context->WindowTitle);
}

TEST_F(History, ClearingAsksFirst)
{
    rig.writeSettings({}, { kMacA, kMacB });
    MainWindow &w = rig.start();
    // The first confirmation is answered with Cancel, which keeps both entries.
    rig.dialogs.setNextAnswer(DialogService::Answer::Cancel);
    action(w, u"mnuLASTN_CLEAR"_s)->trigger();
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    EXPECT_EQ(rig.dialogs.shown().at(0).text, rig.context->session.messages.text(Msg::ConfirmClearHistory));
    EXPECT_EQ(rig.dialogs.shown().at(0).title, rig.context->session.messages.text(Msg::ClearHistory));
    EXPECT_EQ(rig.dialogs.shown().at(0).icon, DialogService::Icon::Exclamation);
    EXPECT_EQ(shownEntries().size(), 2);

    action(w, u"mnuLASTN_CLEAR"_s)->trigger(); // OK
    // After clearing, one disabled placeholder entry remains.
    EXPECT_EQ(shownEntries(), QStringList { u"(истории пока нет) (off)"_s });
}

TEST_F(History, EmptyHistoryShowsWhoSetsUpConnections)
{
    // End-user mode with no history shows a disabled entry saying who sets up connections. Short
    // information is disabled because no device is selected.
    rig.writeSettings({});
    rig.start({ u"/u"_s });
    EXPECT_EQ(shownEntries(),
        QStringList { rig.context->session.messages.text(Msg::AdminConfiguresConnections) + u" (off)"_s });
    EXPECT_FALSE(action(*rig.window, u"mnuSHORT"_s)->isEnabled());
}

// ---- modes ----

QStringList visibleFileMenu(MainWindow &w)
{
    QStringList names;
    // A submenu is named by the menu's own object name, as mnuLAST is.
    for (QAction *a : w.findChild<QMenu *>(u"mnuFILE"_s)->actions())
        if (a->isVisible())
            names << (a->menu() ? a->menu()->objectName() : a->objectName());
    return names;
}

TEST(MainWindowModes, EndUserSeesOnlyHistoryShortInformationAndExit)
{
    AppRig rig;
    rig.addDevice({ u"Зал"_s, u"QK-HM44S"_s, kMacA, {} });
    rig.writeSettings({ u"USERShowLOG=1"_s }, { kMacA });
    // In end-user mode, USERShowLOG=1 shows the exchange line.
    MainWindow &w = rig.start({ u"/u"_s });
    EXPECT_EQ(visibleFileMenu(w),
        (QStringList {
            u"mnuLAST"_s, u"mnuSHORT"_s, u"mnuTAKE_MODE"_s, u"mnuUNDO"_s, u"mnuSP2"_s, u"mnuEXIT"_s }));
    EXPECT_TRUE(w.buttonBar()->settingsButton()->isHidden());
    EXPECT_FALSE(w.buttonBar()->exchangeLine()->isHidden());
    EXPECT_TRUE(action(w, u"mnuSHORT"_s)->isEnabled());
    EXPECT_FALSE(w.buttonBar()->presetsGroup()->isHidden());
}

TEST(MainWindowModes, AdministratorSeesEverythingAndTheExchangeLineOnRequest)
{
    AppRig rig;
    // No device is selected in this test.
    rig.writeSettings({}); // USERShowAdminLOG is off by default
    MainWindow &w = rig.start();
    EXPECT_EQ(visibleFileMenu(w),
        (QStringList { u"mnuSEARCH"_s, u"mnuLAST"_s, u"mnuSP1"_s, u"mnuLASTN_CLEAR"_s, u"mnuCHANGE_NAMES"_s,
            u"mnuSHORT"_s, u"mnuSWITCH_LOG"_s, u"mnuTAKE_MODE"_s, u"mnuUNDO"_s, u"mnuSETTINGS"_s, u"mnuSP2"_s,
            u"mnuEXIT"_s }));
    EXPECT_FALSE(w.buttonBar()->settingsButton()->isHidden());
    // Windows of later versions are offered but not enabled; the settings and the search are.
    EXPECT_FALSE(action(w, u"mnuCHANGE_NAMES"_s)->isEnabled());
    EXPECT_TRUE(action(w, u"mnuSEARCH"_s)->isEnabled());
    EXPECT_TRUE(action(w, u"mnuSETTINGS"_s)->isEnabled());
    EXPECT_TRUE(w.buttonBar()->settingsButton()->isEnabled());

    EXPECT_TRUE(w.buttonBar()->exchangeLine()->isHidden());
    // Without the exchange line the bar is 250 twips lower than its full 980.
    EXPECT_EQ(w.buttonBar()->height(), TwipsToPixels(980 - 250));
    // No model selected: no presets.
    EXPECT_TRUE(w.buttonBar()->presetsGroup()->isHidden());

    // Turning the setting on and refreshing brings the line back at the full height.
    rig.context->session.settings.USERShowAdminLOG = 1;
    w.RefreshMainWindow();
    EXPECT_FALSE(w.buttonBar()->exchangeLine()->isHidden());
    EXPECT_EQ(w.buttonBar()->height(), TwipsToPixels(980));
}

TEST(MainWindowModes, WithoutADeviceTheLinkAreaSaysSo)
{
    AppRig rig;
    MainWindow &w = rig.start();
    // One poll tick without a device writes the no-device text and the grey LED.
    w.pollTick();
    EXPECT_EQ(w.buttonBar()->linkText()->text(), u"Прибор не выбран"_s);
    EXPECT_EQ(w.buttonBar()->linkLed()->toolTip(), u"Прибор не выбран"_s);
    EXPECT_EQ(w.buttonBar()->shownLed(), LedColour::Grey);
    EXPECT_EQ(w.windowTitle(), rig.context->WindowTitle);
}

TEST(MainWindowModes, DialogsTakeTheLinkAndGiveItBack)
{
    AppRig rig;
    MainWindow &w = rig.start();
    w.pollTimer().start();
    // Handing the link to a dialog stops the poll timer and shows the blue LED with the set-up
    // text. Taking it back restarts the timer, turns the LED off and clears the text.
    w.SetMainPollRunning(false);
    EXPECT_FALSE(w.pollTimer().isActive());
    EXPECT_EQ(w.buttonBar()->linkText()->text(), u"Режим настройки"_s);
    EXPECT_EQ(w.buttonBar()->shownLed(), LedColour::Blue);
    w.SetMainPollRunning(true);
    EXPECT_TRUE(w.pollTimer().isActive());
    EXPECT_EQ(w.buttonBar()->shownLed(), LedColour::Off);
    EXPECT_TRUE(w.buttonBar()->linkText()->text().isEmpty());
}

TEST(MainWindowSettings, DialogOwnsTheLinkAndTheWindowTakesItBackAndReadsInFull)
{
    AppRig rig;
    rig.addDevice({ u"Hall"_s, u"QK-HM88M"_s, kMacA, {} });
    rig.writeSettings({}, { kMacA });
    MainWindow &w = rig.start();
    w.pollTimer().start();
    // Set to 0 so that 1 afterwards shows the window started a full read once the dialog closed.
    rig.context->session.state.ReadProgress = 0;

    bool opened = false, pollRan = true, buttonEnabled = true;
    int cleared = 0;
    QObject::connect(&w, &MainWindow::matrixClearRequested, &w, [&] { ++cleared; });
    // Runs inside the dialog's modal loop. While the dialog is open, the main poll is stopped, the
    // settings button is disabled and the dialog's own read timer runs.
    QTimer::singleShot(0, &w, [&] {
        auto *dialog = w.findChild<SettingsDialog *>();
        ASSERT_NE(dialog, nullptr);
        opened = dialog->isVisible();
        pollRan = w.pollTimer().isActive();
        buttonEnabled = w.buttonBar()->settingsButton()->isEnabled();
        EXPECT_TRUE(dialog->readTimer().isActive());
        // These two permissions must reach the settings file when the dialog closes.
        dialog->findChild<QCheckBox *>(u"chkUSER_LOG"_s)->click();
        dialog->findChild<QCheckBox *>(u"chkUSER_DOUBLEW"_s)->click();
        // Esc closes as the done button does.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    action(w, u"mnuSETTINGS"_s)->trigger();

    EXPECT_TRUE(opened);
    EXPECT_FALSE(pollRan);
    EXPECT_FALSE(buttonEnabled);
    EXPECT_EQ(cleared, 0) << "the same device stays";
    EXPECT_EQ(w.findChild<SettingsDialog *>(), nullptr);
    EXPECT_TRUE(w.pollTimer().isActive());
    EXPECT_TRUE(w.buttonBar()->settingsButton()->isEnabled());
    EXPECT_EQ(rig.context->session.state.ReadProgress, 1);
    // The end user's permissions are in the settings file once the dialog is closed.
    const QString settings = QString::fromUtf8(test::readBytes(rig.settingsPath));
    EXPECT_TRUE(settings.contains(u"USERShowLOG=1"_s)) << settings.toStdString();
    EXPECT_TRUE(settings.contains(u"USERCrossDoubleWidth=1"_s)) << settings.toStdString();
    EXPECT_TRUE(rig.dialogs.shown().isEmpty());
}

TEST(MainWindowMultiviewer, TheMarkersDoubleClickOpensTheEditorWhileThePollRests)
{
    AppRig rig;
    rig.addDevice({ u"Hall"_s, u"QK-HM88M"_s, kMacA, {} });
    rig.writeSettings({}, { kMacA });
    MainWindow &w = rig.start();
    w.pollTimer().start();

    bool pollRan = true;
    int mv = 0, window = 0;
    QTimer::singleShot(0, &w, [&] {
        auto *editor = w.findChild<MvDialog *>();
        ASSERT_NE(editor, nullptr);
        pollRan = w.pollTimer().isActive();
        mv = editor->currentMv();
        window = editor->currentWindow();
        editor->close();
    });
    // Emitting the signal stands in for a double click on the marker of multiviewer 2, window 3;
    // the editor opens at that pair.
    emit rig.crosspoint->multiviewerEditorRequested(2, 3);

    EXPECT_FALSE(pollRan);
    EXPECT_EQ(mv, 2);
    EXPECT_EQ(window, 3);
    EXPECT_EQ(w.findChild<MvDialog *>(), nullptr);
    EXPECT_TRUE(w.pollTimer().isActive());
    // The editor leaves the first output of its multiviewer selected.
    EXPECT_EQ(rig.context->session.state.SelectedOutput, 5);
}

TEST(MainWindowModes, TitleFromTheCommandLine)
{
    AppRig rig;
    rig.addDevice({ u"Зал"_s, u"QK-HM44S"_s, kMacA, {} });
    rig.writeSettings({}, { kMacA });
    // /t: replaces the text after "name - " in the title.
    EXPECT_EQ(rig.start({ u"/t:Пульт"_s }).windowTitle(), u"Зал - Пульт"_s);
}

// ---- size ----

TEST(MainWindowSize, NeverSmallerThanTheLimitAndLaidOutAfterASecond)
{
    AppRig rig;
    MainWindow &w = rig.start();
    w.show();
    // The window does not shrink below 5100 by 4700 twips.
    w.resize(TwipsToPixels(3000), TwipsToPixels(3000));
    EXPECT_EQ(w.size(), TwipsSize(5100, 4700));

    w.resize(600, 500);
    // Lets the resize event run, which starts the relayout countdown.
    QTest::qWait(0);
    EXPECT_EQ(w.mainRepaintCountdown(), MainWindow::kRepaintTicks);
    const QSize before = rig.crosspoint->size();
    // The crosspoint keeps its old size until the last tick of the countdown.
    for (int i = 0; i < MainWindow::kRepaintTicks - 1; ++i)
        w.repaintTick();
    EXPECT_EQ(rig.crosspoint->size(), before);
    w.repaintTick();
    const QSize client = w.clientArea()->size();
    // Then the crosspoint fills the client area less 20 pixels in each direction.
    EXPECT_EQ(rig.crosspoint->size(), client - QSize(20, 20));
    EXPECT_EQ(w.mainRepaintCountdown(), 0);
    // The option buttons sit flush right, the presets just left of them.
    ButtonBar *bar = w.buttonBar();
    // The options group ends at the bar's right edge, and the presets group ends one pixel before
    // it.
    EXPECT_EQ(bar->optionsGroup()->geometry().right(), bar->width() - 1);
    EXPECT_EQ(bar->presetsGroup()->geometry().right() + 1, bar->optionsGroup()->x());
}

TEST(MainWindowSize, SavedRectangleIsRestoredAndStoredAtShutdown)
{
    AppRig rig;
    rig.writeSettings({ u"MainX=1500"_s, u"MainY=3000"_s, u"MainLX=9000"_s, u"MainLY=6000"_s });
    MainWindow &w = rig.start();
    // At 15 twips per pixel, 1500 and 3000 twips put the window at 100, 200, and 9000 by 6000
    // twips make it 600 by 400.
    EXPECT_EQ(w.pos(), QPoint(100, 200));
    EXPECT_EQ(w.size(), QSize(600, 400));
    w.move(30, 45);
    w.close();
    const QByteArray saved = test::readBytes(rig.settingsPath);
    // Moving to 30, 45 is saved as 450, 675 twips; the size is unchanged.
    EXPECT_TRUE(saved.contains("\r\nMainX=450\r\nMainY=675\r\nMainLX=9000\r\nMainLY=6000\r\n"))
        << saved.constData();
}

TEST(MainWindowSize, SessionSaveStoresTheSettingsAndKeepsTheWindow)
{
    AppRig rig;
    rig.writeSettings({ u"MainX=1500"_s, u"MainY=3000"_s, u"MainLX=9000"_s, u"MainLY=6000"_s });
    MainWindow &w = rig.start();
    w.show();
    w.move(30, 45);
    // Writes the settings and keeps the window open.
    w.saveSession();
    EXPECT_TRUE(w.isVisible());
    const QByteArray saved = test::readBytes(rig.settingsPath);
    EXPECT_TRUE(saved.contains("\r\nMainX=450\r\nMainY=675\r\n")) << saved.constData();

    // The program goes on; its shutdown still stores the settings.
    w.move(60, 90);
    w.close();
    // Closing saves the new place, 60, 90 pixels, as 900, 1350 twips.
    EXPECT_TRUE(test::readBytes(rig.settingsPath).contains("\r\nMainX=900\r\nMainY=1350\r\n"));
}

// ---- failed saves ----

// Puts a folder where a file is to be written, so that writing it fails.
void blockFile(const QString &path)
{
    // A folder in place of the file makes any write to that path fail.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
}

TEST(FailedSaves, DeviceFileAfterAHistoryChoiceShowsABox)
{
    AppRig rig;
    rig.addDevice({ u"Зал A"_s, u"QK-HM44S"_s, kMacA, {} });
    rig.addDevice({ u"Зал B"_s, u"QK-HM44S"_s, kMacB, {} });
    rig.writeSettings({}, { kMacA, kMacB });
    MainWindow &w = rig.start();
    const QString file = DeviceFilePath(rig.settingsPath, kMacA);
    blockFile(file);
    // With history A then B, the menu shows B first, so entry 1 is "Зал A". Choosing it writes its
    // device file, and that failure shows one box with the path.
    w.historyEntry(1)->trigger(); // "Зал A"
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    const auto &box = rig.dialogs.shown().at(0);
    EXPECT_TRUE(box.text.startsWith(rig.context->session.messages.text(Msg::FileWriteError)))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(file)) << box.text.toStdString();
    EXPECT_EQ(box.icon, DialogService::Icon::Exclamation);

    // A file that is written shows nothing.
    w.historyEntry(1)->trigger(); // "Зал B"
    EXPECT_EQ(rig.dialogs.shown().size(), 1);
}

TEST(FailedSaves, SettingsAtExitPrintOneLine)
{
    AppRig rig;
    MainWindow &w = rig.start();
    // Closing with the settings path blocked prints one error line with the path and shows no box.
    blockFile(rig.settingsPath);
    testing::internal::CaptureStderr();
    w.close();
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStderr());
    const QStringList lines
        = printed.split(u'\n', Qt::SkipEmptyParts).filter(u"quillon-kestrelix: cannot write the settings"_s);
    ASSERT_EQ(lines.size(), 1) << printed.toStdString();
    EXPECT_TRUE(lines.at(0).contains(rig.settingsPath)) << printed.toStdString();
    EXPECT_TRUE(rig.dialogs.shown().isEmpty());
}

// ---- help menu and the information boxes ----

TEST(MainWindowHelp, SiteOpensTheMakersPage)
{
    AppRig rig;
    MainWindow &w = rig.start();
    action(w, u"mnuSITE"_s)->trigger();
    // The site entry opens the maker's page through the shell service.
    EXPECT_EQ(rig.shell.urls, QStringList { u"https://quillon.example/switchers"_s });
}

TEST(MainWindowHelp, ShortInformationShowsTheDeviceOverTheLanguageFile)
{
    AppRig rig;
    rig.addDevice({ u"Зал"_s, u"QK-HM44S"_s, kMacA, {} });
    rig.writeSettings({}, { kMacA });
    MainWindow &w = rig.start();
    // A language file whose chapter also carries a text for the box.
    Language &language = rig.context->session.language;
    // The lines are fed one by one, as a file would be read: a chapter for the short information
    // box with its caption and a text for its "txt" control.
    for (const auto &[key, value] : { std::pair { u"Chapter"_s, u"frmSHORT"_s },
             { u"Caption"_s, u"Device"_s }, { u"Name"_s, u"txt"_s }, { u"Text"_s, u"from the file"_s } })
        language.takeLine(key, value);

    QString caption;
    QString text;
    // The box is modal and the trigger blocks, so the box is found as the active modal widget.
    QTimer::singleShot(0, &w, [&caption, &text] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->findChild<QPlainTextEdit *>(u"txt"_s)->toPlainText();
        box->close();
    });
    action(w, u"mnuSHORT"_s)->trigger();
    // The caption follows the language file, but the text is still the device summary, not the
    // file's text.
    EXPECT_EQ(caption, u"Device"_s);
    EXPECT_TRUE(text.startsWith(u"Условное имя: Зал\n"_s)) << text.toStdString();
}

// ---- language ----

TEST(MainWindowLanguage, EnglishFileTranslatesEveryText)
{
    AppRig rig;
    // --lang sets the interface language in the settings and translates the menus and tooltips.
    MainWindow &w = rig.start({ u"--lang"_s, u"EN"_s });
    EXPECT_EQ(rig.context->session.settings.Tongue, u"EN"_s);
    EXPECT_EQ(w.findChild<QMenu *>(u"mnuFILE"_s)->title(), u"&1 File"_s);
    EXPECT_EQ(w.buttonBar()->findChild<QToolButton *>(u"cmdABOUT"_s)->toolTip(), u"About"_s);

    // Every text of every window the application registers (the registry the language
    // template is written from) has its English line; a new window is covered once registered.
    const QList<FormTexts> forms = rig.context->forms.describeForms();
    QStringList names;
    for (const FormTexts &form : forms)
        names << form.name;
    for (const QString &name : { u"frmMAIN_MDI"_s, u"frmCROSSPOINT"_s, u"frmSHORT"_s })
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    // The template and the check skip a form they do not list.
    for (const QString &name : std::as_const(names))
        EXPECT_TRUE(LanguageTemplateFormOrder().contains(name)) << name.toStdString();
    const QStringList missing = MissingTranslations(rig.context->session.language, forms);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", "_s).toStdString();
}

} // namespace
} // namespace qk
