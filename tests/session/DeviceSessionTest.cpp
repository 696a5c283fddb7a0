#include "session/DeviceSession.h"

#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

VideoWall Wall(int id, const QString &name, const QString &outputs)
{
    VideoWall w;
    w.id = id;
    w.name = name;
    w.rows = 1;
    w.cols = 2;
    w.outputs = outputs;
    return w;
}

// A session on fake transports, with two known devices of one model, each with a stored wall.
struct SessionRig
{
    SessionRig()
    {
        for (const auto &[key, value] :
            { std::pair { u"model"_s, u"QK-HM88M"_s }, { u"inputs"_s, u"8"_s }, { u"outputs"_s, u"8"_s } })
            ApplyCatalogueLine(session.catalogue, key, value);
        addDevice(u"00:1A:2B:3C:4D:5E"_s, Wall(1, u"Зал"_s, u"1,2"_s));
        addDevice(u"00:1A:2B:3C:4D:5F"_s, Wall(2, u"Сцена"_s, u"3,4"_s));
    }

    void addDevice(const QString &mac, const VideoWall &wall)
    {
        DeviceRecord d;
        d.Typ = 1;
        d.MAC = mac;
        d.LastCONN = u"tcp 127.0.0.1 4001"_s;
        d.VideoWalls = { VideoWall {}, wall };
        session.registry.KnownDevices.append(d);
    }

    QString fileOf(const QString &key) const
    {
        return QString::fromUtf8(test::readBytes(DeviceFilePath(session.settingsPath, key)));
    }

    test::TempHome home;
    test::FakeTransportFactory transports;
    test::FakeWaitService wait;
    test::FakeSerialPortList ports;
    DeviceSession session { LinkServices { transports, wait, ports }, home.path(),
        home.file(u"Quillon_Kestrelix.ini"_s), 1 };
};

// Choosing a device from the history selects it and saves it at once: its file must keep its
// own walls, not take those of the device selected before.
TEST(DeviceSession, ASaveStoresTheWallsOnlyOfADeviceWhoseWallsWereRead)
{
    SessionRig rig;
    DeviceSession &s = rig.session;
    const QString a = u"00:1A:2B:3C:4D:5E"_s;
    const QString b = u"00:1A:2B:3C:4D:5F"_s;

    s.selectDevice(1);
    // A full read of the first device finds its wall moved to outputs 5 and 6.
    s.state.Walls[1] = Wall(1, u"Зал"_s, u"5,6"_s);
    s.state.WallReadCount = 1;
    ASSERT_TRUE(s.saveSelectedDevice());
    EXPECT_TRUE(rig.fileOf(a).contains(u"VideoWall_outputs=5,6"_s));

    s.selectDevice(2);
    EXPECT_EQ(s.state.Walls[1].id, -1);
    ASSERT_TRUE(s.saveSelectedDevice());
    const QString second = rig.fileOf(b);
    EXPECT_TRUE(second.contains(u"VideoWall=2\r\nVideoWall_name=Сцена\r\n"_s)) << second.toStdString();
    EXPECT_FALSE(second.contains(u"Зал"_s));
    EXPECT_EQ(s.registry.KnownDevices.at(2).VideoWalls.value(1).name, u"Сцена"_s);

    // Once its walls are read, they replace the stored ones.
    s.state.Walls[1] = Wall(2, u"Сцена"_s, u"7,8"_s);
    s.state.WallReadCount = 1;
    ASSERT_TRUE(s.saveSelectedDevice());
    EXPECT_TRUE(rig.fileOf(b).contains(u"VideoWall_outputs=7,8"_s));
}

} // namespace
} // namespace qk
