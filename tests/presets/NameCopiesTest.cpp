/*
 * Checks NameCopies, which loads editable copies of the device, port, wall and multiviewer names
 * from a DeviceRecord and a DeviceState, renders each item as list text, and stores edits back
 * with keep. Each test builds a Rig whose constructor sizes the state and fills the record before
 * it calls load, so load must follow that setup. setName changes only the copies until keep writes
 * them to the record and, for walls read from the device, to the state as well. The last test
 * covers how the internal name is cleaned and the command WriteInternalName sends over a fake
 * link.
 */
#include "presets/NameCopies.h"

#include "config/DeviceRecord.h"
#include "i18n/Language.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceCommands.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "platform/SerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Builds the texts from a default Language, so item labels such as the input and output prefixes
// use the built-in wording the expectations spell out.
Messages builtInMessages()
{
    Messages messages;
    Language language;
    messages.BuildMessages(language);
    return messages;
}

// Maps each item through itemText in list order, so a whole list can be compared at once.
QStringList texts(const NameCopies &names, const QList<NameCopies::Item> &items)
{
    QStringList out;
    for (const NameCopies::Item &item : items)
        out << names.itemText(item);
    return out;
}

// 9 video outputs, 3 extra and 2 audio: N = 14, three multiviewers.
struct Rig
{
    Rig()
    {
        // With 2 inputs and 9 video outputs the state reports 3 extra outputs, so outputCount is 9
        // + 3 + 2 = 14, while the in/out list shows only 2 + 9 + 2 = 13 rows and leaves the extras
        // out.
        state.ResizeDeviceState(2, 9, 2);
        record.Name = u"Пульт"_s;
        // Slot 0 of InName and OutName stays empty because names are 1-based: "Камера" is input 1
        // and "Экран" is output 1.
        record.InName = { QString(), u"Камера"_s };
        record.OutName = { QString(), u"Экран"_s };
        // Wall slot 0 is an empty placeholder; the named wall sits at index 1 with id 1, and
        // wallItems lists it while no walls have been read.
        record.VideoWalls = { VideoWall {}, VideoWall {} };
        record.VideoWalls[1].id = 1;
        record.VideoWalls[1].name = u"Зал"_s;
        names.load(record, state, messages);
    }

    // Members initialize in declaration order, so messages is built before the constructor body
    // passes it to load.
    Messages messages = builtInMessages();
    DeviceState state;
    DeviceRecord record;
    NameCopies names;
};

TEST(NameCopies, ListsInputsOutputsAudioOutputsWallsAndMultiviewers)
{
    Rig rig;
    ASSERT_EQ(rig.state.ExtraOutputCount, 3);
    EXPECT_EQ(rig.names.outputCount(), 14);
    const QStringList inOut = texts(rig.names, rig.names.inOutItems());
    ASSERT_EQ(inOut.size(), 2 + 9 + 2);
    EXPECT_EQ(inOut.at(0), u"Вход 1: Камера"_s);
    EXPECT_EQ(inOut.at(2), u"Выход 1: Экран"_s);
    // mid(11) skips the 2 input rows and the 9 output rows and leaves the two audio rows, which
    // end in ": " because no audio name is stored.
    EXPECT_EQ(inOut.mid(11), (QStringList { u"Аудиовыход 1: "_s, u"Аудиовыход 2: "_s }));
    // Walls come from the record until the state's walls are read.
    EXPECT_EQ(texts(rig.names, rig.names.wallItems()), QStringList { u"1: Зал"_s });
    const QList<NameCopies::Item> &mv = rig.names.mvItems();
    // Five items for each of the three multiviewers: item 0 is the multiviewer's own label, and
    // item 6 is window 1 of multiviewer 2, with code "2,1".
    ASSERT_EQ(mv.size(), 3 * 5);
    EXPECT_EQ(rig.names.itemText(mv.at(0)), u"Мультивьюер 1: "_s);
    EXPECT_EQ(mv.at(6).code, u"2,1"_s);
    EXPECT_EQ(rig.names.itemText(mv.at(6)), u"МВ 2, окно 1: "_s);
}

TEST(NameCopies, KeepingStoresEveryListAndTheWallNames)
{
    Rig rig;
    NameCopies &n = rig.names;
    // After keep this row lands at OutName[13], because audio outputs follow the 9 video and 3
    // extra outputs in the 1-based list (9 + 3 + 1 = 13).
    n.setName(n.inOutItems().at(11), u" Трансляция\n"_s); // the first audio output is output 13
    n.setName(n.mvItems().at(6), u"Лектор"_s); // window 1 of multiviewer 2
    n.setName(n.mvItems().at(5), u"Сцена: 2"_s); // a label with ":" in it changes nothing
    n.setName(n.wallItems().at(0), u"Большой зал"_s);
    n.setName(n.inOutItems().at(0), QString());
    // Whitespace around the device name and around the audio name, including tabs and line breaks,
    // is trimmed when keep stores them.
    n.deviceName = u" Главный\t"_s;
    EXPECT_EQ(n.itemText(n.mvItems().at(5)), u"Мультивьюер 2: Сцена: 2"_s);
    n.keep(rig.record, rig.state);
    EXPECT_EQ(rig.record.Name, u"Главный"_s);
    EXPECT_EQ(rig.record.InName, (QStringList { QString(), QString(), QString() }));
    // Fifteen entries: the unused slot 0 plus all 14 outputs.
    ASSERT_EQ(rig.record.OutName.size(), 15);
    EXPECT_EQ(rig.record.OutName.at(13), u"Трансляция"_s);
    EXPECT_EQ(rig.record.OutName.at(1), u"Экран"_s);
    EXPECT_EQ(rig.record.MVName, (QStringList { QString(), QString(), u"Сцена: 2"_s, QString() }));
    ASSERT_EQ(rig.record.MVWindowName.size(), 15);
    // Multiviewer 1 owns windows 1 to 4, so window 1 of multiviewer 2 is the fifth window overall.
    EXPECT_EQ(rig.record.MVWindowName.at(5), u"Лектор"_s);
    // The walls were not read: the record's stored wall keeps the new name.
    EXPECT_EQ(rig.record.VideoWalls.at(1).name, u"Большой зал"_s);
}

TEST(NameCopies, WallsReadFromTheDeviceGetTheirNamesInTheStateAndTheRecord)
{
    Rig rig;
    // A non-zero WallReadCount makes load take the walls from the state instead of the record, so
    // load is called again to rebuild the copies.
    rig.state.WallReadCount = 1;
    rig.state.Walls[2].id = 2;
    rig.state.Walls[2].name = u"Фойе"_s;
    rig.names.load(rig.record, rig.state, rig.messages);
    NameCopies &n = rig.names;
    ASSERT_EQ(n.wallItems().size(), rig.state.VideoWallCount);
    EXPECT_EQ(n.itemText(n.wallItems().at(1)), u"2: Фойе"_s);
    n.setName(n.wallItems().at(0), u"Зал A"_s);
    n.keep(rig.record, rig.state);
    // Wall item 0 maps to wall slot 1, and keep writes its name to both the state and the record.
    // Slot 2 keeps the name that was read.
    EXPECT_EQ(rig.state.Walls.at(1).name, u"Зал A"_s);
    EXPECT_EQ(rig.state.Walls.at(2).name, u"Фойе"_s);
    EXPECT_EQ(rig.record.VideoWalls.at(1).name, u"Зал A"_s);
}

TEST(NameCopies, TheInternalNameIsCleanedAndSent)
{
    // Runs of characters outside the kept set, such as Cyrillic letters, spaces and '#', collapse
    // to one underscore. Latin letters, digits, '-' and '@' stay, and a name made only of such
    // characters gives an empty string.
    EXPECT_EQ(InternalNameToSend(u"Зал #2 север"_s), u"_2_"_s);
    EXPECT_EQ(InternalNameToSend(u"Hall #2 north-A@x"_s), u"Hall_2_north-A@x"_s);
    EXPECT_EQ(InternalNameToSend(u"#!№"_s), QString());

    test::FakeTransportFactory factory;
    test::FakeWaitService wait;
    SerialPortList ports;
    Messages messages;
    DeviceState state;
    // A TCP link over the fake transport factory, so each line the sender writes is recorded in
    // allWrites.
    Link link { factory, wait, ports, messages };
    LinkParameters &p = link.parameters();
    p.LinkKind = u"tcp"_s;
    p.HostAddress = u"127.0.0.1"_s;
    p.HostPort = 23;
    CommandSender sender { link, wait };
    DeviceCommands commands { sender, state };
    DeviceRecord record;
    WriteInternalName(commands, record, u"Hall_2"_s);
    // The command ends in "!\r", and the record's InternalName takes the name that was sent.
    EXPECT_EQ(factory.allWrites(), QStringList { u"SET SYS DEVNAME Hall_2!\r"_s });
    EXPECT_EQ(record.InternalName, u"Hall_2"_s);
}

} // namespace
} // namespace qk
