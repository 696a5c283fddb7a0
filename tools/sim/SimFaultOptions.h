#pragma once

#include <QtGlobal>

namespace qk {

// Faults the simulated device can show on its links, all off by default.
// Every random choice comes from a generator seeded with `seed`, so a run
// with the same seed and the same traffic behaves the same way.
struct SimFaultOptions
{
    quint32 seed = 1;
    int latencyMs = 0; // delay before each reply
    int jitterMs = 0; // plus a random 0..jitter ms
    double dropRate = 0; // share of replies never sent
    double garbageRate = 0; // share of replies preceded by a line of noise
    double binaryRate = 0; // share of replies preceded by a {{...}} binary block
    double splitRate = 0; // share of replies written in several pieces
    bool echo = false; // each command is echoed before its replies
    int closeAfter = 0; // TCP: close the connection after this many commands (0 = never)
    int baud = 0; // throttle output to this serial speed, 10 bits a byte (0 = off)

    bool delays() const { return latencyMs > 0 || jitterMs > 0 || splitRate > 0 || baud > 0; }
};

} // namespace qk
