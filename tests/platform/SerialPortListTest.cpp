/*
 * Checks how SerialPortList numbers serial ports. arrange orders found ports by family (ttyS,
 * ttyUSB, ttyACM, rfcomm), then by numeric suffix, and numbers them from 1. Each label is the
 * short name plus any description in parentheses. Explicit paths keep their own numbers and push
 * system ports to free ones, and numbering stops at kMaxNumber.
 */
#include "support/FakeSerialPortList.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

TEST(SerialPortList, SystemPortsAreNumberedInAStableOrder)
{
    const QList<SystemSerialPort> found = {
        { u"/dev/ttyACM0"_s, u"Modem"_s },
        { u"/dev/ttyUSB10"_s, {} },
        { u"/dev/ttyS10"_s, {} },
        { u"/dev/rfcomm0"_s, {} },
        { u"/dev/ttyUSB2"_s, u"FT232R"_s },
        { u"/dev/ttyS2"_s, {} },
    };
    // Suffixes compare as numbers, so ttyS2 comes before ttyS10.
    const QList<SerialPortEntry> expected = {
        { 1, u"/dev/ttyS2"_s, u"ttyS2"_s },
        { 2, u"/dev/ttyS10"_s, u"ttyS10"_s },
        { 3, u"/dev/ttyUSB2"_s, u"ttyUSB2 (FT232R)"_s },
        { 4, u"/dev/ttyUSB10"_s, u"ttyUSB10"_s },
        { 5, u"/dev/ttyACM0"_s, u"ttyACM0 (Modem)"_s },
        { 6, u"/dev/rfcomm0"_s, u"rfcomm0"_s },
    };
    EXPECT_EQ(SerialPortList::arrange({}, found), expected);
    // The same ports in reverse order get the same numbers.
    QList<SystemSerialPort> reversed(found.rbegin(), found.rend());
    EXPECT_EQ(SerialPortList::arrange({}, reversed), expected);
}

TEST(SerialPortList, ExplicitPathsComeFirstAndNoPortIsLost)
{
    FakeSerialPortList list;
    list.found = { { u"/dev/ttyUSB0"_s, {} }, { u"/dev/ttyUSB1"_s, {} }, { u"/dev/ttyS0"_s, {} } };
    // Number 2 is taken explicitly, and ttyUSB1 has a number of its own.
    list.setExplicitPaths(
        { { 2, u"/dev/pts/7"_s }, { 9, u"/dev/ttyUSB1"_s }, { 0, u"/dev/x"_s }, { 64, u"/dev/y"_s } });
    // Explicit numbers 0 and 64 are dropped. /dev/pts/7 takes 2, and ttyUSB1 keeps 9, both
    // labelled by full path. The remaining system ports fill the free numbers 1 and 3.
    const QList<SerialPortEntry> expected = {
        { 1, u"/dev/ttyS0"_s, u"ttyS0"_s },
        { 2, u"/dev/pts/7"_s, u"/dev/pts/7"_s },
        { 3, u"/dev/ttyUSB0"_s, u"ttyUSB0"_s },
        { 9, u"/dev/ttyUSB1"_s, u"/dev/ttyUSB1"_s },
    };
    EXPECT_EQ(list.ports(), expected);
    EXPECT_EQ(list.pathFor(2), u"/dev/pts/7"_s);
    EXPECT_EQ(list.pathFor(3), u"/dev/ttyUSB0"_s);
    // Numbers with no port, or out of range, give an empty path.
    for (int number : { 0, 4, 64, -1 })
        EXPECT_TRUE(list.pathFor(number).isEmpty()) << number;
}

TEST(SerialPortList, NumbersStopAtSixtyThree)
{
    QList<SystemSerialPort> found;
    for (int k = 0; k < 70; ++k)
        found.append({ u"/dev/ttyS"_s + QString::number(k), {} });
    const QList<SerialPortEntry> entries = SerialPortList::arrange({}, found);
    // Of 70 ports only numbers 1 to 63 are given, so the list ends at ttyS62.
    ASSERT_EQ(entries.size(), SerialPortList::kMaxNumber);
    EXPECT_EQ(entries.last().path, u"/dev/ttyS62"_s);
}
