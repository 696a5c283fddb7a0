#pragma once

#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"

#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "link/ReplySink.h"

#include <QStringList>

namespace qk::test {

struct RecordingSink : ReplySink
{
    void ParseReplies(const QString &text) override { texts.append(text); }
    QStringList texts;
};

// A link on fake transports and a fake clock, with serial port 1 mapped to a fake path.
struct LinkRig
{
    LinkRig()
    {
        ports.setExplicitPaths({ { 1, QStringLiteral("/dev/fake1") } });
        link.setReplySink(&sink);
        useSerial();
    }

    void useSerial()
    {
        link.parameters().LinkKind = QStringLiteral("com");
        link.parameters().ComPort = 1;
        link.parameters().ComBaud = QStringLiteral("9600");
    }

    // Everything written on the serial fake, as text.
    QStringList written()
    {
        QStringList texts;
        for (const QByteArray &bytes : std::as_const(factory.serial().writes))
            texts.append(QString::fromLatin1(bytes));
        return texts;
    }

    FakeTransportFactory factory;
    FakeWaitService wait;
    FakeSerialPortList ports;
    Messages messages;
    RecordingSink sink;
    DeviceState state;
    Link link { factory, wait, ports, messages };
    CommandSender sender { link, wait };
};

} // namespace qk::test
