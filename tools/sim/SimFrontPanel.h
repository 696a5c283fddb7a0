#pragma once

#include <QString>
#include <QStringList>

namespace qk {

class SimDevice;

// What a person at the device does, typed as lines on standard input or the
// control socket: route, pull or plug a source or a display, recall or store
// a preset, switch a relay. Each action yields the replies the device sends
// on its own.
class SimFrontPanel
{
public:
    struct Result
    {
        QStringList unsolicited; // replies to send to every client
        QString message; // answer to the operator
        bool quit = false;
    };

    explicit SimFrontPanel(SimDevice &device);
    Result execute(const QString &line);

    static QString helpText();

private:
    QString stateText() const;

    SimDevice &m_device;
};

} // namespace qk
