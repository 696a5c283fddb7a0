#pragma once

#include "platform/Transport.h"

#include <QSerialPort>

namespace qk {

// A serial line: the given speed, 8 data bits, no parity, 1 stop bit, no flow control.
// Every received byte is reported as soon as it arrives.
class SerialTransport : public Transport
{
    Q_OBJECT

public:
    explicit SerialTransport(QObject *parent = nullptr);
    ~SerialTransport() override;

    bool open(const TransportTarget &target) override;
    void close() override;
    bool write(const QByteArray &bytes) override;
    bool isConnected() const override;
    QString errorText() const override;

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_error;
    bool m_failureReported = false;
};

} // namespace qk
