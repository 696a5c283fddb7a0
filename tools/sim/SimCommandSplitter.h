#pragma once

#include <QByteArray>
#include <QStringList>

namespace qk {

// Cuts the byte stream a device receives into commands. A command ends at
// "!"; a carriage return or line feed also ends one, so a person typing at a
// terminal is understood. Empty commands are skipped. Bytes are read as
// Latin-1; a partial command waits for more bytes (at most 4096 are kept).
class SimCommandSplitter
{
public:
    // Each complete command with its terminator, in the order received.
    struct Command
    {
        QString text;
        QByteArray raw; // the bytes as received, terminator included
    };
    QList<Command> feed(const QByteArray &bytes);

private:
    QByteArray m_buffer;
};

} // namespace qk
