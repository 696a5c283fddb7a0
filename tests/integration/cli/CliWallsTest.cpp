// quillon-cli's wall commands against quillon-sim, both as processes: walls exported from one
// device and uploaded to another are read back the same.

#include "CliRig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using namespace clitest;

// Each test gets a fresh client home, so uploads and exports land in its temporary folder and the
// settings start from PollConnection=1 alone; every simulator here runs model QK-HM88M.
class WallCommands : public ::testing::Test
{
protected:
    CliResult run(const QStringList &args) const { return home.run(args); }

    // Returns the path even when the open fails, so the failed expectation is reported first and
    // the later command then meets a missing or empty file.
    QString write(const QString &name, const QByteArray &text) const
    {
        const QString path = home.dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QStringList connect(const SimProcess &sim) const
    {
        return { u"--model"_s, model, u"--connect"_s, sim.tcp() };
    }

    static QJsonArray wallsOf(const CliResult &r)
    {
        // Parse errors are not checked: output that is not JSON gives an empty array, which the
        // size assertions below then report along with the raw output.
        return QJsonDocument::fromJson(r.out.toUtf8()).object().value(u"walls"_s).toArray();
    }

    ClientHome home;
    const QString model = u"QK-HM88M"_s;
};

TEST_F(WallCommands, ExportedWallsUploadToAnotherDeviceAndReadBackTheSame)
{
    SimProcess first;
    SimProcess second;
    ASSERT_TRUE(first.start(model));
    ASSERT_TRUE(second.start(model));
    // Wall 1 is 2 by 2 over outputs 1 to 4 with every bezel 20, and wall 2 is 1 column by 2 rows
    // over outputs 6 then 5 with bottom bezel 3. The VideoWall=-1 entry between them yields no
    // wall, as the count of two read back shows.
    const QString prepared = write(u"prepared.txt"_s,
        "VideoWall=1\nVideoWall_cols=2\nVideoWall_rows=2\nVideoWall_outputs=1,2,3,4\n"
        "VideoWall_bezel_left=20\nVideoWall_bezel_right=20\nVideoWall_bezel_top=20\nVideoWall_bezel_bottom="
        "20\n"
        "VideoWall=-1\n"
        "VideoWall=2\nVideoWall_cols=1\nVideoWall_rows=2\nVideoWall_outputs=6,5\nVideoWall_bezel_bottom=3\n");
    const CliResult upload = run(QStringList { u"wall-upload"_s, prepared } + connect(first));
    ASSERT_EQ(upload.code, 0) << upload.err.toStdString();

    const QString exported = home.dir.filePath(u"exported.txt"_s);
    const CliResult read
        = run(QStringList { u"walls"_s, u"--json"_s, u"--export"_s, exported } + connect(first));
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

    const CliResult again = run(QStringList { u"wall-upload"_s, exported } + connect(second));
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    const CliResult copy = run(QStringList { u"walls"_s, u"--json"_s } + connect(second));
    ASSERT_EQ(copy.code, 0) << copy.err.toStdString();
    // Whole arrays are compared, so every field the first device reported, not only those checked
    // above, must survive the export and the second upload.
    EXPECT_EQ(wallsOf(copy), walls);
}

TEST_F(WallCommands, AnIncompleteWallIsRefusedAndNothingIsSent)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(model));
    const QString path
        = write(u"bad.txt"_s, "VideoWall=1\nVideoWall_cols=2\nVideoWall_rows=2\nVideoWall_outputs=1,2,3\n");
    const CliResult upload = run(QStringList { u"wall-upload"_s, path } + connect(sim));
    // Four cells but three outputs: the client exits with 2, prints nothing about sending, and the
    // device still reads back with no walls. A file that does not exist gets the same exit code.
    EXPECT_EQ(upload.code, 2) << upload.err.toStdString();
    EXPECT_FALSE(upload.out.contains(u"sent"_s));
    const CliResult read = run(QStringList { u"walls"_s } + connect(sim));
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, u"no video walls\n"_s);

    const CliResult missing
        = run(QStringList { u"wall-upload"_s, home.dir.filePath(u"none.txt"_s) } + connect(sim));
    EXPECT_EQ(missing.code, 2);
}

} // namespace
} // namespace qk
