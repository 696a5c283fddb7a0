/*
 * Tests drive the settings read sequencer tick by tick over a fake TCP link, with a scripted
 * device that fills the DeviceState reply slot of each request it sees written. Rig wires state,
 * link, sender and sequencer together and counts the completed and timed-out signals. tick() runs
 * one SettingsTick, answers every new write at once and checks that a tick sent at most one
 * request. The parametrized suite checks which queries go out, and in what order, for different
 * model flags and device reserve flags. The other tests cover timeout and retry, a starting pause
 * counted in ticks, and restarting or stopping during a read.
 */
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"

#include "config/OptionList.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "platform/SerialPortList.h"
#include "settings/SettingsReadSequencer.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Step = SettingsReadSequencer::Step;

// Plays the device: fills the reply slot of each request (and the reserve flags the parser
// would store), as if the reply came within the tick. A request named in `silentOn` is lost.
struct ScriptedDevice
{
    bool bindOn = false;
    bool backupOn = false;
    QString silentOn;

    void answer(const QString &command, DeviceState &s) const
    {
        // A silent request leaves its slot unfilled, so the sequencer keeps waiting on it until
        // its timeout runs out.
        if (command == silentOn)
            return;
        // Requests read "GET <target> <key>": the second word tells the system table from an input
        // or output target, and the third word picks the slot; value() gives a default string when
        // a word is missing.
        const QStringList words = command.split(u' ');
        const QString key = words.value(2);
        if (words.value(1) == u"SYS"_s) {
            QString *slot = nullptr;
            if (key == u"VERSION"_s)
                slot = &s.ReplyVersion;
            else if (key == u"BIND"_s)
                slot = &s.ReplyBind, s.BindOn = bindOn;
            else if (key == u"BACKUP"_s)
                slot = &s.ReplyBackup, s.BackupOn = backupOn;
            else if (key == u"BIND-PORT"_s)
                slot = &s.ReplyBindPort;
            else if (key == u"BACKUP-PORT"_s)
                slot = &s.ReplyBackupPort;
            else if (key == u"IR"_s)
                slot = &s.ReplyIr;
            else if (key == u"PANEL-LOCK"_s)
                slot = &s.ReplyPanelLock;
            else if (key == u"SN"_s)
                slot = &s.ReplySerial;
            // ASSERT in a void function returns early, so an unknown system key is recorded as a
            // failure and nothing is written through the null pointer.
            ASSERT_NE(slot, nullptr) << command.toStdString();
            *slot = key == u"SN"_s ? u"SN-0042"_s : key == u"VERSION"_s ? u"2.10"_s : u"ON"_s;
            return;
        }
        // Maps each input or output key to a pointer to its DeviceState reply member; being
        // static, it is built on the first call only.
        static const QMap<QString, QString DeviceState::*> slotOf {
            { u"AUDIO"_s, &DeviceState::ReplyAudio },
            { u"IN-SIGNAL"_s, &DeviceState::ReplyInSignal },
            { u"OUT-SIGNAL"_s, &DeviceState::ReplyOutSignal },
            { u"RESO-USER"_s, &DeviceState::ReplyUserReso },
            { u"VKA"_s, &DeviceState::ReplyVka },
            { u"OUT-TYPE"_s, &DeviceState::ReplyOutType },
            { u"MIRROR"_s, &DeviceState::ReplyMirror },
            { u"TSP"_s, &DeviceState::ReplyTsp },
        };
        ASSERT_TRUE(slotOf.contains(key)) << command.toStdString();
        s.*slotOf.value(key) = u"1"_s;
    }
};

// With audioChoices the model gets two input audio entries, so the sequencer asks for the input
// audio; without them skipAudioRead() is expected to be true and the AUDIO query is left out. The
// two no-signal flags are copied unchanged and decide whether, and in which form, the VKA query is
// sent.
DeviceModel makeModel(bool audioChoices, bool noSignalCanRead, bool noSignalEachOut)
{
    DeviceModel m;
    if (audioChoices) {
        ParseOptionLine(m.inputaudiotype, u"HDMI,HDMI"_s);
        ParseOptionLine(m.inputaudiotype, u"ANALOG,Analog"_s);
    }
    m.nosignalcanread = noSignalCanRead;
    m.nosignaleachout = noSignalEachOut;
    return m;
}

// The settings read on a fake TCP link, input 3 and output 2 selected.
struct Rig
{
    // Eight inputs and outputs with input 3 and output 2 selected give the IN3 and OUT2 targets
    // found in the expected lists; the TCP link kind makes every write land in
    // factory.tcp().writes.
    explicit Rig(DeviceModel m)
        : model(std::move(m))
    {
        state.ResizeDeviceState(8, 8, 0);
        state.SelectedInput = 3;
        state.SelectedOutput = 2;
        LinkParameters &p = link.parameters();
        p.LinkKind = u"tcp"_s;
        p.HostAddress = u"127.0.0.1"_s;
        p.HostPort = 23;
        // The counters are bumped from the sequencer's signals, with seq as context so the lambdas
        // are dropped together with it.
        QObject::connect(&seq, &SettingsReadSequencer::readCompleted, &seq, [this] { ++completed; });
        QObject::connect(&seq, &SettingsReadSequencer::readTimedOut, &seq, [this] { ++timedOut; });
    }

    // One tick; the device answers what was sent. Returns the tick's requests.
    QStringList tick()
    {
        seq.SettingsTick();
        QStringList sent;
        const QByteArrayList &writes = factory.tcp().writes;
        // seen carries over between ticks, so each write is answered once only, in the tick that
        // sent it.
        for (; seen < writes.size(); ++seen) {
            QString command = QString::fromLatin1(writes.at(seen));
            // Drops the two trailing terminator characters so the command compares equal to the
            // plain request text.
            command.chop(2);
            device.answer(command, state);
            sent.append(command);
        }
        EXPECT_LE(sent.size(), 1) << "more than one request in one tick";
        requests += sent;
        return sent;
    }

    int runUntilIdle(int limit = 200)
    {
        int n = 0;
        // The limit stops a machine that never reaches Idle from looping forever; the count
        // returned is the number of ticks run, which the order test expects to be one more than
        // the request count.
        while (seq.step() != Step::Idle && n < limit) {
            tick();
            ++n;
        }
        return n;
    }

    // Members are built in declaration order, so the factory, wait service, ports, messages and
    // state exist before the link, sender and sequencer that take references to them.
    test::FakeTransportFactory factory;
    test::FakeWaitService wait;
    SerialPortList ports;
    Messages messages;
    DeviceState state;
    Link link { factory, wait, ports, messages };
    CommandSender sender { link, wait };
    DeviceModel model;
    // The model is reached through a lambda, so the sequencer always sees the Rig's current model.
    SettingsReadSequencer seq { state, sender, [this]() -> const DeviceModel & { return model; } };
    ScriptedDevice device;
    qsizetype seen = 0;
    QStringList requests;
    int completed = 0;
    int timedOut = 0;
};

struct OrderCase
{
    const char *name;
    bool audioChoices;
    bool noSignalCanRead;
    bool noSignalEachOut;
    bool bindOn;
    bool backupOn;
    QStringList expected;
};

// Builds the expected sequence: version first, then the input and output queries, BIND and BACKUP,
// each port query only when asked for, and the serial last; an empty vka leaves out the no-signal
// query. For example, order(false, {}, false, false) gives 12 requests, so runUntilIdle is
// expected to return 13.
QStringList order(bool audio, const QString &vka, bool bindPort, bool backupPort)
{
    QStringList list { u"GET SYS VERSION"_s };
    if (audio)
        list << u"GET IN3 AUDIO"_s;
    list << u"GET IN3 IN-SIGNAL"_s << u"GET OUT2 OUT-SIGNAL"_s << u"GET OUT2 RESO-USER"_s;
    if (!vka.isEmpty())
        list << vka;
    list << u"GET OUT2 OUT-TYPE"_s << u"GET OUT2 MIRROR"_s << u"GET OUT2 TSP"_s << u"GET SYS BIND"_s
         << u"GET SYS BACKUP"_s;
    if (bindPort)
        list << u"GET SYS BIND-PORT"_s;
    if (backupPort)
        list << u"GET SYS BACKUP-PORT"_s;
    return list << u"GET SYS IR"_s << u"GET SYS PANEL-LOCK"_s << u"GET SYS SN"_s;
}

class SettingsReadOrder : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(SettingsReadOrder, AsksWhatTheModelAndTheDeviceCanAnswerOneRequestPerTick)
{
    const OrderCase &c = GetParam();
    Rig rig(makeModel(c.audioChoices, c.noSignalCanRead, c.noSignalEachOut));
    rig.device.bindOn = c.bindOn;
    rig.device.backupOn = c.backupOn;
    rig.seq.start();
    const int ticks = rig.runUntilIdle();

    EXPECT_EQ(rig.requests, c.expected);
    // A device that answers within the tick is read at one request per tick; one more tick
    // takes the last answer.
    EXPECT_EQ(ticks, c.expected.size() + 1);
    EXPECT_EQ(rig.completed, 1);
    // The audio query is skipped exactly when the model offers no input audio choices.
    EXPECT_EQ(rig.seq.skipAudioRead(), !c.audioChoices);
    EXPECT_EQ(rig.seq.serialText(), u"SN-0042"_s);
    EXPECT_EQ(rig.seq.versionText(), u"2.10"_s);
    EXPECT_EQ(rig.seq.stateMessage(), Msg::SettingsRead);
    // Idle: further ticks send nothing.
    EXPECT_TRUE(rig.tick().isEmpty());
}

// The VKA form follows the model: "GET OUT2 VKA" when it can be read and each output has its own,
// "GET OUT VKA" when there is one for all outputs, and none when it cannot be read, whatever the
// each-out flag says. The port queries follow the device's bind and backup flags. The last lambda
// names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Models, SettingsReadOrder,
    ::testing::Values(
        OrderCase { "Everything", true, true, true, true, true, order(true, u"GET OUT2 VKA"_s, true, true) },
        OrderCase {
            "NoAudioNoVkaReserveOff", false, false, false, false, false, order(false, {}, false, false) },
        OrderCase { "OneVkaForAllOutputs", true, true, false, false, false,
            order(true, u"GET OUT VKA"_s, false, false) },
        OrderCase { "EachOutFlagWithoutReadableVka", false, false, true, false, false,
            order(false, {}, false, false) },
        OrderCase {
            "BindOnly", false, true, true, true, false, order(false, u"GET OUT2 VKA"_s, true, false) },
        OrderCase { "BackupOnly", true, false, false, false, true, order(true, {}, false, true) }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsReadTimeout, ShowsTheErrorForElevenTicksThenReadsAgain)
{
    Rig rig(makeModel(true, true, true));
    rig.device.silentOn = u"GET OUT2 OUT-SIGNAL"_s;
    // With audio choices the first four ticks send version, input audio, input signal and then the
    // silent output signal query.
    rig.seq.start();
    for (int i = 0; i < 4; ++i)
        rig.tick();
    EXPECT_EQ(rig.requests.last(), u"GET OUT2 OUT-SIGNAL"_s);
    EXPECT_EQ(rig.seq.stateMessage(), Msg::ReadingCurrentSettings);

    // 5 s for a resolution query: the 50th tick without an answer times out.
    for (int i = 1; i < SettingsReadSequencer::kLongTimeoutTicks; ++i) {
        EXPECT_TRUE(rig.tick().isEmpty());
        ASSERT_EQ(rig.timedOut, 0) << "tick " << i;
    }
    rig.tick();
    EXPECT_EQ(rig.timedOut, 1);
    EXPECT_EQ(rig.seq.step(), Step::TimedOut);
    EXPECT_EQ(rig.seq.stateMessage(), Msg::SettingsReadError);

    // The error wait: 1000..1010, then a fresh read from the version on.
    int quiet = 0;
    // Counts the empty ticks of the error wait and stops at the first tick that sends again; the
    // cap of 50 ends the loop if nothing is ever sent.
    while (rig.tick().isEmpty() && quiet < 50)
        ++quiet;
    EXPECT_EQ(quiet, 11);
    EXPECT_EQ(rig.requests.last(), u"GET SYS VERSION"_s);
    EXPECT_EQ(rig.timedOut, 1);
    EXPECT_EQ(rig.seq.stateMessage(), Msg::ReadingCurrentSettings);

    // Answered this time, the read completes.
    rig.device.silentOn.clear();
    rig.runUntilIdle();
    EXPECT_EQ(rig.completed, 1);
}

TEST(SettingsReadTimeout, WithoutRetryTheReadStaysTimedOut)
{
    Rig rig(makeModel(false, false, false));
    // With no audio, VKA or port queries, IR is the tenth request; the 100 ticks outlast its
    // timeout, so a retry would show up as a second version query.
    rig.device.silentOn = u"GET SYS IR"_s;
    rig.seq.setRetry(false);
    rig.seq.start();
    for (int i = 0; i < 100; ++i)
        rig.tick();
    EXPECT_EQ(rig.timedOut, 1);
    EXPECT_EQ(rig.seq.step(), Step::TimedOut);
    EXPECT_EQ(rig.requests.last(), u"GET SYS IR"_s);
    // 3 s for the other queries.
    EXPECT_EQ(rig.requests.count(u"GET SYS VERSION"_s), 1);
}

TEST(SettingsReadStart, WaitingFirstIsATenTickCountdown)
{
    Rig rig(makeModel(false, false, false));
    // start(true) waits kPauseTicks ticks before the first query: ticks 1 to kPauseTicks - 1 send
    // nothing, and tick kPauseTicks sends the version query.
    rig.seq.start(true);
    for (int i = 1; i < SettingsReadSequencer::kPauseTicks; ++i)
        EXPECT_TRUE(rig.tick().isEmpty()) << "tick " << i;
    // The pause ran in ticks: nothing slept or ran events.
    EXPECT_EQ(rig.wait.sleeps(), 0);
    EXPECT_EQ(rig.wait.pumps(), 0);
    EXPECT_EQ(rig.tick(), QStringList { u"GET SYS VERSION"_s });
}

TEST(SettingsReadStart, RestartDuringAReadBeginsAgainAndStopSendsNothing)
{
    Rig rig(makeModel(true, true, true));
    // A handler that restarts the read when the output signal is shown (another output chosen)
    // and tries to tick the machine again from inside the tick.
    bool restarted = false;
    // Restarting from inside stepAnswered with output 5 selected, and ticking again from inside
    // the tick, must neither send a second request in that tick (tick() checks this) nor go on
    // with the abandoned read.
    QObject::connect(&rig.seq, &SettingsReadSequencer::stepAnswered, &rig.seq, [&](Step step) {
        if (step == Step::OutSignal && !restarted) {
            restarted = true;
            rig.state.SelectedOutput = 5;
            rig.seq.start();
            rig.seq.SettingsTick();
        }
    });
    rig.seq.start();
    rig.runUntilIdle();
    // The last version query starts the restarted read; an index above 0 proves the first read had
    // sent requests before it.
    const qsizetype second = rig.requests.lastIndexOf(u"GET SYS VERSION"_s);
    ASSERT_GT(second, 0);
    EXPECT_EQ(rig.requests.mid(second, 5),
        (QStringList { u"GET SYS VERSION"_s, u"GET IN3 AUDIO"_s, u"GET IN3 IN-SIGNAL"_s,
            u"GET OUT5 OUT-SIGNAL"_s, u"GET OUT5 RESO-USER"_s }));
    // Only the restarted read emits readCompleted; the interrupted one never does.
    EXPECT_EQ(rig.completed, 1);

    rig.seq.start();
    rig.tick();
    // stop() right after the version query has gone out leaves the sequencer not reading, and
    // later ticks send nothing.
    rig.seq.stop();
    EXPECT_TRUE(rig.tick().isEmpty());
    EXPECT_FALSE(rig.seq.reading());
}

} // namespace
} // namespace qk
