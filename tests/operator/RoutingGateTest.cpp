/*
 * Drives RoutingGate through GateRig on every routing path: a click on an output, a header that
 * routes several outputs, a client batch, a take of staged routes, undo and preset recall. The
 * tests check what goes out on the link, what is skipped for locks, what lands in the switching
 * log, and when the watcher hooks are called. Each test builds its own rig, so locks, stage,
 * history and log start empty. r.sent() is called between steps to throw away commands already
 * checked.
 */
#include "GateRig.h"

#include "base/Lists.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using test::GateRig;

// The k-th listed output becomes wall position k+1; a click on any wall output then stands for the
// whole wall. Example: a wall of {6, 5} clicked on output 5 sends "OUT5,6".
void makeWall(DeviceState &s, const QList<int> &outputs)
{
    for (int k = 0; k < outputs.size(); ++k) {
        ListSet(s.WallPlace, outputs.at(k), u"1,1,%1"_s.arg(k + 1));
        s.OutputCell[outputs.at(k)].Kind = DisplayCell::kWall;
    }
}

// Every row runs on a fresh rig with outputs 2 and 4 locked before its action.
TEST(RoutingGate, EveryPathLeavesLockedOutputsOut)
{
    const struct Row
    {
        const char *path;
        std::function<GateResult(GateRig &)> act;
        QStringList sent;
        QList<int> skipped;
    } rows[] = {
        { "click", [](GateRig &r) { return r.gate.routeSelected(3, 2); }, {}, { 2 } },
        { "click elsewhere", [](GateRig &r) { return r.gate.routeSelected(3, 1); },
            { u"SET IN3 VIDEO OUT1"_s }, {} },
        { "wall click", // a wall with a locked output is left whole
            [](GateRig &r) {
                // Output 4 is locked, so the whole wall is skipped: nothing goes out and skipped
                // names only 4.
                makeWall(r.session.state, { 5, 4 });
                return r.gate.routeSelected(6, 5);
            },
            {}, { 4 } },
        { "free wall click",
            [](GateRig &r) {
                makeWall(r.session.state, { 6, 5 });
                return r.gate.routeSelected(6, 5);
            },
            { u"SET IN6 VIDEO OUT5,6"_s }, {} },
        { "header",
            [](GateRig &r) {
                // Locked 2 and 4 drop out and the rest still go as one command.
                return r.gate.routeToOutputs(7, { 1, 2, 3, 4 }, SwitchSource::Click, 20);
            },
            { u"SET IN7 VIDEO OUT1,3"_s }, { 2, 4 } },
        { "client",
            [](GateRig &r) {
                // Pairs are output then input, as the expected "SET IN5 VIDEO OUT6" shows; locked
                // output 2 is skipped.
                return r.gate.routeBatch({ { 2, 5 }, { 6, 5 } }, SwitchSource::Client);
            },
            { u"SET IN5 VIDEO OUT6"_s }, { 2 } },
        { "client forced",
            [](GateRig &r) {
                // Forcing passes locks, and both outputs with the same input share one command.
                return r.gate.routeBatch({ { 2, 5 }, { 6, 5 } }, SwitchSource::Client, true);
            },
            { u"SET IN5 VIDEO OUT2,6"_s }, {} },
        { "take",
            [](GateRig &r) {
                // Staged before the lock came.
                r.gate.locks().setLocked(2, false);
                // Staging is checked against locks at stage time, yet take checks again at send
                // time and skips 2.
                r.gate.stage().stage(2, 8);
                r.gate.stage().stage(3, 8);
                r.gate.locks().setLocked(2, true);
                return r.gate.take();
            },
            { u"SET IN8 VIDEO OUT3"_s, u"GET SYS ROUTE-MATRIX"_s }, { 2 } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        GateRig r;
        // Locking returns true for a valid output; the later test shows a repeat lock returns true
        // as well.
        ASSERT_TRUE(r.gate.locks().setLocked(2, true));
        ASSERT_TRUE(r.gate.locks().setLocked(4, true));
        EXPECT_FALSE(r.gate.stage().stage(4, 1)); // staging refuses a locked output at once
        const GateResult result = row.act(r);
        EXPECT_EQ(r.sent(), row.sent);
        EXPECT_EQ(result.skipped, row.skipped);
        // sent() on the result is true exactly when some command went out.
        EXPECT_EQ(result.sent(), !row.sent.isEmpty());
    }
}

TEST(RoutingGate, LocksAreTheDevicesAndStayInItsFile)
{
    GateRig r;
    // Outputs run 1..8, so 9 and 0 are both refused.
    EXPECT_FALSE(r.gate.locks().setLocked(9, true)); // not an output of the device
    EXPECT_FALSE(r.gate.locks().setLocked(0, true));
    ASSERT_TRUE(r.gate.locks().setLocked(7, true));
    ASSERT_TRUE(r.gate.locks().setLocked(3, true));
    ASSERT_TRUE(r.gate.locks().setLocked(7, true));
    // The list is ascending and without duplicates even though 7 was locked first and twice.
    EXPECT_EQ(r.gate.locks().locked(), (QList<int> { 3, 7 }));
    // Reloading the registry and selecting again gives the same locks, so they are read back from
    // the device's file.
    r.session.registry.LoadKnownDevices();
    r.session.selectDevice(1);
    EXPECT_EQ(r.gate.locks().locked(), (QList<int> { 3, 7 }));
    ASSERT_TRUE(r.gate.locks().setLocked(3, false));
    // Example: among {1, 3, 7, 7} only 7 is still locked, and it is listed once.
    EXPECT_EQ(r.gate.locks().lockedAmong({ 1, 3, 7, 7 }), QList<int> { 7 });
    // With selection 0 the locks answer for no device: 7 reads unlocked and changing it fails.
    r.session.selectDevice(0);
    EXPECT_FALSE(r.gate.locks().isLocked(7));
    EXPECT_FALSE(r.gate.locks().setLocked(7, false));
}

TEST(RoutingGate, TakeSendsOneCommandPerInputAndReportsWhatTheDeviceDidNotTake)
{
    GateRig r;
    r.device.ignored = { 5 };
    TakeStage &stage = r.gate.stage();
    // Outputs 5 and 1 share input 3, so take joins them into one command, and commands go in input
    // order, 3 then 4. A matrix query follows.
    stage.stage(5, 3);
    stage.stage(2, 4);
    stage.stage(1, 3);
    const GateResult result = r.gate.take();
    EXPECT_EQ(r.sent(),
        (QStringList { u"SET IN3 VIDEO OUT1,5"_s, u"SET IN4 VIDEO OUT2"_s, u"GET SYS ROUTE-MATRIX"_s }));
    EXPECT_TRUE(result.answered);
    // The switcher ignored output 5, so the read leaves it on input 1 and it is reported as staged
    // but not taken.
    EXPECT_EQ(result.notTaken, (QMap<int, int> { { 5, 3 } }));
    // The stage is emptied even though one route failed.
    EXPECT_TRUE(stage.isEmpty());
    // Output 1 is on input 3, output 2 on input 4, and the rest, 5 included, stay on 1.
    EXPECT_EQ(r.session.state.Route, (QList<int> { 0, 3, 4, 1, 1, 1, 1, 1, 1 }));

    // An empty stage sends nothing.
    EXPECT_EQ(r.gate.take().outcome, GateResult::Outcome::Nothing);
    EXPECT_TRUE(r.sent().isEmpty());
}

TEST(RoutingGate, SelectingADeviceDropsWhatWasStagedForTheOneBefore)
{
    GateRig r;
    r.gate.stage().stage(1, 2);
    // Selecting again, even the same device, clears the stage.
    r.session.selectDevice(1);
    EXPECT_TRUE(r.gate.stage().isEmpty());
    EXPECT_EQ(r.gate.take().outcome, GateResult::Outcome::Nothing);
    EXPECT_TRUE(r.sent().isEmpty());
}

TEST(RoutingGate, ASilentDeviceLeavesEveryStagedRouteReported)
{
    GateRig r;
    r.device.silent = true;
    r.gate.stage().stage(1, 2);
    const GateResult result = r.gate.take();
    // With no answer to the matrix query, every staged route stays in notTaken.
    EXPECT_FALSE(result.answered);
    EXPECT_EQ(result.notTaken, (QMap<int, int> { { 1, 2 } }));
}

TEST(RoutingGate, LogLinesCarryTheSourcePreviousInputAndOneBatchPerAction)
{
    GateRig r;
    r.gate.routeSelected(4, 2);
    r.gate.stage().stage(6, 2);
    r.gate.stage().stage(7, 3);
    r.gate.take();
    // Output 2 was moved to input 4 by the click, so its line shows from 4: previous inputs come
    // from the routing as updated by the earlier actions.
    r.gate.routeToOutputs(5, { 1, 2 }, SwitchSource::Click, 20);
    r.gate.locks().setLocked(8, true);
    // The locked output 8 routed by force is logged with forced set.
    r.gate.routeBatch({ { 8, 6 } }, SwitchSource::Client, true);

    const QList<SwitchLogEntry> lines = r.lines();
    ASSERT_EQ(lines.size(), 6);
    const struct
    {
        int output, from, to;
        SwitchSource source;
        bool forced;
    } expected[] = {
        { 2, 1, 4, SwitchSource::Click, false },
        { 6, 1, 2, SwitchSource::Take, false },
        { 7, 1, 3, SwitchSource::Take, false },
        { 1, 1, 5, SwitchSource::Click, false },
        { 2, 4, 5, SwitchSource::Click, false },
        { 8, 1, 6, SwitchSource::Client, true },
    };
    for (int k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        const SwitchLogEntry &e = lines.at(k);
        EXPECT_EQ(e.output, expected[k].output);
        EXPECT_EQ(e.previousInput, expected[k].from);
        EXPECT_EQ(e.newInput, expected[k].to);
        EXPECT_EQ(e.source, expected[k].source);
        EXPECT_EQ(e.forced, expected[k].forced);
        EXPECT_EQ(e.deviceKey, u"00:1A:2B:3C:4D:5E"_s);
        EXPECT_EQ(e.deviceName, u"Hall"_s);
        EXPECT_EQ(e.user, u"operator1"_s);
        EXPECT_FALSE(e.batch.isEmpty());
        EXPECT_TRUE(e.undoes.isEmpty());
    }
    // One batch per action: the take's two lines share one, the header's two share another, and
    // neighbouring actions differ.
    EXPECT_EQ(lines.at(1).batch, lines.at(2).batch);
    EXPECT_EQ(lines.at(3).batch, lines.at(4).batch);
    EXPECT_NE(lines.at(0).batch, lines.at(1).batch);
    EXPECT_NE(lines.at(2).batch, lines.at(3).batch);
}

TEST(RoutingGate, TheWatcherIsToldWhatToExpectBeforeTheSend)
{
    GateRig r;
    QList<std::pair<int, int>> expected;
    int writesWhenExpected = -1;
    // The hook gets output then input for each output, in the order the outputs were given.
    r.gate.setExpectHook([&](int o, int i) {
        expected.append({ o, i });
        writesWhenExpected = int(r.transports.allWrites().size());
    });
    r.gate.routeToOutputs(3, { 4, 1 }, SwitchSource::Click, 20);
    EXPECT_EQ(expected, (QList<std::pair<int, int>> { { 4, 3 }, { 1, 3 } }));
    // No write had happened yet when the hook ran.
    EXPECT_EQ(writesWhenExpected, 0); // announced before the switch went out

    // A recall is credited to its batch before it goes out; the gate then leaves its lines to the
    // watcher but still keeps it for undo.
    QString credited;
    r.gate.setPresetHook([&](const QString &batch) {
        credited = batch;
        writesWhenExpected = int(r.transports.allWrites().size());
    });
    const int linesBefore = int(r.lines().size());
    r.gate.recallPreset(1);
    EXPECT_FALSE(credited.isEmpty());
    // The earlier click wrote exactly one command, so a count of 1 means the hook ran before the
    // recall's own command went out.
    EXPECT_EQ(writesWhenExpected, 1);
    // The read still returns the preset's change, but with the hook set the gate writes no log
    // line of its own.
    r.session.state.Route[6] = 8;
    EXPECT_EQ(r.gate.routingRead(), (QList<RouteChange> { { 6, 1, 8 } }));
    EXPECT_EQ(r.lines().size(), linesBefore);
    ASSERT_TRUE(r.gate.history().last(u"00:1A:2B:3C:4D:5E"_s));
    // History still holds the recall under the batch given to the hook.
    EXPECT_EQ(r.gate.history().last(u"00:1A:2B:3C:4D:5E"_s)->batch, credited);
}

TEST(RoutingGate, UndoWalksBackAndRefusesWhenTheRoutingChangedSince)
{
    GateRig r;
    // Output 1 goes to 3, then the take moves 2 and 3 to 4; undo reverts the newest action first.
    r.gate.routeSelected(3, 1);
    r.gate.stage().stage(2, 4);
    r.gate.stage().stage(3, 4);
    r.gate.take();
    const QString takeBatch = r.lines().last().batch;
    r.sent();

    GateResult undone = r.gate.undo();
    EXPECT_TRUE(undone.sent());
    // Both take outputs go back to input 1 in one command, followed by a read of the matrix.
    EXPECT_EQ(r.sent(), (QStringList { u"SET IN1 VIDEO OUT2,3"_s, u"GET SYS ROUTE-MATRIX"_s }));
    EXPECT_TRUE(undone.notTaken.isEmpty());
    const SwitchLogEntry last = r.lines().last();
    EXPECT_EQ(last.source, SwitchSource::Undo);
    EXPECT_EQ(last.undoes, takeBatch);
    // The undo line runs from the take's new input 4 back to its previous input 1.
    EXPECT_EQ(last.previousInput, 4);
    EXPECT_EQ(last.newInput, 1);

    // Further back: the click.
    undone = r.gate.undo();
    EXPECT_EQ(r.sent(), (QStringList { u"SET IN1 VIDEO OUT1"_s, u"GET SYS ROUTE-MATRIX"_s }));
    // With both actions undone, a third undo finds nothing and sends nothing.
    EXPECT_EQ(r.gate.undo().outcome, GateResult::Outcome::Nothing);
    EXPECT_TRUE(r.sent().isEmpty());

    // Someone else switched output 5 after the click: undo refuses and keeps the action.
    r.gate.routeSelected(6, 5);
    r.sent();
    // Output 5 no longer shows the input the action set, so undo refuses, sends nothing and keeps
    // the action for later.
    r.session.state.Route[5] = 2;
    undone = r.gate.undo();
    EXPECT_EQ(undone.outcome, GateResult::Outcome::Refused);
    EXPECT_EQ(undone.refused, QList<int> { 5 });
    EXPECT_TRUE(r.sent().isEmpty());
    EXPECT_TRUE(r.gate.history().canUndo(u"00:1A:2B:3C:4D:5E"_s));
}

TEST(RoutingGate, UndoLeavesOutputsLockedSinceAsTheyAre)
{
    GateRig r;
    r.gate.routeToOutputs(3, { 1, 2 }, SwitchSource::Click, 20);
    r.sent();
    // Output 2 was locked after the action, so undo skips it and reverts only output 1.
    r.gate.locks().setLocked(2, true);
    const GateResult undone = r.gate.undo();
    EXPECT_EQ(undone.skipped, QList<int> { 2 });
    EXPECT_EQ(r.sent(), (QStringList { u"SET IN1 VIDEO OUT1"_s, u"GET SYS ROUTE-MATRIX"_s }));
}

TEST(RoutingGate, APresetRecallIsLoggedFromTheReadAfterIt)
{
    GateRig r;
    r.gate.recallPreset(2);
    EXPECT_EQ(r.sent(), QStringList { u"SET SYS LOAD-SCENE 2"_s });
    // A recall is pending until the next full read shows what it changed.
    EXPECT_TRUE(r.gate.presetPending());
    // The full read shows what the preset did.
    r.session.state.Route = { 0, 1, 5, 5, 1, 1, 1, 1, 2 };
    const QList<RouteChange> changes = r.gate.routingRead();
    // Outputs 2, 3 and 8 differ from the starting routing of all 1s, so three changes are returned
    // and logged under one Preset batch.
    EXPECT_EQ(changes, (QList<RouteChange> { { 2, 1, 5 }, { 3, 1, 5 }, { 8, 1, 2 } }));
    const QList<SwitchLogEntry> lines = r.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).source, SwitchSource::Preset);
    EXPECT_EQ(lines.at(0).batch, lines.at(2).batch);
    // Logged once; and a recall is undone like any other action.
    EXPECT_TRUE(r.gate.routingRead().isEmpty());
    // The switcher is given the session's routing, so undo compares like with like and sends all
    // three outputs back to 1.
    r.device.route = r.session.state.Route;
    r.gate.undo();
    EXPECT_EQ(r.sent(), (QStringList { u"SET IN1 VIDEO OUT2,3,8"_s, u"GET SYS ROUTE-MATRIX"_s }));
}

} // namespace
} // namespace qk
