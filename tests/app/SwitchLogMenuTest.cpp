/*
 * Checks that the main window's switching-log menu item opens one SwitchLogWindow over the log
 * kept beside the settings file. A line announced through the routing watcher must appear in the
 * open window without reopening it, and triggering the item again must not create a second window.
 */
#include "AppRig.h"

#include "operator/ui/SwitchLogWindow.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Builds a panel switch entry that differs only by output, so each call adds one more line for the
// window to count.
SwitchLogEntry panelLine(int output)
{
    SwitchLogEntry e;
    e.deviceKey = u"02:51:4B:00:00:21"_s;
    e.output = output;
    e.previousInput = 1;
    e.newInput = 2;
    e.user = u"anna"_s;
    e.source = SwitchSource::Panel;
    return e;
}

TEST(MainWindowSwitchLog, TheMenuOpensOneWindowThatFollowsTheLog)
{
    test::AppRig rig;
    MainWindow &w = rig.start();
    AppContext &app = *rig.context;
    // The log lies beside the settings file.
    EXPECT_EQ(app.switchLog.folder(), rig.home.file(u"switching-log"_s));
    // One line is stored before the window opens, so the window must show exactly 1 line on
    // opening.
    ASSERT_TRUE(app.switchLog.append({ panelLine(1) }));

    QAction *item = w.findChild<QAction *>(u"mnuSWITCH_LOG"_s);
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto *window = w.findChild<SwitchLogWindow *>(u"frmSWITCH_LOG"_s);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->shownLines().size(), 1);

    // A line the watcher logs shows at once.
    ASSERT_TRUE(app.switchLog.append({ panelLine(2) }));
    // The entry is first written to the log and then announced through the watcher's logged
    // signal, as a logged switch would be; the already open window must then show 2 lines.
    emit app.routingWatcher.logged({ panelLine(2) });
    EXPECT_EQ(window->shownLines().size(), 2);

    // A second trigger must reuse the window: exactly one SwitchLogWindow child remains
    // afterwards.
    item->trigger();
    EXPECT_EQ(w.findChildren<SwitchLogWindow *>().size(), 1);
    window->close();
}

} // namespace
} // namespace qk
