// quillon-cli discover and ip against quillon-sim's network module, both as processes, on
// loopback only: the target is always the simulator's own address.

#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

QString program(const QString &name)
{
    // Path of a built program in the runtime folder the build defines.
    return QDir(QStringLiteral(KESTRELIX_RUNTIME_DIR)).filePath(name);
}

// A simulator whose network module answers on 127.0.0.2 at an ephemeral port.
class ModuleSim
{
public:
    ~ModuleSim()
    {
        // Killed without checking its state, so no simulator outlives its test.
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool start(const QStringList &extra = {})
    {
        m_process.start(program(u"quillon-sim"_s),
            QStringList { u"--model"_s, u"QK-HM44S"_s, u"--tcp"_s, u"127.0.0.2:0"_s, u"--config-udp"_s,
                u"127.0.0.2:0"_s, u"--restart-ms"_s, u"300"_s }
                + extra);
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        static const QRegularExpression line(u"^(config-udp|tcp) 127\\.0\\.0\\.2:(\\d+)$"_s);
        // Stops as soon as the config-udp port is known; tcpPort holds whatever tcp line was read
        // by then.
        while (clock.elapsed() < 10000 && port == 0) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(200))
                continue;
            while (m_process.canReadLine()) {
                const auto m = line.match(QString::fromUtf8(m_process.readLine()).trimmed());
                if (m.hasMatch())
                    (m.captured(1) == u"tcp"_s ? tcpPort : port) = m.captured(2).toInt();
            }
        }
        return port != 0;
    }

    // The configuration module's UDP address, which --target takes; the TCP port is kept apart in
    // tcpPort.
    QString target() const { return u"127.0.0.2:%1"_s.arg(port); }

    int port = 0;
    int tcpPort = 0;

private:
    QProcess m_process;
};

struct Result
{
    int code = -1;
    QString out;
    QString err;
};

struct DiscoveryCli : ::testing::Test
{
    QTemporaryDir dir;
    ModuleSim sim;

    // Runs before each test: the settings file is written first and then one simulator starts, so
    // each test has fresh settings and a module of its own.
    void SetUp() override
    {
        QFile file(dir.filePath(u"Quillon_Kestrelix.ini"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PollConnection=1\r\n");
        file.close();
        ASSERT_TRUE(sim.start());
    }

    // Unlike ClientHome::run, the environment is inherited unchanged. On a failed start or after
    // 60 s the process is killed, and the result keeps code -1 with empty output and error.
    Result run(QStringList args) const
    {
        args << u"--settings"_s << dir.filePath(u"Quillon_Kestrelix.ini"_s);
        QProcess cli;
        cli.start(program(u"quillon-cli"_s), args);
        Result r;
        if (!cli.waitForStarted(10000) || !cli.waitForFinished(60000)) {
            cli.kill();
            cli.waitForFinished(5000);
            return r;
        }
        r.code = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        r.out = QString::fromUtf8(cli.readAllStandardOutput());
        r.err = QString::fromUtf8(cli.readAllStandardError());
        return r;
    }

    // Every exchange goes to the simulator on loopback, replies to an ephemeral port; the
    // credentials come from a file, so that no test asks the desktop's secret store.
    QStringList at() const
    {
        return { u"--target"_s, sim.target(), u"--local-port"_s, u"0"_s, u"--credentials-file"_s,
            credentialsFile(u"admin"_s) };
    }

    QString credentialsFile(const QString &password) const
    {
        // The file holds user admin and the given password on two lines, and its name ends with
        // the password; each call rewrites it.
        const QString path = dir.filePath(u"credentials-"_s + password);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("admin\n" + password.toLatin1() + "\n");
        return path;
    }

    QJsonArray discover() const
    {
        const Result r = run(QStringList { u"discover"_s, u"--json"_s } + at());
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
};

TEST_F(DiscoveryCli, DiscoverListsTheModule)
{
    const Result text = run(QStringList { u"discover"_s } + at());
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(u"02:51:4B:00:00:01 HDM-44S"_s)) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(u"QK-HM44S"_s));
    // Text output ends with new for this device, which the JSON form below reports with known
    // false.
    EXPECT_TRUE(text.out.trimmed().endsWith(u"new"_s));

    const QJsonArray list = discover();
    ASSERT_EQ(list.size(), 1);
    const QJsonObject d = list.at(0).toObject();
    EXPECT_EQ(d.value(u"ip"_s).toString(), u"127.0.0.2"_s);
    EXPECT_EQ(d.value(u"version"_s).toString(), u"2.14"_s);
    EXPECT_FALSE(d.value(u"known"_s).toBool());
}

TEST_F(DiscoveryCli, IpSetThenDiscoverShowsTheNewAddress)
{
    // The lower-case MAC here and the upper-case one below both reach the same module.
    const Result get = run(QStringList { u"ip"_s, u"get"_s, u"02:51:4b:00:00:01"_s, u"--json"_s } + at());
    ASSERT_EQ(get.code, 0) << get.err.toStdString();
    const QJsonObject before = QJsonDocument::fromJson(get.out.toUtf8()).object();
    EXPECT_EQ(before.value(u"ip"_s).toString(), u"127.0.0.2"_s);
    EXPECT_FALSE(before.value(u"dhcp"_s).toBool());

    const Result set
        = run(QStringList { u"ip"_s, u"set"_s, u"02:51:4B:00:00:01"_s, u"--address"_s, u"192.168.5.20"_s,
                  u"--mask"_s, u"255.255.255.0"_s, u"--gateway"_s, u"0.0.0.0"_s }
            + at());
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    EXPECT_TRUE(set.out.contains(u"gateway  0.0.0.0"_s)) << set.out.toStdString();

    const QJsonArray list = discover();
    ASSERT_EQ(list.size(), 1);
    // The simulator still answers on loopback but now reports the address just set.
    EXPECT_EQ(list.at(0).toObject().value(u"ip"_s).toString(), u"192.168.5.20"_s);

    const Result dhcp = run(QStringList { u"ip"_s, u"set"_s, u"02:51:4B:00:00:01"_s, u"--dhcp"_s } + at());
    ASSERT_EQ(dhcp.code, 0) << dhcp.err.toStdString();
    EXPECT_TRUE(dhcp.out.contains(u"DHCP"_s));
}

// In these tests exit code 3 marks a failed exchange or bind, and 2 a request the client refuses.
TEST_F(DiscoveryCli, FailuresAreReportedNotSilent)
{
    // Wrong credentials: the module does not answer the read.
    const Result wrong = run({ u"ip"_s, u"get"_s, u"02:51:4B:00:00:01"_s, u"--target"_s, sim.target(),
        u"--local-port"_s, u"0"_s, u"--credentials-file"_s, credentialsFile(u"wrong"_s) });
    EXPECT_EQ(wrong.code, 3);
    // This covers the credentials file path as well as the password, since the path also ends with
    // wrong.
    EXPECT_FALSE(wrong.err.contains(u"wrong"_s)) << "a credential never shows";

    // A MAC no module has, so no reply comes within the client's wait.
    const Result other = run(QStringList { u"ip"_s, u"get"_s, u"02:51:4B:00:00:09"_s } + at());
    EXPECT_EQ(other.code, 3);
    EXPECT_TRUE(other.err.contains(u"no answer"_s));

    // A local port another program holds.
    QUdpSocket holder;
    // Port 0 gets a free port, and the socket keeps it bound while the client is told to use it.
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    const Result busy = run({ u"discover"_s, u"--target"_s, sim.target(), u"--local-port"_s,
        QString::number(holder.localPort()), u"--credentials-file"_s, credentialsFile(u"admin"_s) });
    EXPECT_EQ(busy.code, 3);
    EXPECT_TRUE(busy.err.contains(u"cannot bind"_s)) << busy.err.toStdString();

    const Result refused
        = run(QStringList { u"ip"_s, u"set"_s, u"02:51:4B:00:00:01"_s, u"--address"_s, u"192.168.5.255"_s,
                  u"--mask"_s, u"255.255.255.0"_s, u"--gateway"_s, u"0.0.0.0"_s }
            + at());
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains(u"broadcast"_s));
}

TEST_F(DiscoveryCli, AddKeepsTheDeviceAsKnown)
{
    QFile file(dir.filePath(u"Quillon_Kestrelix.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // add gets no --target: it reads the module's port from DiscoveryPort, here the simulator's
    // config-udp port, and DiscoveryLocalPort=0 mirrors --local-port 0.
    file.write("DiscoveryPort=" + QByteArray::number(sim.port) + "\r\nDiscoveryLocalPort=0\r\n");
    file.close();

    // The address given is the TCP one, and the printed line joins the MAC, the model and that
    // connection.
    const Result r = run({ u"add"_s, u"127.0.0.2:%1"_s.arg(sim.tcpPort) });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), u"02:51:4B:00:00:01 QK-HM44S tcp 127.0.0.2 %1"_s.arg(sim.tcpPort));
    const Result devices = run({ u"devices"_s });
    EXPECT_TRUE(devices.out.contains(u"02:51:4B:00:00:01"_s)) << devices.out.toStdString();
    // After add, the device list shows the MAC and discover marks the module as known.
    const QJsonArray list = discover();
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list.at(0).toObject().value(u"known"_s).toBool());

    // An address with no simulator behind it makes add fail with 3.
    EXPECT_EQ(run({ u"add"_s, u"127.0.0.3:1"_s, u"--local-port"_s, u"0"_s }).code, 3);
}

TEST_F(DiscoveryCli, SerialProbeFindsTheDeviceOnItsMappedPort)
{
    ModuleSim serialSim;
    const QString link = dir.filePath(u"ttyQK"_s);
    ASSERT_TRUE(serialSim.start({ u"--pty-link"_s, link }));
    QFile file(dir.filePath(u"Quillon_Kestrelix.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // ComPortPath maps COM port 3 to the link path, so probing port 3 opens the second simulator's
    // pseudo-terminal.
    file.write("ComPort=3\r\nComPortPath=3," + link.toUtf8() + "\r\n");
    file.close();

    // The LAN pass asks the first simulator, the serial probe finds the second one.
    const Result r = run(QStringList { u"discover"_s, u"--serial"_s, u"--json"_s } + at());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(r.out.toUtf8()).array();
    // The LAN entry comes first and the serial one second; for port 3 the serial entry's mac field
    // reads 003 and its connection begins with com 3.
    ASSERT_EQ(list.size(), 2) << r.out.toStdString();
    const QJsonObject serial = list.at(1).toObject();
    EXPECT_EQ(serial.value(u"mac"_s).toString(), u"003"_s);
    EXPECT_EQ(serial.value(u"model"_s).toString(), u"QK-HM44S"_s);
    EXPECT_EQ(serial.value(u"version"_s).toString(), u"2.14"_s);
    EXPECT_TRUE(serial.value(u"connection"_s).toString().startsWith(u"com 3 "_s));
}

} // namespace
} // namespace qk
