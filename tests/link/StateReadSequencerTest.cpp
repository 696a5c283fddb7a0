/*
 * Drives StateReadSequencer one tick at a time against a fake TCP transport and a scripted device.
 * It checks the exact order of the requests, the pace of one request per tick, the progress
 * figures and how the sequencer recovers when the link fails. Rig owns the whole chain:
 * DeviceState, Link, CommandSender and the sequencer. The sequencer's StateReadContext callbacks
 * read Rig's own fields, so a test changes pollConnection or the selected model just by assigning
 * them. Each Rig::tick runs MainPollTick and then hands every new write to ScriptedDevice, which
 * fills the reply slot at once, so the sequencer finds the answer on its next tick. bringUp must
 * come first, because a read only starts on the tick that finds the device.
 */
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/LogCapture.h"

#include "base/Lists.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "link/ReplyParser.h"
#include "link/StateReadSequencer.h"
#include "platform/SerialPortList.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Step = StateReadSequencer::Step;

// Rig::tick answers this like any other request but keeps it out of the list of step requests.
const QString kProbe = u"GET SYS FACTORYDEVNAME"_s;

// Plays the device: answers each request by filling its reply slot (and the values the parser
// would store for the multiviewer groups that are on), as if the reply came within the tick.
struct ScriptedDevice
{
    QString factoryName = u"HDM-88MV"_s;
    QString deviceName = u"Hall A"_s;
    QSet<int> mvOnGroups;
    // The rest of the TVWALL reply per output (none: in no wall); with a parser, the TVWALL
    // and MV-ENABLE answers come as text through it.
    QMap<int, QString> wallReplies;
    ReplyParser *parser = nullptr;
    bool answering = true;

    // Clears ProbeOutstanding for every command, not only the probe, then fills the slot the
    // sequencer will look at. A request without a branch here fails the test rather than going
    // unanswered.
    void answer(const QString &command, DeviceState &s, LinkParameters &p) const
    {
        p.ProbeOutstanding = false;
        QStringList words = command.split(u' ');
        if (command == kProbe) {
            s.ReplyFactoryDevName = factoryName;
        } else if (command == u"GET SYS SIZE"_s) {
            s.ReplySize = u"8X8"_s;
        } else if (command == u"GET SYS ROUTE-MATRIX"_s) {
            s.ReplyRoute = u"1 2 3 4"_s;
        } else if (command == u"GET SYS DEVNAME"_s) {
            s.ReplyDevName = deviceName;
        } else if (command == u"GET OUT LRAUDIO"_s) {
            s.ReplyLrAudio = u"IN1"_s;
        } else if (command == u"GET IN STATE"_s) {
            s.ReplyInState = u"1 0 1 0"_s;
        } else if (command == u"GET OUT STATE"_s) {
            s.ReplyOutState = u"1 1 0 0"_s;
        } else if (command == u"GET OUT MVINPUT"_s) {
            s.ReplyMvInput = u"OFF"_s;
        } else if (words.size() == 3 && words[2] == u"TVWALL"_s) {
            // words[1] is an output token such as OUT12, so mid(3) leaves 12. An output without an
            // entry answers ten zeros.
            const QString rest = wallReplies.value(words[1].mid(3).toInt(), u"0 0 0 0 0 0 0 0 0 0"_s);
            // With a parser the reply goes through ReplyParser as device text, so the wall tables
            // are built by the same code that handles a real link.
            if (parser)
                parser->ParseReplies(words[1] + u" TVWALL "_s + rest + u"!\r"_s);
            else
                s.ReplyTvWall = rest;
        } else if (words.size() == 3 && words[2] == u"MV-ENABLE"_s) {
            const int o = words[1].mid(3).toInt();
            const bool on = mvOnGroups.contains(o);
            if (parser) {
                // The early return leaves MvEnable to the parser. Only the path without a parser,
                // below, stores the group value itself: ON, or an empty string for off.
                parser->ParseReplies(words[1] + (on ? u" MV-ENABLE ON!\r"_s : u" MV-ENABLE OFF!\r"_s));
                return;
            }
            s.ReplyMvEnable = on ? u"ON"_s : u"OFF"_s;
            s.SetMvGroupValue(s.MvEnable, o, on ? u"ON"_s : QString());
        } else if (words.size() == 3 && words[2].startsWith(u"MV-SHOWWIN"_s)) {
            s.ReplyMvShowWin = u"ON"_s;
        } else {
            ADD_FAILURE() << "unexpected request " << command.toStdString();
        }
    }
};

// The sequencer on a fake TCP link and a fake clock, with a scripted device behind it.
struct Rig
{
    Rig(int inputs, int outputs, int audioOutputs)
    {
        state.ResizeDeviceState(inputs, outputs, audioOutputs);
        LinkParameters &p = link.parameters();
        p.LinkKind = u"tcp"_s;
        p.HostAddress = u"127.0.0.1"_s;
        p.HostPort = 23;
        // fullReadCompleted is the only sign finishRead has that a read ended, so this counter
        // must be connected before any tick.
        QObject::connect(&seq, &StateReadSequencer::fullReadCompleted, &seq, [this] { ++completedReads; });
    }

    // Each lambda captures this, so pollConnection and selectedModelName are read at call time.
    // deviceSelected and adminMode are fixed to true.
    StateReadContext context()
    {
        StateReadContext c;
        c.pollConnection = [this] { return pollConnection; };
        c.deviceSelected = [] { return true; };
        c.isSelectedModelName = [this](const QString &name) { return name == selectedModelName; };
        c.storeInternalName = [this](const QString &name) { storedInternalName = name; };
        c.adminMode = [] { return true; };
        return c;
    }

    // One tick; the device then answers whatever was sent during it. Returns the step
    // machine's requests of the tick (the supervision's probe left out).
    QStringList tick()
    {
        seq.MainPollTick();
        ++ticks;
        QStringList sent;
        const QByteArrayList &writes = factory.tcp().writes;
        // seen indexes the transport's cumulative write list, so each write is answered exactly
        // once across ticks.
        for (; seen < writes.size(); ++seen) {
            QString command = QString::fromLatin1(writes.at(seen));
            // Every frame must end in "!\r". The two characters are chopped off before the command
            // is matched.
            EXPECT_TRUE(command.endsWith(u"!\r"_s));
            command.chop(2);
            if (device.answering)
                device.answer(command, state, link.parameters());
            if (command != kProbe)
                sent.append(command);
        }
        // The sequencer must never send two step requests in one tick. The supervision probe does
        // not count toward this.
        EXPECT_LE(sent.size(), 1) << "more than one request in one tick";
        requests += sent;
        return sent;
    }

    // Ticks until the supervision finds the device (the tick that does also starts the read).
    void bringUp()
    {
        // The 100-tick limit stops a device that never comes up from hanging the test, and the
        // ASSERT then ends it.
        for (int i = 0; i < 100 && link.parameters().LinkStatus != 0; ++i)
            tick();
        ASSERT_EQ(link.parameters().LinkStatus, 0);
    }

    // Ticks until the running full read completes; returns the number of ticks it took.
    int finishRead(int limit = 500)
    {
        const int before = completedReads;
        int n = 0;
        // The limit bounds a read that never completes. n counts ticks up to and including the one
        // that emits fullReadCompleted.
        while (completedReads == before && n < limit) {
            tick();
            ++n;
        }
        EXPECT_GT(completedReads, before) << "the full read did not complete";
        return n;
    }

    test::FakeTransportFactory factory;
    test::FakeWaitService wait;
    SerialPortList ports;
    Messages messages;
    DeviceState state;
    Link link { factory, wait, ports, messages };
    CommandSender sender { link, wait };
    bool pollConnection = true;
    QString selectedModelName = u"HDM-88MV"_s;
    QString storedInternalName;
    // Members are initialised in declaration order, so seq must come after state, link, sender and
    // every field its context lambdas read.
    StateReadSequencer seq { state, link, sender, context() };
    ScriptedDevice device;
    qsizetype seen = 0;
    QStringList requests;
    int ticks = 0;
    int completedReads = 0;
};

QStringList tvWalls(int outputs)
{
    QStringList list;
    for (int o = 1; o <= outputs; ++o)
        list.append(u"GET OUT%1 TVWALL"_s.arg(o));
    return list;
}

QStringList mvEnable(std::initializer_list<int> groups)
{
    QStringList list;
    for (int o : groups)
        list.append(u"GET OUT%1 MV-ENABLE"_s.arg(o));
    return list;
}

QStringList mvWindows(std::initializer_list<int> groups)
{
    QStringList list;
    for (int o : groups) {
        for (int w = 1; w <= 4; ++w)
            list.append(u"GET OUT%1 MV-SHOWWIN%2"_s.arg(o).arg(w));
    }
    return list;
}

// The head of every full read. LRAUDIO is asked only when the model has audio outputs, as the
// cases with audioOutputs 2 show.
QStringList head(bool audio)
{
    QStringList list { u"GET SYS SIZE"_s, u"GET SYS ROUTE-MATRIX"_s, u"GET SYS DEVNAME"_s };
    if (audio)
        list.append(u"GET OUT LRAUDIO"_s);
    return list + QStringList { u"GET IN STATE"_s, u"GET OUT STATE"_s };
}

struct FullReadCase
{
    const char *name;
    int inputs;
    int outputs;
    int audioOutputs;
    QSet<int> mvOnGroups;
    QStringList expected;
};

class FullReadOrder : public ::testing::TestWithParam<FullReadCase>
{
};

TEST_P(FullReadOrder, SendsEveryRequestInOrderOnePerTick)
{
    const FullReadCase &c = GetParam();
    Rig rig(c.inputs, c.outputs, c.audioOutputs);
    rig.device.mvOnGroups = c.mvOnGroups;
    rig.bringUp();
    // bringUp's last tick already sent GET SYS SIZE, so the count covers the remaining requests
    // plus the tick that finds the last answer. For FourOutputs that is 5 + 1 + 4 + 4 = 14.
    const int ticks = rig.finishRead();

    EXPECT_EQ(rig.requests, c.expected);
    // The read runs at the pace of the ticks: the tick that finds the last answer ends it.
    EXPECT_EQ(ticks, c.expected.size());
    EXPECT_EQ(rig.seq.requestsSent(), c.expected.size());
    EXPECT_EQ(rig.state.ReadProgress, 0);
    EXPECT_EQ(rig.seq.step(), Step::Start);
    // The DEVNAME answer reaches storeInternalName during the read.
    EXPECT_EQ(rig.storedInternalName, u"Hall A"_s);
}

// MV-SHOWWIN requests go out only for groups the device reports ON, four per group. GET OUT
// MVINPUT appears only in the case where group 13 is on.
INSTANTIATE_TEST_SUITE_P(Models, FullReadOrder,
    ::testing::Values(FullReadCase { "FourOutputs", 4, 4, 0, { 1 },
                          head(false) + mvEnable({ 1 }) + tvWalls(4) + mvWindows({ 1 }) },
        FullReadCase { "EightOutputs", 8, 8, 0, { 5 },
            head(false) + mvEnable({ 1, 5 }) + tvWalls(8) + mvWindows({ 5 }) },
        // Outputs 10-12 complete the group of output 9; walls are read for 1..9 only.
        FullReadCase { "NineOutputs", 9, 9, 0, { 9 },
            head(false) + mvEnable({ 1, 5, 9 }) + tvWalls(9) + mvWindows({ 9 }) },
        FullReadCase { "SixteenOutputsMultiviewerFourOn", 16, 16, 2, { 1, 13 },
            head(true) + mvEnable({ 1, 5, 9, 13 }) + tvWalls(16) + mvWindows({ 1, 13 })
                + QStringList { u"GET OUT MVINPUT"_s } },
        FullReadCase { "SixteenOutputsMultiviewerFourOff", 16, 16, 2, { 5 },
            head(true) + mvEnable({ 1, 5, 9, 13 }) + tvWalls(16) + mvWindows({ 5 }) },
        FullReadCase { "TwoOutputsHaveNoMultiviewer", 4, 2, 0, {}, head(false) + tvWalls(2) }),
    [](const ::testing::TestParamInfo<FullReadCase> &info) { return std::string(info.param.name); });

// Multiviewer groups are those whose four outputs all exist (extra slots count for 9 outputs).
TEST(StateReadSequencer, MultiviewerGroupsAreReadWhereTheirFourOutputsExist)
{
    struct Row
    {
        int outputs;
        QStringList groups;
    };
    // Group o is asked only when slot o + 3 exists. With 10 or 11 outputs slot 12 is missing, so
    // group 9 is left out, while 9 outputs count as 12 slots.
    const Row rows[] = {
        { 3, {} },
        { 4, mvEnable({ 1 }) },
        { 5, mvEnable({ 1 }) },
        { 7, mvEnable({ 1 }) },
        { 8, mvEnable({ 1, 5 }) },
        { 9, mvEnable({ 1, 5, 9 }) },
        { 10, mvEnable({ 1, 5 }) },
        { 11, mvEnable({ 1, 5 }) },
        { 12, mvEnable({ 1, 5, 9 }) },
        { 13, mvEnable({ 1, 5, 9 }) },
        { 15, mvEnable({ 1, 5, 9 }) },
        { 16, mvEnable({ 1, 5, 9, 13 }) },
    };
    for (const Row &row : rows) {
        Rig rig(4, row.outputs, 0);
        rig.bringUp();
        rig.finishRead();
        QStringList asked;
        for (const QString &request : std::as_const(rig.requests)) {
            if (request.endsWith(u" MV-ENABLE"_s))
                asked.append(request);
        }
        EXPECT_EQ(asked, row.groups) << row.outputs << " outputs";
    }
}

// The wall step starts the wall table afresh and counts a complete wall read.
TEST(StateReadSequencer, TheWallStepRebuildsTheWallTable)
{
    Rig rig(8, 8, 0);
    ReplyParser parser(rig.state, rig.link.parameters(), {});
    rig.device.parser = &parser;
    rig.device.wallReplies = { { 3, u"1 4 1 2 1 1 0 0 0 0"_s }, { 4, u"1 4 1 2 1 2 0 0 0 0"_s } };
    // A stale entry with id 9 shows that the step rebuilds the table rather than merging into it.
    rig.state.Walls[1].id = 9; // a wall the device no longer has
    rig.state.Walls[1].outputs = u"1,2"_s;
    rig.bringUp();
    rig.finishRead();
    // After one read the table holds only what this read found: a wall with id 4 on outputs 3 and
    // 4, and no second wall.
    EXPECT_EQ(rig.state.WallReadCount, 1);
    EXPECT_EQ(rig.state.Walls[1].id, 4);
    EXPECT_EQ(rig.state.Walls[1].outputs, u"3,4"_s);
    EXPECT_EQ(rig.state.Walls[2].id, -1);

    // A read cut short in its wall step is not a wall read.
    rig.state.ReadProgress = 1;
    while (rig.requests.last() != u"GET OUT5 TVWALL"_s)
        rig.tick();
    rig.device.answering = false;
    // kStepTimeoutTicks + 2 ticks is enough for the wall step to time out and for the tick after
    // it to close the link, as TimeOutClosesTheLinkAndTheFullReadStartsAgain shows.
    for (int i = 0; i <= StateReadSequencer::kStepTimeoutTicks + 1; ++i)
        rig.tick();
    EXPECT_EQ(rig.state.WallReadCount, 1);
    rig.device.answering = true;
    rig.bringUp();
    rig.finishRead();
    EXPECT_EQ(rig.state.WallReadCount, 2);
}

// A wall on a group whose multiviewer was switched off since the last read is read as a wall.
TEST(StateReadSequencer, WallsAreReadWithTheMultiviewerStateOfTheSameRead)
{
    Rig rig(8, 8, 0);
    ReplyParser parser(rig.state, rig.link.parameters(), {});
    rig.device.parser = &parser;
    // MV-ENABLE is read before the walls. The wall step therefore already sees group 5 as off in
    // this read and accepts the walls on outputs 5-8.
    rig.state.SetMvGroupValue(rig.state.MvEnable, 5, u"ON"_s); // as the last read found it
    for (int o = 5; o <= 8; ++o)
        rig.device.wallReplies.insert(
            o, u"1 2 2 2 %1 %2 0 0 0 0"_s.arg((o - 5) / 2 + 1).arg((o - 5) % 2 + 1));
    rig.bringUp();
    rig.finishRead();
    EXPECT_EQ(rig.state.MvEnable[5], QString());
    EXPECT_EQ(rig.state.WallPlace[5], u"2,1,1"_s);
    EXPECT_EQ(rig.state.WallPlace[8], u"2,2,2"_s);
    EXPECT_EQ(rig.state.Walls[1].outputs, u"5,6,7,8"_s);

    // And the other way round: a group whose multiviewer came on holds no wall.
    rig.device.mvOnGroups = { 5 };
    // This second read sees group 5 as on, so the wall replies for outputs 5-8 no longer place any
    // wall there.
    rig.state.ReadProgress = 1;
    rig.finishRead();
    EXPECT_EQ(rig.state.MvEnable[5], u"ON"_s);
    EXPECT_EQ(rig.state.WallPlace[5], QString());
    EXPECT_EQ(rig.state.wallOf(6), DeviceState::kNoWall);
}

TEST(StateReadSequencer, BackgroundPollRepeatsRoutingToOutputStatesWithAPause)
{
    Rig rig(8, 8, 2);
    rig.bringUp();
    rig.finishRead();
    rig.requests.clear();

    // LRAUDIO is in the round because this rig has 2 audio outputs. GET SYS SIZE, the walls and
    // the multiviewer requests are not repeated in background rounds.
    const QStringList round { u"GET SYS ROUTE-MATRIX"_s, u"GET SYS DEVNAME"_s, u"GET OUT LRAUDIO"_s,
        u"GET IN STATE"_s, u"GET OUT STATE"_s };
    QList<int> routeTicks;
    for (int i = 0; i < 60; ++i) {
        const QStringList sent = rig.tick();
        if (sent == QStringList { u"GET SYS ROUTE-MATRIX"_s })
            routeTicks.append(rig.ticks);
        // Background rounds never show up as read progress.
        EXPECT_EQ(rig.state.ReadProgress, 0);
    }
    ASSERT_GE(routeTicks.size(), 3);
    EXPECT_EQ(rig.requests.mid(0, 10), round + round);
    // Five requests, then the tick that finds the last answer and 11 ticks of pause.
    EXPECT_EQ(routeTicks[1] - routeTicks[0], 5 + 11);
    EXPECT_EQ(routeTicks[2] - routeTicks[1], 5 + 11);
    EXPECT_EQ(rig.link.indication().led, LinkLed::Green);
    EXPECT_EQ(rig.link.indication().text, rig.messages.text(Msg::ConnectionOk));
}

TEST(StateReadSequencer, WithoutPollConnectionOnlyARouteChangeRunsOneRound)
{
    Rig rig(4, 4, 0);
    rig.bringUp();
    rig.finishRead();
    rig.pollConnection = false;
    rig.requests.clear();

    for (int i = 0; i < 40; ++i)
        rig.tick();
    EXPECT_TRUE(rig.requests.isEmpty());
    EXPECT_EQ(rig.seq.step(), Step::Start);

    // Idle ticks still turn the state into display cells.
    rig.state.Route[2] = 3;
    rig.tick();
    EXPECT_EQ(rig.state.OutputCell[2].Input, 3);
    EXPECT_EQ(rig.seq.refreshResult(), rig.state.ChangeCount);
    EXPECT_NE(rig.seq.refreshResult() & DeviceState::kFullRepaint, 0);

    rig.state.ChangeCount = 0;
    // RouteChanged asks for one round from routing to output states. The round leaves out LRAUDIO
    // because this rig has no audio outputs. The flag is cleared and a full repaint is flagged.
    rig.state.RouteChanged = 1;
    for (int i = 0; i < 40; ++i)
        rig.tick();
    EXPECT_EQ(rig.requests,
        (QStringList {
            u"GET SYS ROUTE-MATRIX"_s, u"GET SYS DEVNAME"_s, u"GET IN STATE"_s, u"GET OUT STATE"_s }));
    EXPECT_EQ(rig.state.RouteChanged, 0);
    EXPECT_NE(rig.state.ChangeCount & DeviceState::kFullRepaint, 0);
    EXPECT_EQ(rig.seq.step(), Step::Start);
}

TEST(StateReadSequencer, LinkDownResetsEveryTickAndSendsOnlyTheProbe)
{
    Rig rig(8, 8, 0);
    // The selected model is HDM-88MV, so isSelectedModelName rejects the probe's answer and the
    // link stays down.
    rig.device.factoryName = u"HDM-44S"_s; // another model answers
    rig.state.RouteChanged = 1;
    // Forcing the step to MvGroups shows that, while the link is down, every tick puts the machine
    // back to Start.
    rig.seq.setStep(Step::MvGroups);
    for (int i = 0; i < 100; ++i) {
        rig.tick();
        EXPECT_EQ(rig.seq.step(), Step::Start);
        EXPECT_EQ(rig.state.ReadProgress, 1);
        EXPECT_EQ(rig.state.RouteChanged, 0);
    }
    EXPECT_TRUE(rig.requests.isEmpty());
    EXPECT_EQ(rig.factory.tcp().writes.size(), 4); // a probe every 32 ticks
    EXPECT_EQ(rig.link.parameters().LinkStatus, 3);
    EXPECT_EQ(rig.link.indication().led, LinkLed::Red);
    EXPECT_EQ(rig.link.indication().text, rig.messages.text(Msg::ConnectionError));
}

TEST(StateReadSequencer, TimeOutClosesTheLinkAndTheFullReadStartsAgain)
{
    Rig rig(8, 8, 0);
    rig.bringUp();
    while (rig.requests.isEmpty() || rig.requests.last() != u"GET OUT2 TVWALL"_s)
        rig.tick();
    rig.device.answering = false;
    // This is the first unanswered request, and the timeout counts from the tick that sent it.
    ASSERT_EQ(rig.tick(), QStringList { u"GET OUT3 TVWALL"_s });
    const int closesBefore = rig.factory.tcp().closes;

    // Ticks 1 to kStepTimeoutTicks - 1 after the send keep waiting in Walls. The next tick turns
    // to TimedOut while LinkStatus is still 0.
    for (int i = 1; i < StateReadSequencer::kStepTimeoutTicks; ++i) {
        rig.tick();
        ASSERT_EQ(rig.seq.step(), Step::Walls) << "tick " << i;
    }
    rig.tick();
    EXPECT_EQ(rig.seq.step(), Step::TimedOut);
    EXPECT_EQ(rig.link.parameters().LinkStatus, 0);

    // The tick after TimedOut closes the transport and sets LinkStatus 2. It also resets the read
    // to step Start and index 0, with ReadProgress 1 asking for a full read.
    rig.tick();
    EXPECT_EQ(rig.link.parameters().LinkStatus, 2);
    EXPECT_FALSE(rig.link.parameters().LinkOpen);
    EXPECT_GT(rig.factory.tcp().closes, closesBefore);
    EXPECT_EQ(rig.state.ReadProgress, 1);
    EXPECT_EQ(rig.seq.step(), Step::Start);
    EXPECT_EQ(rig.seq.index(), 0);

    // The factory name is still held: the next supervision check finds the link working
    // without probing. The first request reopens the link, which counts as connecting until
    // the check after that, and then the read runs from the beginning.
    rig.device.answering = true;
    rig.requests.clear();
    const qsizetype writesBefore = rig.factory.tcp().writes.size();
    rig.bringUp();
    // The first GET SYS SIZE only reopens the link and the second starts the read, so the checks
    // below drop the first with mid(1).
    EXPECT_EQ(rig.requests, (QStringList { u"GET SYS SIZE"_s, u"GET SYS SIZE"_s }));
    EXPECT_EQ(rig.state.ReadProgress, 15); // GET SYS SIZE sent: step 2, no output read yet
    rig.finishRead();
    EXPECT_EQ(rig.requests.mid(1), head(false) + mvEnable({ 1, 5 }) + tvWalls(8));
    EXPECT_EQ(rig.factory.tcp().writes.size() - writesBefore, rig.requests.size()) << "no probe was needed";
}

TEST(StateReadSequencer, ALinkDropRestartsTheReadFromItsBeginning)
{
    Rig rig(8, 8, 0);
    rig.bringUp();
    while (rig.requests.isEmpty() || rig.requests.last() != u"GET OUT6 TVWALL"_s)
        rig.tick();
    // index() counts the wall requests of the step: 6 after OUT6.
    ASSERT_EQ(rig.seq.index(), 6);
    rig.link.CloseLink(); // the line broke

    // The next tick notices the closed link and resets step, index and ReadProgress, just as after
    // a timeout.
    rig.tick();
    EXPECT_EQ(rig.seq.step(), Step::Start);
    EXPECT_EQ(rig.seq.index(), 0);
    EXPECT_EQ(rig.state.ReadProgress, 1);
    rig.requests.clear();
    rig.bringUp();
    EXPECT_EQ(rig.state.ReadProgress, 15);
    rig.finishRead();
    EXPECT_EQ(rig.requests.mid(1), head(false) + mvEnable({ 1, 5 }) + tvWalls(8));
}

TEST(StateReadSequencer, RouteChangeDuringTheWallStepRestartsTheRead)
{
    Rig rig(8, 8, 0);
    rig.bringUp();
    while (rig.requests.isEmpty() || rig.requests.last() != u"GET OUT3 TVWALL"_s)
        rig.tick();
    rig.requests.clear();
    rig.state.ChangeCount = 0;
    rig.state.RouteChanged = 1;

    // A route change during a read restarts it at GET SYS SIZE rather than running a background
    // round.
    EXPECT_EQ(rig.tick(), QStringList { u"GET SYS SIZE"_s });
    EXPECT_EQ(rig.seq.index(), 0);
    EXPECT_EQ(rig.tick(), QStringList { u"GET SYS ROUTE-MATRIX"_s });
    // Only the tick that finds the ROUTE-MATRIX answer clears RouteChanged and flags kFullRepaint.
    EXPECT_EQ(rig.state.RouteChanged, 1);
    rig.tick(); // finds the routing
    EXPECT_EQ(rig.state.RouteChanged, 0);
    EXPECT_NE(rig.state.ChangeCount & DeviceState::kFullRepaint, 0);
    rig.finishRead();
    EXPECT_EQ(rig.requests, head(false) + mvEnable({ 1, 5 }) + tvWalls(8));
}

TEST(StateReadSequencer, AFullReadAskedForDuringThePauseStartsAtOnce)
{
    Rig rig(4, 4, 0);
    rig.bringUp();
    rig.finishRead();
    // Step values from PauseFirst on are compared as integers, so this waits until the step is
    // three past PauseFirst, inside the pause.
    while (int(rig.seq.step()) < int(Step::PauseFirst) + 3)
        rig.tick();
    rig.requests.clear();
    // Asking for a full read during the pause starts it on the very next tick instead of after the
    // pause.
    rig.state.ReadProgress = 1;

    EXPECT_EQ(rig.tick(), QStringList { u"GET SYS SIZE"_s });
    EXPECT_GE(rig.state.ReadProgress, 1);
    EXPECT_LE(rig.state.ReadProgress, 100);
    rig.finishRead();
    EXPECT_EQ(rig.requests, head(false) + mvEnable({ 1 }) + tvWalls(4));
}

TEST(StateReadSequencer, TracesItsStepsAndTheLinkItsWritesWhenAsked)
{
    {
        // A LogCapture with no rules catches nothing from a whole read.
        test::LogCapture quiet;
        Rig rig(8, 8, 0);
        rig.bringUp();
        rig.finishRead();
        EXPECT_TRUE(quiet.lines().isEmpty()) << "debug output is off by default";
    }
    // This Qt logging rule enables debug output for every category under quillon, so link writes
    // and sequencer steps are both traced.
    test::LogCapture log(u"quillon.*.debug=true"_s);
    Rig rig(8, 8, 0);
    rig.bringUp();
    rig.finishRead();
    const QStringList writes = log.texts(u"quillon.link"_s).filter(u"write"_s);
    ASSERT_FALSE(writes.isEmpty());
    // GET SYS SIZE goes out once in this read, so exactly one write trace names it.
    EXPECT_TRUE(writes.filter(u"GET SYS SIZE"_s).size() == 1) << writes.join(u'\n').toStdString();
    const QStringList steps = log.texts(u"quillon.sequencer"_s);
    // Step changes are traced as "step <from> -> <to> index <n>".
    EXPECT_TRUE(steps.contains(u"step 1 -> 2 index 0"_s)) << steps.join(u'\n').toStdString();
}

TEST(StateReadSequencer, ProgressPercentRoundsHalvesToEven)
{
    struct Row
    {
        int step, index, divisor, expected;
    };
    // ProgressPercent is 100/13 x (step + index/divisor), rounded half to even. Row 1,5,8 gives
    // 7.692 x 1.625 = 12.5, which rounds to 12, and row 4,7,8 gives 37.5, which rounds to 38.
    const Row rows[] = {
        { 8, 4, 8, 65 }, // 100/13 x 8.5 = 65.4
        { 1, 0, 8, 8 }, // 7.7
        { 12, 0, 16, 92 }, // 92.3
        { 1, 5, 8, 12 }, // exactly 12.5
        { 4, 7, 8, 38 }, // exactly 37.5
        { 1, 0, 0, 8 }, // the divisor is at least 1
        { 9, 13, 16, 75 }, // 100/13 x 9.8125 = 75.48
    };
    for (const Row &r : rows)
        EXPECT_EQ(StateReadSequencer::ProgressPercent(r.step, r.index, r.divisor), r.expected)
            << r.step << " " << r.index << "/" << r.divisor;
}

TEST(StateReadSequencer, ProgressIsPublishedAndShownByTheIndicator)
{
    Rig rig(8, 8, 0);
    QList<int> published;
    QObject::connect(&rig.seq, &StateReadSequencer::readProgressChanged, &rig.seq,
        [&published](int percent) { published.append(percent); });
    rig.bringUp();
    // Step 2 with index 0 gives 100/13 x 2 = 15.4, which rounds to 15.
    EXPECT_EQ(rig.state.ReadProgress, 15); // GET SYS SIZE sent: step 2

    while (rig.requests.last() != u"GET OUT4 TVWALL"_s)
        rig.tick();
    EXPECT_EQ(rig.state.ReadProgress, 73); // 100/13 x 9.5 = 73.1
    // The indicator follows one tick later: this tick shows Blue with the ReadingState text for
    // 73%.
    rig.tick();
    EXPECT_EQ(rig.link.indication().led, LinkLed::Blue);
    EXPECT_EQ(rig.link.indication().text, rig.messages.text(Msg::ReadingState, u"73%"_s));

    rig.finishRead();
    ASSERT_FALSE(published.isEmpty());
    // The first value published is 1, the request, and the last is 0. The loop checks that the
    // values from the second up to the one before the final 0 rise strictly.
    EXPECT_EQ(published.first(), 1);
    EXPECT_EQ(published.last(), 0);
    for (qsizetype i = 2; i + 1 < published.size(); ++i)
        EXPECT_GT(published[i], published[i - 1]) << "progress went back at " << i;
    // After the read, the next tick turns the LED back to Green.
    rig.tick();
    EXPECT_EQ(rig.link.indication().led, LinkLed::Green);
}

} // namespace
} // namespace qk
