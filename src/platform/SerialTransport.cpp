/*
 * Wraps one QSerialPort. open() configures the port as 8N1 with no flow control at the given
 * speed. write() pushes the bytes out, and readyRead forwards everything received. errorOccurred
 * turns a read or resource error into at most one failed signal per open. m_error keeps the last
 * failure text for errorText().
 */
#include "platform/SerialTransport.h"

using namespace Qt::StringLiterals;

namespace qk {

SerialTransport::SerialTransport(QObject *parent)
    : Transport(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialTransport::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialTransport::onError);
}

SerialTransport::~SerialTransport()
{
    close();
}

bool SerialTransport::open(const TransportTarget &target)
{
    // Closing first and resetting the error text and the once-only flag lets a reopened line
    // report a new failure.
    close();
    m_error.clear();
    m_failureReported = false;
    if (target.address.isEmpty()) {
        m_error = u"No such serial port"_s;
        return false;
    }
    if (target.baud <= 0) {
        m_error = u"Invalid speed %1"_s.arg(target.baud);
        return false;
    }
    m_port.setPortName(target.address);
    m_port.setBaudRate(target.baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_error = m_port.errorString();
        return false;
    }
    return true;
}

void SerialTransport::close()
{
    if (m_port.isOpen())
        m_port.close();
    // Clears the port's error so a stale code does not carry over into the next open or write.
    m_port.clearError();
}

bool SerialTransport::write(const QByteArray &bytes)
{
    if (!m_port.isOpen()) {
        m_error = u"Port is not open"_s;
        return false;
    }
    // Clearing first means the error read after the write belongs to this write only. Flushing
    // happens only when every byte was accepted.
    m_port.clearError();
    const qint64 written = m_port.write(bytes);
    if (written == bytes.size())
        m_port.flush();
    const QSerialPort::SerialPortError error = m_port.error();
    // Modem-line requests are not available on every line (pseudo-terminals): not a failure.
    if (written != bytes.size()
        || (error != QSerialPort::NoError && error != QSerialPort::UnsupportedOperationError)) {
        m_error = m_port.errorString();
        return false;
    }
    return true;
}

bool SerialTransport::isConnected() const
{
    return m_port.isOpen();
}

QString SerialTransport::errorText() const
{
    return m_error;
}

void SerialTransport::onReadyRead()
{
    const QByteArray bytes = m_port.readAll();
    if (!bytes.isEmpty())
        emit bytesReceived(bytes);
}

void SerialTransport::onError(QSerialPort::SerialPortError error)
{
    // A line that hung up reports read errors over and over until it is closed: tell once.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    // Errors raised while the port is closed, or after the failure was already told, are dropped.
    if (!m_port.isOpen() || m_failureReported)
        return;
    m_failureReported = true;
    m_error = m_port.errorString();
    emit failed(m_error);
}

} // namespace qk
