#pragma once

#include "platform/SerialPortList.h"

namespace qk::test {

// A serial port list whose "system" ports the test sets.
class FakeSerialPortList : public SerialPortList
{
public:
    QList<SystemSerialPort> found;

protected:
    QList<SystemSerialPort> systemPorts() const override { return found; }
};

} // namespace qk::test
