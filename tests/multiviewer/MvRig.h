#pragma once

#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"

#include "config/DeviceModel.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "platform/SerialPortList.h"

#include <QStringList>

#include <functional>

namespace qk::test {

// A multiviewer's commands on a fake TCP link: every command written is collected, and the
// test's device answers by filling the reply slots.
struct MvRig
{
    explicit MvRig(int outputs = 8)
    {
        state.ResizeDeviceState(8, outputs, 0);
        LinkParameters &p = link.parameters();
        p.LinkKind = QStringLiteral("tcp");
        p.HostAddress = QStringLiteral("127.0.0.1");
        p.HostPort = 23;
        wait.setOnPump([this] { pump(); });
    }

    // The commands written since the last call, without their "!\r".
    QStringList take()
    {
        QStringList sent;
        const QByteArrayList &writes = factory.tcp().writes;
        for (; seen < writes.size(); ++seen) {
            QString command = QString::fromLatin1(writes.at(seen));
            command.chop(2);
            sent.append(command);
        }
        written += sent;
        return sent;
    }

    void pump()
    {
        for (const QString &command : take()) {
            if (answer)
                answer(command);
        }
        if (onPump)
            onPump();
    }

    FakeTransportFactory factory;
    FakeWaitService wait;
    SerialPortList ports;
    Messages messages;
    DeviceState state;
    DeviceModel model;
    Link link { factory, wait, ports, messages };
    CommandSender sender { link, wait };
    qsizetype seen = 0;
    QStringList written;
    std::function<void(const QString &)> answer;
    std::function<void()> onPump;
};

} // namespace qk::test
