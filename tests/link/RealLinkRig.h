#pragma once

#include "LinkRig.h"

#include "platform/QtTransportFactory.h"
#include "platform/QtWaitService.h"
#include "platform/SerialPortList.h"
#include "support/EventWait.h"
#include "support/TestFiles.h"

namespace qk::test {

// A link on the real transports and the real event loop, logging into a temporary folder.
struct RealLinkRig
{
    RealLinkRig()
    {
        link.setReplySink(&sink);
        link.parameters().ExchangeLogPath = home.file(QStringLiteral("exchange.log"));
    }

    QString received() const { return sink.texts.join(QString()); }
    QString log() const { return QString::fromUtf8(readBytes(home.file(QStringLiteral("exchange.log")))); }

    TempHome home;
    QtTransportFactory factory;
    QtWaitService wait;
    SerialPortList ports;
    Messages messages;
    RecordingSink sink;
    DeviceState state;
    Link link { factory, wait, ports, messages };
    CommandSender sender { link, wait };
};

} // namespace qk::test
