// The application's reply parser against the simulator: after a scripted
// series of commands and front-panel changes, the parsed device state must
// equal the simulator's own state, over every link and for every model.

#include "../sim/SimTestModel.h"
#include "SimApp.h"
#include "SimCatalogue.h"
#include "SimParserClient.h"
#include "config/OptionList.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

using Slot = QString DeviceState::*;

// Returns the code before the first '|' of an option's Key. The item is clamped to 1..n, so 99
// means the last option; with three options, item 2 gives the second and item 99 the third. An
// empty list gives an empty string.
QString firstCode(const OptionList &list, int item)
{
    const int n = OptionCount(list);
    if (n == 0)
        return {};
    return list.at(std::clamp(item, 1, n)).Key.section(u'|', 0, 0);
}

QString hexWords(std::initializer_list<int> values)
{
    // Each value becomes two bytes, high then low, as two-digit upper-case hex. For example, {256,
    // 32, 960, 540} gives "01 00 00 20 03 C0 02 1C".
    QStringList bytes;
    for (int v : values)
        bytes << QStringLiteral("%1 %2")
                     .arg(v >> 8, 2, 16, QLatin1Char('0'))
                     .arg(v & 0xFF, 2, 16, QLatin1Char('0'));
    return bytes.join(u' ').toUpper();
}

// A command together with the DeviceState reply field whose update shows the command was answered.
struct Request
{
    QString command;
    Slot slot;
};

// Commands that change every kind of setting the model has.
QList<Request> changeScript(const DeviceModel &m)
{
    QList<Request> r;
    // With 9 outputs V is 12, so there are three groups of four video slots; for other models V
    // equals the output count.
    const int I = m.inputs, O = m.outputs, V = O + (O == 9 ? 3 : 0);
    auto add = [&r](const QString &c, Slot s) { r.append(Request { c, s }); };

    // Routes input 2, or input 1 on a single-input model, to outputs 1..O. A second range covers
    // OUT10..V only when V reaches 10; for 9 outputs that range is "OUT10,12".
    add(QStringLiteral("SET IN%1 VIDEO OUT1,%2").arg(std::min(2, I)).arg(O), &DeviceState::ReplyRoute);
    if (V >= 10)
        add(QStringLiteral("SET IN%1 VIDEO OUT10,%2").arg(I).arg(V), &DeviceState::ReplyRoute);
    if (m.audiooutputs > 0)
        add(QStringLiteral("SET OUT LRAUDIO IN%1").arg(I), &DeviceState::ReplyLrAudio);
    // Covers the first and the last input; a one-input model sends each command twice.
    for (int i : { 1, I }) {
        if (OptionCount(m.inputaudiotype) > 0)
            add(QStringLiteral("SET IN%1 AUDIO %2").arg(i).arg(firstCode(m.inputaudiotype, 2)),
                &DeviceState::ReplyAudio);
        if (OptionCount(m.edidmode) > 0)
            add(QStringLiteral("SET IN%1 EDID-INDEX %2").arg(i).arg(firstCode(m.edidmode, 99)),
                &DeviceState::ReplyEdidIndex);
    }
    // Outputs 1, 2 and the last, plus 10 and 11 on models with 11 or more. Numbers above O are
    // skipped, and repeats can occur on small models.
    QList<int> outputs { 1, 2, O };
    if (O >= 11)
        outputs << 10 << 11;
    for (int o : outputs) {
        if (o > O)
            continue;
        // The resolution is changed only when there is a second option to pick.
        if (OptionCount(m.outputresolution) > 1)
            add(QStringLiteral("SET OUT%1 OUT-SIGNAL %2").arg(o).arg(firstCode(m.outputresolution, 2)),
                &DeviceState::ReplyOutSignal);
        if (OptionCount(m.rotation) > 0)
            add(QStringLiteral("SET OUT%1 MIRROR %2").arg(o).arg(firstCode(m.rotation, 99)),
                &DeviceState::ReplyMirror);
        if (OptionCount(m.outputmode) > 0)
            add(QStringLiteral("SET OUT%1 OUT-TYPE %2").arg(o).arg(firstCode(m.outputmode, 99)),
                &DeviceState::ReplyOutType);
        if (OptionCount(m.testpattern) > 0)
            add(QStringLiteral("SET OUT%1 TSP %2").arg(o).arg(firstCode(m.testpattern, 99)),
                &DeviceState::ReplyTsp);
        // Always sent. The parser is later expected to report it as "1280x1024p60", the width and
        // height taken from the simulator's state.
        add(QStringLiteral("SET OUT%1 RESO-USER 1280 1024").arg(o), &DeviceState::ReplyUserReso);
        if (m.mayoutputfreeze)
            add(QStringLiteral("SET OUT%1 FREEZE ON").arg(o), &DeviceState::ReplyFreeze);
        if (m.mayoutputblank)
            add(QStringLiteral("SET OUT%1 BLACKMUTE ON").arg(o), &DeviceState::ReplyBlackMute);
        if (m.mayaudiomute)
            add(QStringLiteral("SET OUT%1 AUDIOMUTE ON").arg(o), &DeviceState::ReplyAudioMute);
    }
    // A per-output VKA setting goes to OUT2; otherwise the shared setting is used and compared
    // through slot 0.
    if (OptionCount(m.nosignal) > 0) {
        const QString vka = firstCode(m.nosignal, 99);
        add(m.nosignaleachout ? QStringLiteral("SET OUT2 VKA %1").arg(vka)
                              : QStringLiteral("SET OUT VKA %1").arg(vka),
            &DeviceState::ReplyVka);
    }

    // Multiviewer on the first group (left off when the only group carries a wall).
    const int groups = V / 4;
    // Groups are V/4: for example 9 outputs give 3, 16 give 4, 8 give 2 and 4 give 1. OUT2 lies in
    // group 1, whose multiviewer is turned on only when a second group can take the wall.
    if (groups >= 1) {
        add(QStringLiteral("SET OUT2 MV-ENABLE %1").arg(groups >= 2 ? u"ON"_s : u"OFF"_s),
            &DeviceState::ReplyMvEnable);
        if (OptionCount(m.mvaudio) > 0)
            add(QStringLiteral("SET OUT1 MV-AUDIOSRC %1").arg(firstCode(m.mvaudio, 99)),
                &DeviceState::ReplyMvAudioSrc);
        add(QStringLiteral("SET OUT1 MV-SHOWWIN2 OFF"), &DeviceState::ReplyMvShowWin);
        add(QStringLiteral("SET OUT3 LAYER-WIN1 2"), &DeviceState::ReplyLayerWin);
        // Hex words for the view rectangle, parsed back as "256,32,960,540".
        add(QStringLiteral("SET OUT1 MV-VIEWWIN3 ") + hexWords({ 256, 32, 960, 540 }),
            &DeviceState::ReplyMvViewWin);
        add(QStringLiteral("SET OUT1 MV-CROPWIN4 0A 00 50 64"), &DeviceState::ReplyMvCropWin);
    }
    // OUT14 lies in the fourth group (13..16), which exists only when V is 16 or more.
    if (V >= 16)
        add(QStringLiteral("SET OUT14 MV-ENABLE ON"), &DeviceState::ReplyMvEnable);
    // A wall on a group without a multiviewer: 2 x 2 on outputs 5..8, or 1 x 2 on 3 and 4.
    const QList<int> wall
        = groups >= 2 ? QList<int> { 5, 6, 7, 8 } : (O >= 4 ? QList<int> { 3, 4 } : QList<int> {});
    // Four wall outputs form 2 x 2 and two form 1 x 2.
    const int rows = wall.size() == 4 ? 2 : 1;
    for (int k = 0; k < wall.size(); ++k) {
        // Cell k fills rows first. For example, k=1 in the 2 x 2 wall is output 6 at row 1, column
        // 2, with a left bezel of 12 and a bottom bezel of 7, giving "SET OUT6 TVWALL 1 2 2 2 1 2
        // 12 0 0 7 1".
        const int row = k / 2 + 1, col = k % 2 + 1;
        const int left = col > 1 ? 12 : 0, right = col < 2 ? 12 : 0;
        const int top = row > 1 ? 7 : 0, bottom = row < rows ? 7 : 0;
        add(QStringLiteral("SET OUT%1 TVWALL 1 2 %2 2 %3 %4 %5 %6 %7 %8 1")
                .arg(wall.at(k))
                .arg(rows)
                .arg(row)
                .arg(col)
                .arg(left)
                .arg(right)
                .arg(top)
                .arg(bottom),
            &DeviceState::ReplyTvWall);
    }
    // Output count, 2 and rows: "4 2 2" for the 2 x 2 wall and "2 2 1" for 1 x 2.
    if (!wall.isEmpty())
        add(QStringLiteral("SET OUT WALL-INTERFACE %1 2 %2").arg(wall.size()).arg(rows),
            &DeviceState::ReplyWallInterface);
    add(QStringLiteral("SET OUT MVINPUT ON"), &DeviceState::ReplyMvInput);

    add(QStringLiteral("SET SYS PANEL-LOCK ON"), &DeviceState::ReplyPanelLock);
    add(QStringLiteral("SET SYS IR OFF"), &DeviceState::ReplyIr);
    add(QStringLiteral("SET SYS BIND ON"), &DeviceState::ReplyBind);
    add(QStringLiteral("SET SYS BIND-PORT 1,%1 ON").arg(I), &DeviceState::ReplyBindPort);
    add(QStringLiteral("SET SYS BACKUP ON"), &DeviceState::ReplyBackup);
    add(QStringLiteral("SET SYS BACKUP-PORT %1").arg(I), &DeviceState::ReplyBackupPort);
    add(QStringLiteral("SET SYS DEVNAME Hall 2"), &DeviceState::ReplyDevName);
    // Odd relays are set to 1 and even relays to 0, so both states are exercised.
    for (int n = 1; n <= OptionCount(m.perifrelay); ++n)
        add(QStringLiteral("SET PERIPH RELAY%1 %2").arg(n).arg(n % 2), &DeviceState::ReplyRelay);
    return r;
}

// Every query a full read and the settings dialogs make.
QList<Request> readScript(const DeviceModel &m)
{
    QList<Request> r;
    // V is worked out the same way as in changeScript, so both scripts address the same groups.
    const int I = m.inputs, O = m.outputs, V = O + (O == 9 ? 3 : 0);
    auto add = [&r](const QString &c, Slot s) { r.append(Request { c, s }); };
    add(u"GET SYS SIZE"_s, &DeviceState::ReplySize);
    add(u"GET SYS ROUTE-MATRIX"_s, &DeviceState::ReplyRoute);
    add(u"GET SYS DEVNAME"_s, &DeviceState::ReplyDevName);
    add(u"GET SYS FACTORYDEVNAME"_s, &DeviceState::ReplyFactoryDevName);
    add(u"GET SYS VERSION"_s, &DeviceState::ReplyVersion);
    add(u"GET SYS SN"_s, &DeviceState::ReplySerial);
    add(u"GET SYS IP"_s, &DeviceState::ReplyIp);
    add(u"GET SYS PANEL-LOCK"_s, &DeviceState::ReplyPanelLock);
    add(u"GET SYS IR"_s, &DeviceState::ReplyIr);
    add(u"GET SYS AUTOREPORT"_s, &DeviceState::ReplyAutoReport);
    add(u"GET SYS BIND"_s, &DeviceState::ReplyBind);
    add(u"GET SYS BIND-PORT"_s, &DeviceState::ReplyBindPort);
    add(u"GET SYS BACKUP"_s, &DeviceState::ReplyBackup);
    add(u"GET SYS BACKUP-PORT"_s, &DeviceState::ReplyBackupPort);
    if (m.audiooutputs > 0)
        add(u"GET OUT LRAUDIO"_s, &DeviceState::ReplyLrAudio);
    add(u"GET IN STATE"_s, &DeviceState::ReplyInState);
    add(u"GET OUT STATE"_s, &DeviceState::ReplyOutState);
    for (int i = 1; i <= I; ++i) {
        add(QStringLiteral("GET IN%1 IN-SIGNAL").arg(i), &DeviceState::ReplyInSignal);
        add(QStringLiteral("GET IN%1 IN-TYPE").arg(i), &DeviceState::ReplyInType);
        add(QStringLiteral("GET IN%1 AUDIO").arg(i), &DeviceState::ReplyAudio);
        add(QStringLiteral("GET IN%1 EDID-INDEX").arg(i), &DeviceState::ReplyEdidIndex);
    }
    for (int o = 1; o <= O; ++o) {
        add(QStringLiteral("GET OUT%1 OUT-SIGNAL").arg(o), &DeviceState::ReplyOutSignal);
        add(QStringLiteral("GET OUT%1 RESO-USER").arg(o), &DeviceState::ReplyUserReso);
        add(QStringLiteral("GET OUT%1 MIRROR").arg(o), &DeviceState::ReplyMirror);
        add(QStringLiteral("GET OUT%1 OUT-TYPE").arg(o), &DeviceState::ReplyOutType);
        add(QStringLiteral("GET OUT%1 TSP").arg(o), &DeviceState::ReplyTsp);
        add(QStringLiteral("GET OUT%1 VKA").arg(o), &DeviceState::ReplyVka);
        if (m.mayoutputfreeze)
            add(QStringLiteral("GET OUT%1 FREEZE").arg(o), &DeviceState::ReplyFreeze);
        if (m.mayoutputblank)
            add(QStringLiteral("GET OUT%1 BLACKMUTE").arg(o), &DeviceState::ReplyBlackMute);
        if (m.mayaudiomute)
            add(QStringLiteral("GET OUT%1 AUDIOMUTE").arg(o), &DeviceState::ReplyAudioMute);
    }
    for (int o = 1; o <= O; ++o)
        add(QStringLiteral("GET OUT%1 TVWALL").arg(o), &DeviceState::ReplyTvWall);
    // One block per multiviewer group, starting at outputs 1, 5, 9 and so on. A group is read only
    // if its four slots fit in V and its first output exists; for 9 outputs, g is 1, 5 and 9.
    for (int g = 1; g + 3 <= V && g <= O; g += 4) {
        add(QStringLiteral("GET OUT%1 MV-ENABLE").arg(g), &DeviceState::ReplyMvEnable);
        add(QStringLiteral("GET OUT%1 MV-AUDIOSRC").arg(g), &DeviceState::ReplyMvAudioSrc);
        for (int w = 1; w <= 4; ++w) {
            add(QStringLiteral("GET OUT%1 MV-SHOWWIN%2").arg(g).arg(w), &DeviceState::ReplyMvShowWin);
            add(QStringLiteral("GET OUT%1 LAYER-WIN%2").arg(g).arg(w), &DeviceState::ReplyLayerWin);
            add(QStringLiteral("GET OUT%1 MV-VIEWWIN%2").arg(g).arg(w), &DeviceState::ReplyMvViewWin);
            add(QStringLiteral("GET OUT%1 MV-CROPWIN%2").arg(g).arg(w), &DeviceState::ReplyMvCropWin);
        }
    }
    add(u"GET OUT MVINPUT"_s, &DeviceState::ReplyMvInput);
    add(u"GET OUT WALL-INTERFACE"_s, &DeviceState::ReplyWallInterface);
    for (int n = 1; n <= OptionCount(m.perifrelay); ++n)
        add(QStringLiteral("GET PERIPH RELAY%1").arg(n), &DeviceState::ReplyRelay);
    return r;
}

QString onText(bool on)
{
    // The parser stores a multiviewer switch as "ON" or an empty string, never "OFF".
    return on ? u"ON"_s : QString();
}

// The parsed state must say what the simulator holds.
void expectSameState(const SimDevice &sim, const DeviceState &app)
{
    const SimState &s = sim.state();
    const DeviceModel &m = sim.model();
    const int V = s.videoSlots();
    // Routes are compared over the simulator's total output count, which can exceed its physical
    // outputs.
    for (int o = 1; o <= s.totalOutputs(); ++o)
        EXPECT_EQ(app.Route.value(o), s.route.at(o)) << "route of output " << o;
    for (int i = 1; i <= s.inputs; ++i) {
        const int wire = s.inState.at(i);
        // The simulator's state 1 must be parsed as 2 and 2 as 1; any other value must be parsed
        // as 0.
        EXPECT_EQ(app.InState.value(i), wire == 1 ? 2 : wire == 2 ? 1 : 0) << "input " << i;
        // With state 0 the application keeps no signal text, whatever the simulator holds.
        EXPECT_EQ(app.InSignal.value(i), wire == 0 ? QString() : s.inSignal.at(i)) << "input " << i;
        EXPECT_EQ(app.InType.value(i), s.inType.at(i));
        EXPECT_EQ(app.InAudio.value(i), OptionKeyOf(m.inputaudiotype, s.inAudio.at(i))) << "input " << i;
        EXPECT_EQ(app.InEdidIndex.value(i), OptionKeyOf(m.edidmode, s.inEdidIndex.at(i))) << "input " << i;
    }
    for (int o = 1; o <= V; ++o)
        EXPECT_EQ(app.OutState.value(o), s.outState.at(o)) << "output " << o;
    for (int o = 1; o <= s.outputs; ++o) {
        // A resolution the model's option list does not contain must be parsed as "0".
        EXPECT_EQ(app.OutSignal.value(o),
            FindOption(m.outputresolution, s.outSignal.at(o)) > 0
                ? OptionKeyOf(m.outputresolution, s.outSignal.at(o))
                : u"0"_s)
            << "output " << o;
        EXPECT_EQ(app.OutMirror.value(o), OptionKeyOf(m.rotation, s.outMirror.at(o))) << "output " << o;
        EXPECT_EQ(app.OutTsp.value(o), OptionKeyOf(m.testpattern, s.outTsp.at(o))) << "output " << o;
        EXPECT_EQ(app.OutVka.value(o), OptionKeyOf(m.nosignal, s.outVka.at(m.nosignaleachout ? o : 0)))
            << "output " << o;
        EXPECT_EQ(app.OutType.value(o), s.outType.at(o)) << "output " << o;
        EXPECT_EQ(app.OutUserReso.value(o),
            QStringLiteral("%1x%2p60").arg(s.userResoH.at(o)).arg(s.userResoV.at(o)));
        if (m.mayoutputfreeze) {
            EXPECT_EQ(app.OutFreeze.value(o), s.freeze.at(o) ? u"1"_s : u"0"_s) << "output " << o;
        }
        if (m.mayoutputblank) {
            EXPECT_EQ(app.OutBlackMute.value(o), s.blackMute.at(o) ? u"1"_s : u"0"_s) << "output " << o;
        }
        if (m.mayaudiomute) {
            EXPECT_EQ(app.OutAudioMute.value(o), s.audioMute.at(o) ? u"1"_s : u"0"_s) << "output " << o;
        }
        const SimWallCell &c = s.wall.at(o);
        // A placed output reads "wall,row,col" and its bezels "left,right,top,bottom"; an unplaced
        // one has an empty place and its bezels are not checked.
        EXPECT_EQ(app.WallPlace.value(o),
            c.placed ? QStringLiteral("%1,%2,%3").arg(c.wall).arg(c.row).arg(c.col) : QString())
            << "output " << o;
        if (c.placed) {
            EXPECT_EQ(app.WallBezel.value(o),
                QStringLiteral("%1,%2,%3,%4").arg(c.left).arg(c.right).arg(c.top).arg(c.bottom));
        }
    }
    for (int g = 1; g + 3 <= V && g <= s.outputs; g += 4) {
        const SimMultiviewer &mv = s.mv.at(g);
        for (int w = 1; w <= 4; ++w) {
            const SimMvWindow &win = mv.windows[w];
            // Window w of the group starting at g is stored at slot g-1+w; for example, group 5,
            // window 3 is slot 7. The group-wide enable and audio source are repeated on all four
            // slots.
            const int at = g - 1 + w;
            EXPECT_EQ(app.MvEnable.value(at), onText(mv.enabled)) << "group " << g;
            EXPECT_EQ(app.MvAudioSrc.value(at), mv.audioSource) << "group " << g;
            EXPECT_EQ(app.MvShowWin.value(at), onText(win.show)) << "group " << g << " window " << w;
            EXPECT_EQ(app.MvLayerWin.value(at), QString::number(win.layer))
                << "group " << g << " window " << w;
            EXPECT_EQ(app.MvViewWin.value(at),
                QStringLiteral("%1,%2,%3,%4")
                    .arg(win.view[0])
                    .arg(win.view[1])
                    .arg(win.view[2])
                    .arg(win.view[3]));
            EXPECT_EQ(app.MvCropWin.value(at),
                QStringLiteral("%1,%2,%3,%4")
                    .arg(win.crop[0])
                    .arg(win.crop[1])
                    .arg(win.crop[2])
                    .arg(win.crop[3]));
        }
    }
    // The wall table the parser rebuilt from the placements.
    for (int wallNumber = 1; wallNumber <= 4; ++wallNumber) {
        QStringList cells;
        int rows = 0, cols = 0;
        for (int o = 1; o <= s.outputs; ++o) {
            const SimWallCell &c = s.wall.at(o);
            if (!c.placed || c.wall != wallNumber)
                continue;
            rows = c.rows;
            cols = c.cols;
            // Cells are numbered row by row. Gaps are padded with "0", so outputs 3 and 4 at row 1
            // give "3,4", and a lone output 7 at row 2, column 1 of a 2 x 2 wall gives "0,0,7".
            const int k = (c.row - 1) * c.cols + c.col;
            while (cells.size() < k)
                cells << u"0"_s;
            cells[k - 1] = QString::number(o);
        }
        const auto found = std::find_if(
            app.Walls.begin(), app.Walls.end(), [&](const VideoWall &w) { return w.id == wallNumber; });
        // A wall with no placed output must not appear in the parsed table at all.
        if (cells.isEmpty()) {
            EXPECT_EQ(found, app.Walls.end()) << "wall " << wallNumber;
            continue;
        }
        // Fatal, because the lines that follow dereference found.
        ASSERT_NE(found, app.Walls.end()) << "wall " << wallNumber;
        EXPECT_EQ(found->rows, rows);
        EXPECT_EQ(found->cols, cols);
        EXPECT_EQ(found->outputs, cells.join(u','));
    }
    for (int n = 1; n <= sim.relayCount(); ++n)
        EXPECT_EQ(app.Relay.value(n) != 0, s.relay.at(n)) << "relay " << n;
    EXPECT_EQ(app.MvInputOn != 0, s.mvInput);
    EXPECT_EQ(app.PanelLockOn != 0, s.panelLock);
    EXPECT_EQ(app.IrOn != 0, s.ir);
    EXPECT_EQ(app.AutoReportOn != 0, s.autoReport);
    EXPECT_EQ(app.BindOn != 0, s.bind);
    // Element 0 of the application's list is left out of the comparison.
    EXPECT_EQ(app.BindPorts.mid(1), s.bindPorts);
    EXPECT_EQ(app.BackupOn != 0, s.backup);
    EXPECT_EQ(app.BackupPort, s.backupPort);
    // Element 2 of the simulator's setting is rows and element 1 is columns. The grid is compared
    // only when both are at least 1 and it fits in the outputs.
    const int wallRows = s.wallInterface[2], wallCols = s.wallInterface[1];
    if (wallRows * wallCols <= s.outputs && wallRows >= 1 && wallCols >= 1) {
        EXPECT_EQ(app.WallInterface, (DeviceState::Grid { wallRows, wallCols }));
    }
    EXPECT_EQ(app.ReplyDevName, s.deviceName);
    EXPECT_EQ(app.ReplyFactoryDevName, s.factoryName);
    EXPECT_EQ(app.ReplyVersion, s.version);
    EXPECT_EQ(app.ReplySerial, s.serial);
}

struct CrossCase
{
    // Also the gtest parameter name in INSTANTIATE_TEST_SUITE_P, so it may hold only letters,
    // digits and underscores there.
    const char *name;
    DeviceModel model;
    SimParserClient::Link link;
    SimFaultOptions faults = {};
    int attempts = 1; // requests are repeated when replies may be lost
    int waitCount = 30; // SendAndWait's count of 100 ms waits
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const CrossCase &c, std::ostream *os)
{
    *os << c.name;
}

// Starts a simulator with only the case's link enabled and connects a parser client over it. It
// then runs the change script, makes front-panel changes, runs the read script and compares
// states. A fatal assertion returns from runCross only, so the calling loop goes on to its next
// case.
void runCross(const CrossCase &c, SimParserClient *clientOut = nullptr)
{
    SimOptions options;
    // Port 0 lets the system choose a free port, so parallel runs do not clash.
    options.tcp
        = SimEndpoint { c.link == SimParserClient::Link::Tcp, QHostAddress(QHostAddress::LocalHost), 0 };
    // The application binds the gateway's port on every address: the simulator sits on
    // another loopback address so that replies reach the application.
    options.udp = SimEndpoint { c.link == SimParserClient::Link::Udp, QHostAddress(u"127.0.0.2"_s), 0 };
    options.pty = c.link == SimParserClient::Link::Pty;
    // The configuration UDP socket and stdin commands stay off so that only the scripted link
    // drives the simulator.
    options.configUdp.enabled = false;
    options.readStdin = false;
    options.faults = c.faults;
    SimApp sim(c.model, options);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    SimParserClient client(c.model);
    client.open(c.link, sim);

    // Each change is retried up to attempts times. A failure prints the link and the last 2000
    // characters received.
    for (const Request &r : changeScript(c.model))
        ASSERT_TRUE(client.requestWithRetries(r.command, r.slot, c.attempts, c.waitCount))
            << c.name << ": " << r.command.toStdString() << "\nlink: " << client.linkText().toStdString()
            << "\n"
            << client.received.right(2000).toStdString();

    // Front-panel changes arrive on their own.
    const int I = c.model.inputs, O = c.model.outputs;
    // The last input loses its signal, the last output's display goes off, and the last input is
    // routed to output 1.
    sim.panel(QStringLiteral("signal %1 off").arg(I));
    sim.panel(QStringLiteral("display %1 off").arg(O));
    sim.panel(QStringLiteral("route %1 1").arg(I));
    // No request is sent here: the client state can only change through reports the simulator
    // sends on its own, so this polls until all three appear.
    ASSERT_TRUE(SimParserClient::waitFor([&] {
        return client.state.InState.value(I) == 0 && client.state.OutState.value(O) == 0
            && client.state.Route.value(1) == I;
    })) << c.name;

    for (const Request &r : readScript(c.model))
        ASSERT_TRUE(client.requestWithRetries(r.command, r.slot, c.attempts, c.waitCount))
            << c.name << ": " << r.command.toStdString();
    expectSameState(sim.device(), client.state);
    // Hands the received text to the caller so a fault test can check that its fault actually
    // occurred.
    if (clientOut)
        clientOut->received = client.received;
}

TEST(SimCross, ParsedStateEqualsSimulatorStateOverEveryLink)
{
    // Covers UDP, TCP and a pseudo-terminal, with 9, 16 and 4 outputs so that the 12-slot,
    // four-group and single-group paths of the scripts run.
    const CrossCase cases[] = {
        { "9 outputs, udp", simTestModel(9, 9, 0), SimParserClient::Link::Udp },
        { "16 outputs, tcp", simTestModel(8, 16, 1), SimParserClient::Link::Tcp },
        { "9 outputs, udp", simTestModel(9, 9, 0), SimParserClient::Link::Udp },
        { "4 outputs, pty", simTestModel(4, 4, 2), SimParserClient::Link::Pty },
    };
    for (const CrossCase &c : cases) {
        SCOPED_TRACE(c.name);
        runCross(c);
    }
}

// Every fault mode of the simulator: the parser survives it and, with the
// application's way of asking again, still ends with the device's state.
SimFaultOptions faults(const std::function<void(SimFaultOptions &)> &change)
{
    // Every fault case starts from seed 11 unless change sets another.
    SimFaultOptions f;
    f.seed = 11;
    change(f);
    return f;
}

// Lossy cases get more attempts with shorter waits: up to 20 tries of 3 waits when replies are
// dropped, and 3 tries of 10 waits when the connection closes every 25 commands.
const CrossCase kFaultCases[] = {
    { "latency_and_jitter", simTestModel(4, 8, 1), SimParserClient::Link::Tcp, faults([](SimFaultOptions &f) {
         f.latencyMs = 2;
         f.jitterMs = 6;
     }) },
    { "garbage", simTestModel(4, 8, 1), SimParserClient::Link::Tcp,
        faults([](SimFaultOptions &f) { f.garbageRate = 0.5; }) },
    { "binary_blocks", simTestModel(4, 8, 1), SimParserClient::Link::Tcp,
        faults([](SimFaultOptions &f) { f.binaryRate = 0.5; }) },
    { "split_replies", simTestModel(4, 8, 1), SimParserClient::Link::Tcp,
        faults([](SimFaultOptions &f) { f.splitRate = 0.7; }) },
    { "echo", simTestModel(4, 8, 1), SimParserClient::Link::Udp,
        faults([](SimFaultOptions &f) { f.echo = true; }) },
    { "throttled_serial_line", simTestModel(4, 8, 1), SimParserClient::Link::Pty,
        faults([](SimFaultOptions &f) { f.baud = 115200; }) },
    { "dropped_replies", simTestModel(4, 8, 1), SimParserClient::Link::Tcp,
        faults([](SimFaultOptions &f) { f.dropRate = 0.1; }), 20, 3 },
    { "connection_closed_every_25_commands", simTestModel(4, 8, 1), SimParserClient::Link::Tcp,
        faults([](SimFaultOptions &f) { f.closeAfter = 25; }), 3, 10 },
    { "everything_at_once", simTestModel(4, 8, 1), SimParserClient::Link::Tcp, faults([](SimFaultOptions &f) {
         f.garbageRate = 0.3;
         f.binaryRate = 0.3;
         f.splitRate = 0.3;
         f.echo = true;
         f.jitterMs = 3;
         f.dropRate = 0.05;
     }),
        20, 3 },
};

class SimCrossFaults : public ::testing::TestWithParam<CrossCase>
{
};

} // namespace

TEST_P(SimCrossFaults, ParserSurvivesAndEndsWithTheDeviceState)
{
    const CrossCase &c = GetParam();
    SimParserClient seen(c.model);
    runCross(c, &seen);
    // The received text must show the fault took effect, so a case cannot pass with the fault
    // inactive.
    if (c.faults.binaryRate > 0) {
        EXPECT_TRUE(seen.received.contains(u"{{"_s));
    }
    if (c.faults.echo) {
        EXPECT_TRUE(seen.received.contains(u"GET SYS SIZE!\r"_s));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SimCrossFaults, ::testing::ValuesIn(kFaultCases),
    [](const ::testing::TestParamInfo<CrossCase> &info) { return std::string(info.param.name); });

// Every model of the shipped catalogue, the links taken in turn.
TEST(SimCross, EveryShippedModel)
{
    const QString catalogue = shippedDataPath(u"Quillon_Kestrelix_Devices.ini"_s);
    QString error;
    const QStringList names = SimModelNames(catalogue, &error);
    ASSERT_FALSE(names.isEmpty()) << error.toStdString();
    // Models take the links in turn by position: model 0 uses TCP, 1 UDP, 2 the pseudo-terminal, 3
    // TCP again.
    const SimParserClient::Link links[]
        = { SimParserClient::Link::Tcp, SimParserClient::Link::Udp, SimParserClient::Link::Pty };
    for (int i = 0; i < names.size(); ++i) {
        DeviceModel model;
        ASSERT_TRUE(LoadSimModel(catalogue, names.at(i), &model, &error)) << error.toStdString();
        // Kept in a local so the pointer CrossCase holds stays valid for the whole runCross call.
        const std::string name = names.at(i).toStdString();
        SCOPED_TRACE(name);
        runCross(CrossCase { name.c_str(), model, links[i % 3] });
    }
}

TEST(SimCross, WrongFactoryNameIsWhatTheApplicationSees)
{
    SimOptions options;
    options.tcp.port = 0;
    options.configUdp.enabled = false;
    options.readStdin = false;
    // The simulator reports a factory name of its own instead of the model's.
    options.device.factoryName = u"OTHER-BOX"_s;
    const DeviceModel model = simTestModel();
    SimApp sim(model, options);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    SimParserClient client(model);
    client.open(SimParserClient::Link::Tcp, sim);
    ASSERT_TRUE(client.request(u"GET SYS FACTORYDEVNAME"_s, &DeviceState::ReplyFactoryDevName));
    EXPECT_EQ(client.state.ReplyFactoryDevName, u"OTHER-BOX"_s);
    // The reported name must not appear among the comma-separated fields of the model's signature
    // after the first.
    EXPECT_FALSE(model.signature.split(u',').mid(1).contains(client.state.ReplyFactoryDevName));
}
