#include "LinkRig.h"

#include "link/LinkSupervision.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

struct SupervisionRig : LinkRig
{
    SupervisionRig() { link.OpenLink(); }

    // Runs n ticks; returns how many probes were written.
    int tick(int n = 1)
    {
        const qsizetype before = written().size();
        for (int k = 0; k < n; ++k)
            supervision.run(state.ReplyFactoryDevName, pollConnection,
                [](const QString &name) { return name == u"QX-88"_s; });
        return int(written().size() - before);
    }

    bool pollConnection = true;
    LinkSupervision supervision { link, sender };
};

} // namespace

TEST(LinkSupervision, ChecksOnceEveryThirtyTwoTicks)
{
    SupervisionRig rig;
    EXPECT_EQ(rig.tick(), 1); // tick 1
    EXPECT_EQ(rig.tick(31), 0);
    EXPECT_EQ(rig.tick(), 1); // tick 33
    EXPECT_EQ(rig.tick(64), 2);
    EXPECT_EQ(rig.written().last(), u"GET SYS FACTORYDEVNAME!\r"_s);

    // The counter keeps 27 bits.
    rig.supervision.SupervisionTick = LinkSupervision::kCounterMask;
    EXPECT_EQ(rig.tick(), 0);
    EXPECT_EQ(rig.supervision.SupervisionTick, 0);
    EXPECT_EQ(rig.tick(), 1);
}

TEST(LinkSupervision, AWorkingLinkIsLeftAloneWhenPollingIsOff)
{
    SupervisionRig rig;
    rig.pollConnection = false;
    rig.link.parameters().LinkStatus = 0;
    EXPECT_EQ(rig.tick(100), 0);
    EXPECT_EQ(rig.supervision.SupervisionTick, 0);

    // A link that does not work is checked all the same.
    rig.link.parameters().LinkStatus = 2;
    EXPECT_EQ(rig.tick(), 1);
}

TEST(LinkSupervision, FromSelectionToAWorkingLink)
{
    SupervisionRig rig;
    LinkParameters &p = rig.link.parameters();
    rig.link.setExchangeLine(u"GET SYS SIZE"_s);

    // The slot is empty right after a device is selected: error, and a quiet probe.
    EXPECT_EQ(rig.tick(), 1);
    EXPECT_EQ(p.LinkStatus, 3);
    EXPECT_TRUE(p.LinkFaulted);
    EXPECT_TRUE(p.ProbeOutstanding);
    EXPECT_EQ(rig.link.exchangeLine(), u"GET SYS SIZE"_s);

    // The answer (any reply clears the probe mark) makes the next check find the model.
    rig.state.ReplyFactoryDevName = u"QX-88"_s;
    p.ProbeOutstanding = false;
    EXPECT_EQ(rig.tick(32), 0);
    EXPECT_EQ(p.LinkStatus, 0);
    EXPECT_FALSE(p.LinkFaulted);

    // After a read timed out and closed the link, the held name brings it back without a probe.
    rig.link.CloseLink();
    EXPECT_EQ(rig.tick(32), 0);
    EXPECT_EQ(p.LinkStatus, 0);
}

TEST(LinkSupervision, AnUnansweredProbeClosesTheLinkAndProbesAgain)
{
    SupervisionRig rig;
    LinkParameters &p = rig.link.parameters();
    EXPECT_EQ(rig.tick(), 1);
    EXPECT_EQ(rig.tick(32), 1);
    // Closed, so "connecting" rather than "no link"; the probe reopened the link.
    EXPECT_EQ(p.LinkStatus, 2);
    EXPECT_TRUE(p.LinkFaulted);
    EXPECT_TRUE(p.LinkOpen);
    EXPECT_EQ(rig.factory.serial().opens.size(), 2);
}

TEST(LinkSupervision, AnotherModelIsAnError)
{
    SupervisionRig rig;
    rig.state.ReplyFactoryDevName = u"ZZ-1"_s;
    EXPECT_EQ(rig.tick(), 1);
    EXPECT_EQ(rig.link.parameters().LinkStatus, 3);
    EXPECT_TRUE(rig.state.ReplyFactoryDevName.isEmpty());
}
