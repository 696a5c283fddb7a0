#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace qk {

// A serial port as the lists show it: its number 1..63, its device path and a description.
struct SerialPortEntry
{
    int number = 0;
    QString path;
    QString description;

    bool operator==(const SerialPortEntry &) const = default;
};

// A serial port the system reports.
struct SystemSerialPort
{
    QString path;
    QString description;
};

// The program names serial ports by number (1..63). Numbers given explicitly (the settings'
// "ComPortPath=" lines) come first; the ports the system reports take the numbers left over,
// from 1 up, in a stable order: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, then the others, each
// group in natural order (ttyS2 before ttyS10).
class SerialPortList
{
public:
    static constexpr int kMaxNumber = 63;

    virtual ~SerialPortList();

    void setExplicitPaths(const QMap<int, QString> &paths);
    QMap<int, QString> explicitPaths() const { return m_explicit; }

    // Every numbered port in ascending order of number; the system is asked afresh each time.
    QList<SerialPortEntry> ports() const;
    // Device path of port number; empty when no port has that number.
    QString pathFor(int number) const;

    static QList<SerialPortEntry> arrange(
        const QMap<int, QString> &explicitPaths, QList<SystemSerialPort> found);
    // Natural order of paths: runs of digits compare by value.
    static bool pathLess(const QString &a, const QString &b);

protected:
    // The ports the system reports (QSerialPortInfo), in any order.
    virtual QList<SystemSerialPort> systemPorts() const;

private:
    QMap<int, QString> m_explicit;
};

} // namespace qk
