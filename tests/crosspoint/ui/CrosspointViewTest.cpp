/*
 * Drives CrosspointView through CrosspointRig with synthesised mouse and key events, manual tick()
 * calls and scripted dialog answers. Each test checks what reached the device through sent(), the
 * selection and read fields of DeviceState, cell pictures in the view's layout, the output menu's
 * items, tooltips or form texts. The fixture records the multiviewerEditorRequested and keyPreview
 * signals into lists. Expected texts are the built-in Russian messages.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "CrosspointRig.h"
#include "base/Units.h"
#include "i18n/Language.h"
#include "i18n/ui/ApplyLanguageToForm.h"
#include "i18n/ui/FormControls.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Collects the areas that the widget it watches paints.
class PaintRecorder : public QObject
{
public:
    // Holds a reference, so the QRegion must outlive the recorder.
    explicit PaintRecorder(QRegion &painted)
        : m_painted(painted)
    { }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Unites each paint event's region into the total, so several paint events add up.
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent *>(event)->region();
        // The base filter returns false, so the paint still reaches the widget.
        return QObject::eventFilter(watched, event);
    }

private:
    QRegion &m_painted;
};

class CrosspointViewTest : public testing::Test, protected test::CrosspointRig
{
protected:
    CrosspointViewTest()
    {
        // The view is the context object, so the lambdas stop being called once the view is gone.
        // Each request is stored as the pair (m, w).
        QObject::connect(&view, &CrosspointView::multiviewerEditorRequested, &view, [this](int m, int w) {
            editorRequests.append({ m, w });
        });
        QObject::connect(
            &view, &CrosspointView::keyPreview, &view, [this](int key, Qt::KeyboardModifiers mods) {
                previews.append({ key, int(mods) });
            });
    }

    // Tests that open the output menu leave it visible, so it is hidden after each test.
    void TearDown() override { view.outputMenu()->hide(); }
    // Reads the layout's picture for device numbers, mapped through the current column and row.
    CellPicture picture(int input, int output) const
    {
        return view.layout().picture(column(input), row(output));
    }

    QList<std::pair<int, int>> editorRequests;
    QList<std::pair<int, int>> previews; // key, modifiers
};

// ---- repaint timer and rebuild ----

TEST_F(CrosspointViewTest, RoutingChangeRebuildsOnTheNextTickAndTheViewGrows)
{
    // The state changes without refresh(). ChangeCount carries kFullRepaint, and the layout stays
    // empty until the view's own tick picks it up.
    state.ResizeDeviceState(16, 64, 0);
    context.outputCount = 64;
    state.Route[1] = 3;
    state.RefreshCells(true, true);
    ASSERT_TRUE(state.ChangeCount & DeviceState::kFullRepaint);
    EXPECT_TRUE(view.layout().isEmpty());
    view.tick();
    EXPECT_EQ(state.ChangeCount, 0);
    ASSERT_EQ(view.layout().rows.size(), 64);
    // 64 rows of the minimum 495 twips do not fit 600 pixels: the view grows downward.
    EXPECT_EQ(view.height(), (view.layout().usedBottom + 14) / 15);
    // 64 rows at 495 twips need at least 64 * 495 = 31680 twips, which is 2112 when divided by 15
    // as the height check does. That is far beyond 600.
    EXPECT_GT(view.height(), 600);
    EXPECT_EQ(view.width(), 800) << "the columns fit; the view never shrinks";
    EXPECT_FALSE(view.rereadButton()->isHidden());

    // Its own growth schedules no further rebuild: a later name change stays unseen.
    context.outputNames = QStringList { QString(), u"Зал"_s };
    // Eight ticks with ChangeCount at 0 do not rebuild, so the new name stays unread.
    for (int i = 0; i < 8; ++i)
        view.tick();
    EXPECT_EQ(view.layout().rows[0].caption, u"Вых. 1"_s);
    // Other changes rebuild after five ticks.
    state.ChangeCount = 1;
    for (int i = 0; i < 4; ++i)
        view.tick();
    EXPECT_EQ(view.layout().rows[0].caption, u"Вых. 1"_s);
    view.tick();
    EXPECT_EQ(view.layout().rows[0].caption, u"Зал"_s);
}

TEST_F(CrosspointViewTest, ClearRequestEmptiesTheMatrixOnTheNextTick)
{
    device(4, 4);
    ASSERT_FALSE(view.layout().isEmpty());
    // The clear is only a request. The next tick empties the layout, resets the request and hides
    // the read-again button.
    view.requestClearMatrix();
    view.tick();
    EXPECT_TRUE(view.layout().isEmpty());
    EXPECT_FALSE(view.clearMatrixRequested());
    EXPECT_TRUE(view.rereadButton()->isHidden());
}

// ---- cells ----

TEST_F(CrosspointViewTest, LeftClickSwitchesTheCellAndShowsTheTick)
{
    device(4, 4);
    // A left click sends one video command, selects input 2 and output 3, marks the route as
    // changed and gives only that cell the Clicked picture.
    click(cellCentre(2, 3));
    EXPECT_EQ(sent(), QStringList { u"SET IN2 VIDEO OUT3"_s });
    EXPECT_EQ(state.SelectedInput, 2);
    EXPECT_EQ(state.SelectedOutput, 3);
    EXPECT_EQ(state.RouteChanged, 1);
    EXPECT_EQ(picture(2, 3), CellPicture::Clicked);
    EXPECT_EQ(picture(2, 4), CellPicture::Gray);

    // The tick lasts until the next rebuild.
    view.RebuildMatrix();
    // Rebuilding from state turns the clicked cell back to Gray.
    EXPECT_EQ(picture(2, 3), CellPicture::Gray);
}

TEST_F(CrosspointViewTest, ASwitchRepaintsOnlyTheCellsWhosePicturesChanged)
{
    device(4, 4);
    state.Route[3] = 1;
    refresh();
    view.show();
    // The recorder is installed only after the window is exposed, and processEvents flushes
    // pending paints before the recorded region is reset.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QRegion painted;
    PaintRecorder recorder(painted);
    view.installEventFilter(&recorder);
    QApplication::processEvents();

    // The focus stays where it is (here on the read-again button).
    state.Route[3] = 2;
    // Moving output 3 from input 1 to input 2 changes two pictures.
    state.RefreshCells(true, context.admin);
    painted = {};
    view.RebuildMatrix();
    QApplication::processEvents();
    // The painted region must be exactly the union of those two cells, no more.
    EXPECT_EQ(painted, QRegion(view.cellRect(column(1), row(3))) + view.cellRect(column(2), row(3)));

    // A change beyond the pictures (a multiviewer row) repaints the whole view.
    state.SetMvGroupValue(state.MvEnable, 1, u"ON"_s);
    state.RefreshCells(true, context.admin);
    painted = {};
    view.RebuildMatrix();
    QApplication::processEvents();
    EXPECT_EQ(painted, QRegion(view.rect()));
}

TEST_F(CrosspointViewTest, ClickOnWallAndAudioRowsSendsTheirCommands)
{
    mv4Device(false);
    // The row of output 1 stands for the wall, so one command names all four wall outputs.
    click(cellCentre(3, 1));
    EXPECT_EQ(sent(), QStringList { u"SET IN3 VIDEO OUT1,2,5,6"_s });

    // With one audio channel the fifth row is the audio row, and its click sends the audio routing
    // command for input 2.
    device(4, 4, 1);
    click(cellCentre(2, 5));
    EXPECT_EQ(sent(), QStringList { u"SET OUT LRAUDIO IN2"_s });
}

TEST_F(CrosspointViewTest, DoubleClickOnACellSwitchesOnce)
{
    device(4, 4);
    const QPoint p = cellCentre(1, 1);
    click(p);
    // The earlier press and release switch once; the double-click and its release send nothing
    // more.
    mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton);
    EXPECT_EQ(sent().size(), 1);
}

// ---- output menu ----

TEST_F(CrosspointViewTest, RightClickOnACellOpensTheMenuOfItsRow)
{
    // Ten inputs, while the menu lists at most eight of them.
    device(10, 4);
    // A "&" in a name is text, not an access key.
    context.inputNames = QStringList { QString(), QString(), u"Камера & свет"_s };
    context.outputNames = QStringList { QString(), QString(), QString(), u"Сцена & зал"_s };
    view.RebuildMatrix();
    // Route and freeze change after the rebuild, yet the menu shows them, so it reads the state
    // when it opens.
    state.Route[3] = 2;
    state.OutFreeze[3] = u"1"_s;
    // A right click only selects: nothing is sent, and the selection takes input 5 and output 3.
    click(cellCentre(5, 3), Qt::RightButton);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(state.SelectedInput, 5);
    EXPECT_EQ(state.SelectedOutput, 3);

    CrosspointOutputMenu *menu = view.outputMenu();
    EXPECT_TRUE(menu->isVisible());
    // The "&" is doubled in item texts, so Qt shows it instead of using it as an access key.
    EXPECT_EQ(menu->titleItem()->text(), u"Сцена && зал"_s);
    EXPECT_FALSE(menu->titleItem()->isEnabled());
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(menu->inputItem(i)->isVisible()) << "only the first eight inputs";
        // Only item 1, for the routed input 2, is checked.
        EXPECT_EQ(menu->inputItem(i)->isChecked(), i == 1);
    }
    EXPECT_EQ(menu->inputItem(1)->text(), u"Камера && свет"_s);
    EXPECT_EQ(menu->inputItem(7)->text(), u"Вх. 8"_s);
    EXPECT_TRUE(menu->flagItem(CrosspointOutputMenu::Flag::Freeze)->isChecked());
    EXPECT_FALSE(menu->flagItem(CrosspointOutputMenu::Flag::Black)->isChecked());

    // Any of the first eight inputs can then be switched to that output.
    menu->inputItem(6)->trigger();
    // Item 6 is input 7. Triggering it sends its command and marks that cell Clicked, as a left
    // click does.
    EXPECT_EQ(sent(), QStringList { u"SET IN7 VIDEO OUT3"_s });
    EXPECT_EQ(picture(7, 3), CellPicture::Clicked);
}

TEST_F(CrosspointViewTest, MenuItemsFollowTheOutputKindAndTheModel)
{
    struct Case
    {
        const char *what;
        int output;
        bool freeze, blank, mute; // model flags
        bool freezeShown, blackShown, muteShown;
    };
    // Each flag item follows its own model flag. An audio output hides all three flag items
    // whatever the model says.
    const Case cases[] = {
        { "plain output, full model", 2, true, true, true, true, true, true },
        { "model without freeze", 2, false, true, true, false, true, true },
        { "model with nothing", 2, false, false, false, false, false, false },
        { "audio output offers only inputs", 5, true, true, true, false, false, false },
    };
    // Three inputs, four video outputs and one audio output, so output 5 is the audio one.
    device(3, 4, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        context.deviceModel.mayoutputfreeze = c.freeze;
        context.deviceModel.mayoutputblank = c.blank;
        context.deviceModel.mayaudiomute = c.mute;
        ASSERT_TRUE(view.openOutputMenu(c.output, QPoint(10, 10)));
        CrosspointOutputMenu *menu = view.outputMenu();
        EXPECT_EQ(menu->flagItem(CrosspointOutputMenu::Flag::Freeze)->isVisible(), c.freezeShown);
        EXPECT_EQ(menu->flagItem(CrosspointOutputMenu::Flag::Black)->isVisible(), c.blackShown);
        EXPECT_EQ(menu->flagItem(CrosspointOutputMenu::Flag::Mute)->isVisible(), c.muteShown);
        EXPECT_TRUE(menu->inputItem(2)->isVisible());
        EXPECT_FALSE(menu->inputItem(3)->isVisible()) << "a 3-input device";
    }
    // Output numbers run from 1 to 5 here, so 0 and 6 open no menu and return false.
    EXPECT_FALSE(view.openOutputMenu(6, QPoint())) << "no output 6";
    EXPECT_FALSE(view.openOutputMenu(0, QPoint()));
}

TEST_F(CrosspointViewTest, RightClickOnCaptionOrMarkerOpensTheMenuAndMv4ItemIsNamed)
{
    mv4Device(true);
    // With a wall on outputs 1, 2, 5 and 6, the first row is the wall's row.
    const CrosspointRow &wall = view.layout().rows[0];
    click(twipsRectToPixels(wall.markerRect).center(), Qt::RightButton);
    EXPECT_TRUE(view.outputMenu()->isVisible());
    EXPECT_EQ(state.SelectedOutput, 1);
    EXPECT_EQ(view.outputMenu()->titleItem()->text(), u"Видеостена 2x2, выходы 1,2,5,6"_s);
    // With the multiviewer input on, item 3 (input 4) is named after multiviewer 4.
    EXPECT_EQ(view.outputMenu()->inputItem(3)->text(), u"Картинка от мультивьюера 4"_s);
    view.outputMenu()->hide();

    // A multiviewer window row: its caption loses the line break; input 4 keeps its name.
    const CrosspointRow &mv = view.layout().rows[row(14)];
    click(twipsRectToPixels(mv.captionRect).center(), Qt::RightButton);
    EXPECT_EQ(state.SelectedOutput, 14);
    // Output 14 is the second output of the group starting at 13, hence window 2.
    EXPECT_EQ(view.outputMenu()->titleItem()->text(), u"Мультивьюер 4 окно 2"_s);
    EXPECT_EQ(view.outputMenu()->inputItem(3)->text(), u"Вх. 4"_s);

    // Left button on a caption does nothing.
    view.outputMenu()->hide();
    click(twipsRectToPixels(mv.captionRect).center());
    EXPECT_FALSE(view.outputMenu()->isVisible());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(CrosspointViewTest, FlagItemsToggleEveryOutputOfAWall)
{
    mv4Device(false);
    // A 2 x 3 wall whose cells hold 5, 1, nothing, 2, 6, nothing: the wall's order.
    state.Walls[1].cols = 3;
    // No refresh follows: the flag commands below take the wall from the state as it stands.
    state.Walls[1].outputs = u"5,1,0,2,6,0"_s;
    state.WallPlace[5] = u"1,1,1"_s;
    state.WallPlace[1] = u"1,1,2"_s;
    state.WallPlace[2] = u"1,2,1"_s;
    state.WallPlace[6] = u"1,2,2"_s;
    CrosspointOutputMenu *menu = view.outputMenu();

    view.openOutputMenu(1, QPoint());
    // Commands follow the wall's list order 5, 1, 2, 6, skipping the zeros.
    menu->flagItem(CrosspointOutputMenu::Flag::Freeze)->trigger();
    EXPECT_EQ(sent(),
        (QStringList { u"SET OUT5 FREEZE ON"_s, u"SET OUT1 FREEZE ON"_s, u"SET OUT2 FREEZE ON"_s,
            u"SET OUT6 FREEZE ON"_s }));

    // The selected output's flag decides for all of them.
    state.OutFreeze[1] = u"1"_s;
    view.openOutputMenu(1, QPoint());
    menu->flagItem(CrosspointOutputMenu::Flag::Freeze)->trigger();
    // With output 1 frozen, every wall output is sent OFF, starting again with output 5.
    EXPECT_EQ(sent().first(), u"SET OUT5 FREEZE OFF"_s);

    // Output 3 is not in the wall, so black and mute each send one command for it alone.
    view.openOutputMenu(3, QPoint());
    menu->flagItem(CrosspointOutputMenu::Flag::Black)->trigger();
    menu->flagItem(CrosspointOutputMenu::Flag::Mute)->trigger();
    EXPECT_EQ(sent(), (QStringList { u"SET OUT3 BLACKMUTE ON"_s, u"SET OUT3 AUDIOMUTE ON"_s }));
}

// ---- headers ----

TEST_F(CrosspointViewTest, HeaderClickConfirmsAndSwitchesToAllOutputs)
{
    device(8, 8);
    const QPoint header = twipsRectToPixels(view.layout().headerRect(column(3))).center();
    // The fake answers Ok, so after one question dialog the input goes to all eight outputs in a
    // single command. Unlike a cell click, this leaves RouteChanged at 0.
    dialogs.setNextAnswer(DialogService::Answer::Ok);
    click(header);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, u"Назначить вход 3 на все выходы, уверены?"_s);
    EXPECT_EQ(dialogs.shown()[0].title, u"Коммутация входа на все выходы"_s);
    EXPECT_EQ(dialogs.shown()[0].buttons, DialogService::Buttons::OkCancel);
    EXPECT_EQ(dialogs.shown()[0].icon, DialogService::Icon::Question);
    EXPECT_EQ(sent(), QStringList { u"SET IN3 VIDEO OUT1,2,3,4,5,6,7,8"_s });
    EXPECT_EQ(state.RouteChanged, 0);

    context.inputNames = QStringList { QString(), QString(), QString(), u"Камера"_s };
    // When the input has a name, the question adds it in parentheses. Answering Cancel sends
    // nothing.
    dialogs.setNextAnswer(DialogService::Answer::Cancel);
    click(header);
    EXPECT_EQ(dialogs.shown().last().text, u"Назначить вход 3 (Камера) на все выходы, уверены?"_s);
    EXPECT_TRUE(sent().isEmpty());

    // Pressing on a header and letting go elsewhere is no click.
    mouse(QEvent::MouseButtonPress, header, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, header + QPoint(0, 300), Qt::LeftButton);
    // The dialog count stays at the two earlier ones.
    EXPECT_EQ(dialogs.shown().size(), 2);
}

TEST_F(CrosspointViewTest, HeldHeaderOrShowBoxIsFoundAgainAfterARebuild)
{
    // Press on the last header or show box; the matrix is laid out again (the same, or a
    // smaller device) before the button comes up over the same spot.
    struct Case
    {
        const char *what;
        bool showBox;
        int smallerOutputs; // 0: the same device again
        bool clicks;
    };
    const Case cases[] = {
        { "header kept", false, 0, true },
        { "header gone", false, 4, false },
        { "show box kept", true, 0, true },
        { "show box gone", true, 4, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the 16-output device, with the press on column 8's header or on
        // the show box of output 16's row.
        mv4Device(false);
        dialogs.clear();
        const QPoint spot = c.showBox ? twipsRectToPixels(view.layout().rows[row(16)].showBoxRect).center()
                                      : twipsRectToPixels(view.layout().headerRect(column(8))).center();
        mouse(QEvent::MouseButtonPress, spot, Qt::LeftButton);
        // device(4, 4) removes column 8 and row 16, while refresh() rebuilds the same layout.
        if (c.smallerOutputs)
            device(4, c.smallerOutputs);
        else
            refresh();
        // A move and a synchronous repaint happen while the button is held, before the release
        // over the same spot.
        mouse(QEvent::MouseMove, spot + QPoint(1, 0), Qt::LeftButton);
        view.repaint();
        mouse(QEvent::MouseButtonRelease, spot, Qt::LeftButton);
        // A target that survives the rebuild completes its click; a vanished one does nothing.
        if (c.showBox)
            EXPECT_EQ(sent(), c.clicks ? QStringList { u"SET OUT16 MV-SHOWWIN4 ON"_s } : QStringList());
        else
            EXPECT_EQ(dialogs.shown().size(), c.clicks ? 1 : 0);
        // Drains the writes so the next case starts empty.
        sent();
    }
}

TEST_F(CrosspointViewTest, HeaderFourWhileItCarriesMultiviewerFour)
{
    mv4Device(true);
    const QPoint header4 = twipsRectToPixels(view.layout().headerRect(column(4))).center();
    click(header4);
    // Header 4 carries the multiviewer picture, so the question quotes that name. Outputs 13 to
    // 16, taken by the multiviewer, are left out of the command.
    EXPECT_EQ(dialogs.shown().last().text,
        u"Назначить вход \"Картинка от мультивьюера 4\" на все выходы, уверены?"_s);
    EXPECT_EQ(sent(), QStringList { u"SET IN4 VIDEO OUT1,2,3,4,5,6,7,8,9,10,11,12"_s });

    // Unchecked, header 4 is an ordinary input again.
    view.mv4Box()->setChecked(false);
    click(header4);
    // setChecked wrote nothing to the device, yet header 4 follows the box's state and now
    // switches all sixteen outputs.
    EXPECT_EQ(sent(), QStringList { u"SET IN4 VIDEO OUT1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_s });

    // Every output in multiviewer use: nothing to switch.
    view.mv4Box()->setChecked(true);
    // Groups at 1, 5, 9 and 13 cover all sixteen outputs, and the cleared WallPlace leaves no wall
    // entries, so header 4 finds no output to switch.
    for (int g : { 1, 5, 9 })
        state.SetMvGroupValue(state.MvEnable, g, u"ON"_s);
    state.WallPlace = QStringList(17);
    refresh();
    click(header4);
    // Instead of the question, an exclamation box reports that there is nothing to switch.
    EXPECT_EQ(dialogs.shown().last().text, u"Нет выходов, на которые можно данный источник"_s);
    EXPECT_EQ(dialogs.shown().last().title, u"Операция не может быть выполнена"_s);
    EXPECT_EQ(dialogs.shown().last().icon, DialogService::Icon::Exclamation);
    EXPECT_TRUE(sent().isEmpty());
}

// ---- multiviewer controls ----

TEST_F(CrosspointViewTest, ShowBoxAndMv4BoxSendTheirCommands)
{
    mv4Device(false);
    // Window 1 is output 13, the first output of the group.
    const CrosspointRow &window1 = view.layout().rows[row(13)];
    ASSERT_TRUE(window1.showBox);
    click(twipsRectToPixels(window1.showBoxRect).center());
    // A show box click sends the window's command and ticks the box in the layout; a second click
    // on the same box sends OFF.
    EXPECT_EQ(sent(), QStringList { u"SET OUT13 MV-SHOWWIN1 ON"_s });
    EXPECT_TRUE(view.layout().rows[row(13)].showBoxChecked);
    click(twipsRectToPixels(view.layout().rows[row(15)].showBoxRect).center());
    EXPECT_EQ(sent(), QStringList { u"SET OUT15 MV-SHOWWIN3 ON"_s });
    click(twipsRectToPixels(window1.showBoxRect).center());
    EXPECT_EQ(sent(), QStringList { u"SET OUT13 MV-SHOWWIN1 OFF"_s });

    ASSERT_FALSE(view.mv4Box()->isHidden());
    // A click on the box sets MvInputOn at once and sends the command. The layout keeps column 4
    // unchanged for four ticks and takes the multiviewer colours on the fifth.
    view.mv4Box()->click();
    EXPECT_EQ(state.MvInputOn, 1);
    EXPECT_EQ(sent(), QStringList { u"SET OUT MVINPUT ON"_s });
    // Column 4 takes its new colours about half a second later.
    for (int i = 0; i < 4; ++i)
        view.tick();
    EXPECT_FALSE(view.layout().columns[column(4)].mv4);
    view.tick();
    EXPECT_TRUE(view.layout().columns[column(4)].mv4);
    EXPECT_EQ(picture(4, 3), CellPicture::EmptyMv4);
}

TEST_F(CrosspointViewTest, MarkerDoubleClickAsksForTheEditorWhenAllowed)
{
    mv4Device(false);
    // Press, release, double-click, release: the event order Qt gives for a real double-click.
    auto doubleClick = [this](int r) {
        const QPoint p = twipsRectToPixels(view.layout().rows[r].markerRect).center();
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton);
        mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton);
    };
    doubleClick(row(15));
    // Row 15 is window 3 of multiviewer 4.
    EXPECT_EQ(editorRequests, (QList<std::pair<int, int>> { { 4, 3 } }));

    // A wall's marker does not ask for the editor.
    doubleClick(0); // a wall's marker
    EXPECT_EQ(editorRequests.size(), 1);

    // Without admin, the request needs alterLayouts; once it is set, the editor is asked for
    // again. No command is sent either way.
    context.admin = false;
    context.alterLayouts = false;
    doubleClick(row(15));
    EXPECT_EQ(editorRequests.size(), 1);
    context.alterLayouts = true;
    doubleClick(row(15));
    EXPECT_EQ(editorRequests.size(), 2);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(CrosspointViewTest, ReadAgainWithCtrlAloneStartsAFullRead)
{
    device(4, 4);
    QToolButton *reread = view.rereadButton();
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        int readProgress;
    };
    // Every combination sets RouteChanged, but only Ctrl alone also sets ReadProgress; Ctrl with
    // Shift starts no full read.
    for (const Case &c : { Case { Qt::NoModifier, 0 }, Case { Qt::ControlModifier, 1 },
             Case { Qt::ControlModifier | Qt::ShiftModifier, 0 } }) {
        state.RouteChanged = 0;
        state.ReadProgress = 0;
        // The events go to the button itself, at (3, 3) inside it.
        mouse(QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, c.modifiers, reread);
        mouse(QEvent::MouseButtonRelease, QPoint(3, 3), Qt::LeftButton, c.modifiers, reread);
        EXPECT_EQ(state.RouteChanged, 1);
        EXPECT_EQ(state.ReadProgress, c.readProgress) << int(c.modifiers);
    }
}

// ---- keyboard ----

TEST_F(CrosspointViewTest, KeyboardMovesTheFocusCellAndSwitchesIt)
{
    device(4, 3);
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    // The focus cell starts at (0, 0). Two steps right and one down reach column 2, row 1, which
    // Space switches as input 3 to output 2.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_EQ(view.focusColumn(), 2);
    EXPECT_EQ(view.focusRow(), 1);
    key(Qt::Key_Space);
    EXPECT_EQ(sent(), QStringList { u"SET IN3 VIDEO OUT2"_s });
    EXPECT_EQ(picture(3, 2), CellPicture::Clicked);

    // The focus cell stops at the edges.
    for (int i = 0; i < 6; ++i) {
        key(Qt::Key_Down);
        key(Qt::Key_Right);
    }
    // Six more steps each way stop at the last column, 3, and the last row, 2.
    EXPECT_EQ(view.focusColumn(), 3);
    EXPECT_EQ(view.focusRow(), 2);
    key(Qt::Key_Home);
    EXPECT_EQ(view.focusColumn(), 0);
    // Home goes to column 0 of the same row, and Return switches input 1 to output 3.
    key(Qt::Key_Return);
    EXPECT_EQ(sent(), QStringList { u"SET IN1 VIDEO OUT3"_s });

    // The menu key opens the focus row's menu, selecting output 3 without sending anything.
    key(Qt::Key_Menu);
    EXPECT_TRUE(view.outputMenu()->isVisible());
    EXPECT_EQ(state.SelectedOutput, 3);
    EXPECT_EQ(view.outputMenu()->titleItem()->text(), u"Вых. 3"_s);
    EXPECT_TRUE(sent().isEmpty());

    // Function keys reach the preset shortcuts, once each.
    previews.clear();
    key(Qt::Key_F5, Qt::ShiftModifier);
    // One keyPreview per shifted F5, carrying both the key and the modifiers.
    EXPECT_EQ(previews, (QList<std::pair<int, int>> { { int(Qt::Key_F5), int(Qt::ShiftModifier) } }));
}

TEST_F(CrosspointViewTest, ArrowKeysOnTheReadAgainButtonDriveTheMatrix)
{
    device(4, 3);
    view.show();
    QApplication::setActiveWindow(&view);
    view.rereadButton()->setFocus();
    // F2 on the button still reaches the preview signal. Down then moves the focus into the matrix
    // at row 1 without starting a reread.
    key(Qt::Key_F2, {}, view.rereadButton());
    EXPECT_EQ(previews.size(), 1);
    key(Qt::Key_Down, {}, view.rereadButton());
    EXPECT_TRUE(view.hasFocus());
    EXPECT_EQ(view.focusRow(), 1);
    EXPECT_EQ(state.RouteChanged, 0);
}

TEST_F(CrosspointViewTest, FocusCellIsScrolledIntoView)
{
    QScrollArea area;
    area.resize(300, 200);
    area.setWidget(&view);
    area.show();
    // 32 x 32 at the minimum cell size makes the view wider than 1000 pixels, well beyond the 300
    // x 200 viewport.
    device(32, 32); // minimum cells: far larger than the scroll area
    ASSERT_GT(view.width(), 1000);
    // End moves to the last column, and 31 Down steps reach the last row.
    key(Qt::Key_End);
    for (int i = 0; i < 31; ++i)
        key(Qt::Key_Down);
    const QRect cell = view.cellRect(31, 31);
    // The visible part is the viewport size placed at the scroll bars' offsets.
    const QRect visible(QPoint(area.horizontalScrollBar()->value(), area.verticalScrollBar()->value()),
        area.viewport()->size());
    EXPECT_TRUE(visible.contains(cell)) << visible.x() << "," << visible.y();
    // QScrollArea deletes its widget when destroyed, so takeWidget hands the view back to the
    // fixture that owns it.
    area.takeWidget();
}

// ---- tooltips ----

TEST_F(CrosspointViewTest, TooltipsComeFromTheHitTest)
{
    mv4Device(true);
    const CrosspointRow &mv = view.layout().rows[row(13)];
    struct Case
    {
        QPoint pos;
        QString tooltip;
    };
    // Each text comes from tooltipAt's hit test; the point (5, 5) hits nothing and gives an empty
    // string.
    const Case cases[] = {
        { cellCentre(2, 3), u"Вх. 2 --> Вых. 3"_s },
        { cellCentre(4, 3), u"Картинка от мультивьюера 4 --> Вых. 3"_s },
        { twipsRectToPixels(mv.showBoxRect).center(), u"Показывать это окно мультивьюера"_s },
        { twipsRectToPixels(mv.markerRect).center(), u"Мультивьюер 4 (дв. щелчок для изменения окон)"_s },
        { twipsRectToPixels(view.layout().headerRect(0)).center(),
            u"Вход 1 (щёлкните, чтобы назначить на все выходы)"_s },
        { twipsRectToPixels(mv.captionRect).center(), u"Мультивьюер 4 окно 1"_s },
        { QPoint(5, 5), QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(view.tooltipAt(c.pos), c.tooltip) << c.pos.x() << "," << c.pos.y();

    // The tooltip event shows the text.
    view.show();
    const QPoint cell = cellCentre(2, 3);
    // A real ToolTip event must show the same text through QToolTip.
    QHelpEvent help(QEvent::ToolTip, cell, view.mapToGlobal(cell));
    QApplication::sendEvent(&view, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), u"Вх. 2 --> Вых. 3"_s);
    QToolTip::hideText();
}

TEST_F(CrosspointViewTest, LanguageFileReachesTheFixedTextsAndThePaintedShowBoxes)
{
    mv4Device(false);
    // DescribeForm lists controls by name. The painted show boxes appear as one control,
    // chkSHOW_OUT, at index 0.
    const FormTexts builtIn = DescribeForm(&view);
    auto find = [&builtIn](const QString &name) {
        for (const ControlTexts &c : builtIn.controls) {
            if (c.name == name)
                return c;
        }
        return ControlTexts {};
    };
    EXPECT_EQ(find(u"chkIN4_FROM_MV"_s).caption, u"От мультивьюера 4"_s);
    EXPECT_EQ(find(u"cmdREREAD"_s).tooltip, u"Повторить считывание состояния прибора"_s);
    EXPECT_EQ(find(u"chkSHOW_OUT"_s).tooltip, u"Показывать это окно мультивьюера"_s);
    EXPECT_EQ(find(u"chkSHOW_OUT"_s).index, 0);

    // The language is fed line by line: a chapter for the form, then name lines, each followed by
    // the text it sets.
    Language language;
    language.beginLoad();
    language.takeLine(u"Chapter"_s, u"frmCROSSPOINT"_s);
    language.takeLine(u"Name"_s, u"chkSHOW_OUT"_s);
    language.takeLine(u"Tooltip"_s, u"Show this window"_s);
    language.takeLine(u"Name"_s, u"chkIN4_FROM_MV"_s);
    language.takeLine(u"Caption"_s, u"From multiviewer 4"_s);
    // Applying the language renames the check box and changes the painted show box's tooltip
    // without a rebuild.
    ApplyLanguageToForm(language, &view);
    EXPECT_EQ(view.mv4Box()->text(), u"From multiviewer 4"_s);
    const CrosspointRow &mv = view.layout().rows[row(13)];
    EXPECT_EQ(view.tooltipAt(twipsRectToPixels(mv.showBoxRect).center()), u"Show this window"_s);
}

} // namespace
} // namespace qk
