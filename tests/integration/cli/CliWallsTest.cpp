// quillon-cli's wall commands against quillon-sim, both as processes: walls exported from one
// device and uploaded to another are read back the same.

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

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

QString binary(const QString &name)
{
    return QDir(QStringLiteral(KESTRELIX_RUNTIME_DIR)).filePath(name);
}

class Simulator
{
public:
    ~Simulator()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool start(const QString &model)
    {
        m_process.start(binary(u"quillon-sim"_s),
            { u"--model"_s, model, u"--tcp"_s, u"127.0.0.1:0"_s, u"--no-config-udp"_s });
        if (!m_process.waitForStarted(10000))
            return false;
        static const QRegularExpression tcp(u"^tcp 127\\.0\\.0\\.1:(\\d+)$"_s);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000 && m_port == 0) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(200))
                continue;
            while (m_process.canReadLine()) {
                const auto m = tcp.match(QString::fromUtf8(m_process.readLine()).trimmed());
                if (m.hasMatch())
                    m_port = m.captured(1).toInt();
            }
        }
        return m_port != 0;
    }

    QStringList connect(const QString &model) const
    {
        return { u"--model"_s, model, u"--connect"_s, u"tcp 127.0.0.1 %1"_s.arg(m_port) };
    }

private:
    QProcess m_process;
    int m_port = 0;
};

struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

class WallCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = dir.filePath(u"Quillon_Kestrelix.ini"_s);
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PollConnection=1\r\n");
    }

    CliRun run(QStringList args) const
    {
        args << u"--settings"_s << settings;
        QProcess cli;
        cli.start(binary(u"quillon-cli"_s), args);
        CliRun r;
        if (!cli.waitForStarted(10000) || !cli.waitForFinished(120000)) {
            cli.kill();
            cli.waitForFinished(5000);
            return r;
        }
        r.code = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        r.out = QString::fromUtf8(cli.readAllStandardOutput());
        r.err = QString::fromUtf8(cli.readAllStandardError());
        return r;
    }

    QString write(const QString &name, const QByteArray &text) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    static QJsonArray wallsOf(const CliRun &r)
    {
        return QJsonDocument::fromJson(r.out.toUtf8()).object().value(u"walls"_s).toArray();
    }

    QTemporaryDir dir;
    QString settings;
    const QString model = u"QK-HM88M"_s;
};

TEST_F(WallCommands, ExportedWallsUploadToAnotherDeviceAndReadBackTheSame)
{
    Simulator first;
    Simulator second;
    ASSERT_TRUE(first.start(model));
    ASSERT_TRUE(second.start(model));
    const QString prepared = write(u"prepared.txt"_s,
        "VideoWall=1\nVideoWall_cols=2\nVideoWall_rows=2\nVideoWall_outputs=1,2,3,4\n"
        "VideoWall_bezel_left=20\nVideoWall_bezel_right=20\nVideoWall_bezel_top=20\nVideoWall_bezel_bottom="
        "20\n"
        "VideoWall=-1\n"
        "VideoWall=2\nVideoWall_cols=1\nVideoWall_rows=2\nVideoWall_outputs=6,5\nVideoWall_bezel_bottom=3\n");
    const CliRun upload = run(QStringList { u"wall-upload"_s, prepared } + first.connect(model));
    ASSERT_EQ(upload.code, 0) << upload.err.toStdString();

    const QString exported = dir.filePath(u"exported.txt"_s);
    const CliRun read
        = run(QStringList { u"walls"_s, u"--json"_s, u"--export"_s, exported } + first.connect(model));
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    const QJsonArray walls = wallsOf(read);
    ASSERT_EQ(walls.size(), 2) << read.out.toStdString();
    EXPECT_EQ(walls[0][u"wall"_s].toInt(), 1);
    EXPECT_EQ(walls[0][u"outputs"_s].toArray(), (QJsonArray { 1, 2, 3, 4 }));
    EXPECT_EQ(walls[0][u"bezels"_s][u"left"_s].toInt(), 20);
    EXPECT_EQ(walls[1][u"wall"_s].toInt(), 2);
    EXPECT_EQ(walls[1][u"cols"_s].toInt(), 1);
    EXPECT_EQ(walls[1][u"rows"_s].toInt(), 2);
    EXPECT_EQ(walls[1][u"outputs"_s].toArray(), (QJsonArray { 6, 5 }));
    EXPECT_EQ(walls[1][u"bezels"_s][u"bottom"_s].toInt(), 3);

    const CliRun again = run(QStringList { u"wall-upload"_s, exported } + second.connect(model));
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    const CliRun copy = run(QStringList { u"walls"_s, u"--json"_s } + second.connect(model));
    ASSERT_EQ(copy.code, 0) << copy.err.toStdString();
    EXPECT_EQ(wallsOf(copy), walls);
}

TEST_F(WallCommands, AnIncompleteWallIsRefusedAndNothingIsSent)
{
    Simulator sim;
    ASSERT_TRUE(sim.start(model));
    const QString path
        = write(u"bad.txt"_s, "VideoWall=1\nVideoWall_cols=2\nVideoWall_rows=2\nVideoWall_outputs=1,2,3\n");
    const CliRun upload = run(QStringList { u"wall-upload"_s, path } + sim.connect(model));
    EXPECT_EQ(upload.code, 2) << upload.err.toStdString();
    EXPECT_FALSE(upload.out.contains(u"sent"_s));
    const CliRun read = run(QStringList { u"walls"_s } + sim.connect(model));
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, u"no video walls\n"_s);

    const CliRun missing
        = run(QStringList { u"wall-upload"_s, dir.filePath(u"none.txt"_s) } + sim.connect(model));
    EXPECT_EQ(missing.code, 2);
}

} // namespace
} // namespace qk
