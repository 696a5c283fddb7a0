// quillon-cli's route, locks and undo against quillon-sim, both as processes: the commands that
// reach the simulator (the exchange log), its routing, and the switching log they leave.

#include "CliRig.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using namespace clitest;

// Runs the CLI's route, undo, lock and preset commands as a process against a simulated QK-HM88M
// and checks three results: the SET lines in the exchange log, the routing the CLI prints, and the
// JSON lines of the switching log. The OperatorRig fixture writes a device file that points at the
// simulator's port. Every run passes --device with kKey and the same --log, so all runs share one
// device entry and one exchange log. switchesSent remembers how many log lines it has already
// read, so each call returns only what was sent since the previous call. Tests call it once after
// their setup runs to discard that output. kKey is both the MAC in the device file and the
// --device key.
const QString kKey = u"00:1A:2B:3C:4D:5E"_s;

// A simulated QK-HM88M on an ephemeral loopback port, known to a client home of its own.
class OperatorRig : public ::testing::Test
{
protected:
    // The file name carries kKey's hex digits without colons, and LastCONN points at the
    // simulator's loopback port, so --device finds this simulator.
    void SetUp() override
    {
        ASSERT_TRUE(sim.start(u"QK-HM88M"_s));
        deviceFile = home.dir.filePath(u"Quillon_Kestrelix_001a2b3c4d5e.ini"_s);
        ASSERT_TRUE(test::writeBytes(deviceFile,
            "Name=Hall\r\nTyp=QK-HM88M\r\nMAC=" + kKey.toUtf8() + "\r\nLastCONN=tcp 127.0.0.1 "
                + QByteArray::number(sim.port) + "\r\n"));
    }

    // args is taken by value so the shared flags can be appended. Each run gets a 60000 ms limit.
    CliResult run(QStringList args)
    {
        args << u"--device"_s << kKey << u"--log"_s << exchangeLog();
        return home.run(args, 60000);
    }

    // A route typed on the simulator's front panel; waits until the simulator reports it.
    void panelRoute(int input, int output)
    {
        // A route made on the panel does not pass through the client, so switchesSent never
        // reports it.
        sim.panelLine(u"route %1 %2"_s.arg(input).arg(output), u"sent: "_s);
    }

    QString exchangeLog() const { return home.dir.filePath(u"exchange.log"_s); }
    // The switching commands the client sent since the last call.
    QStringList switchesSent()
    {
        // The log is split on CRLF. The empty piece after the final line end is counted in
        // m_linesSeen but never matches.
        const QStringList lines = QString::fromUtf8(test::readBytes(exchangeLog())).split(u"\r\n"_s);
        QStringList sent;
        // Only video switching commands count, captured without whatever comes before " send: ".
        // An output list may contain commas, as in SET IN3 VIDEO OUT1,5.
        static const QRegularExpression set(u" send: (SET IN\\d+ VIDEO OUT[\\d,]+)$"_s);
        for (qsizetype k = m_linesSeen; k < lines.size(); ++k) {
            if (const auto m = set.match(lines.at(k)); m.hasMatch())
                sent << m.captured(1);
        }
        // Saving the line count makes the next call start after these lines.
        m_linesSeen = lines.size();
        return sent;
    }
    // The switching log's lines, oldest first.
    QList<QJsonObject> logLines() const
    {
        QList<QJsonObject> lines;
        const QDir folder(home.dir.filePath(u"switching-log"_s));
        // Files are read in name order, one JSON object per line, and blank lines are skipped.
        for (const QString &name : folder.entryList({ u"*.jsonl"_s }, QDir::Files, QDir::Name)) {
            for (const QByteArray &line : test::readBytes(folder.filePath(name)).split('\n')) {
                if (!line.trimmed().isEmpty())
                    lines << QJsonDocument::fromJson(line).object();
            }
        }
        return lines;
    }

    SimProcess sim;
    ClientHome home;
    QString deviceFile;

private:
    // The number of exchange-log lines that switchesSent has already consumed.
    qsizetype m_linesSeen = 0;
};

TEST_F(OperatorRig, ABatchGoesOutOneCommandPerInputAndUndoRestoresIt)
{
    // The first batch puts input 2 on outputs 1, 2 and 5. The second undo walks back over this
    // batch.
    CliResult r = run({ u"route"_s, u"2"_s, u"1,2,5"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Discards the first route's commands so that the next check sees only the second batch.
    switchesSent();

    // Input 3 goes to outputs 5 and 1, and input 4 goes to output 2. The client sends one SET per
    // input with its outputs sorted, so 5,1 becomes OUT1,5.
    r = run({ u"route"_s, u"3"_s, u"5,1"_s, u"4"_s, u"2"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(switchesSent(), (QStringList { u"SET IN3 VIDEO OUT1,5"_s, u"SET IN4 VIDEO OUT2"_s }));
    EXPECT_TRUE(r.out.contains(u"OUT1    IN3\n"_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"OUT2    IN4\n"_s)) << r.out.toStdString();

    r = run({ u"undo"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // All three outputs had input 2 before the batch, so undo restores them with a single command.
    EXPECT_EQ(switchesSent(), (QStringList { u"SET IN2 VIDEO OUT1,2,5"_s }));
    for (const char *line : { "OUT1    IN2\n", "OUT2    IN2\n", "OUT5    IN2\n" })
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(line))) << r.out.toStdString();

    const QList<QJsonObject> lines = logLines();
    // Nine lines in all, one per output: three from each route and three from the undo. Indexes
    // 3-5 belong to the second route and 6-8 to the undo.
    ASSERT_EQ(lines.size(), 9);
    const QJsonObject &taken = lines.at(3); // the second route's first line: output 1
    EXPECT_EQ(taken[u"source"_s].toString(), u"client"_s);
    EXPECT_EQ(taken[u"device"_s].toString(), kKey);
    EXPECT_EQ(taken[u"from"_s].toInt(), 2);
    EXPECT_EQ(taken[u"to"_s].toInt(), 3);
    // The undo's first line names, in undoes, the batch that the second route wrote.
    const QJsonObject &undone = lines.at(6);
    EXPECT_EQ(undone[u"source"_s].toString(), u"undo"_s);
    EXPECT_EQ(undone[u"undoes"_s].toString(), taken[u"batch"_s].toString());

    // Undo again walks back to the first route, and then there is nothing left.
    r = run({ u"undo"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(switchesSent().isEmpty());
    // The first route's log lines record each output's input before that route, which is the
    // routing the second undo must restore.
    for (int k = 0; k < 3; ++k) {
        const QJsonObject &first = lines.at(k);
        EXPECT_TRUE(r.out.contains(
            u"OUT%1    IN%2\n"_s.arg(first[u"output"_s].toInt()).arg(first[u"from"_s].toInt())))
            << r.out.toStdString();
    }
    r = run({ u"undo"_s });
    // With both batches undone, a third undo exits with code 7 and sends nothing.
    EXPECT_EQ(r.code, 7) << r.out.toStdString();
    EXPECT_TRUE(switchesSent().isEmpty());
}

// After the client routes input 6 to output 3, a panel route puts input 2 there. Undo then exits
// with code 7, names output 3 and sends nothing.
TEST_F(OperatorRig, UndoRefusesWhenTheOutputWasSwitchedSince)
{
    ASSERT_EQ(run({ u"route"_s, u"6"_s, u"3"_s }).code, 0);
    switchesSent();
    panelRoute(2, 3);
    const CliResult r = run({ u"undo"_s });
    EXPECT_EQ(r.code, 7);
    EXPECT_TRUE(r.err.contains(u"output 3"_s)) << r.err.toStdString();
    EXPECT_TRUE(switchesSent().isEmpty());
}

TEST_F(OperatorRig, ALockedOutputIsRefusedUntilForcedOrUnlocked)
{
    CliResult r = run({ u"lock"_s, u"2"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The lock is written into the device file as a LockedOutputs line.
    EXPECT_TRUE(test::readBytes(deviceFile).contains("\r\nLockedOutputs=2\r\n"));
    EXPECT_EQ(run({ u"locks"_s }).out, u"locked outputs: 2\n"_s);
    // Locking output 9 is a usage error, exit code 2.
    EXPECT_EQ(run({ u"lock"_s, u"9"_s }).code, 2);

    r = run({ u"route"_s, u"4"_s, u"1,2"_s });
    // A batch that touches a locked output is refused whole with exit code 6, so output 1 is not
    // switched either.
    EXPECT_EQ(r.code, 6);
    EXPECT_TRUE(r.err.contains(u"output 2 is locked"_s)) << r.err.toStdString();
    EXPECT_TRUE(switchesSent().isEmpty());

    r = run({ u"route"_s, u"4"_s, u"1,2"_s, u"--force"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(switchesSent(), QStringList { u"SET IN4 VIDEO OUT1,2"_s });
    const QList<QJsonObject> lines = logLines();
    // The forced route logs one line per output. Only the line for the locked output 2 has forced
    // set to true.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines.at(0)[u"forced"_s].toBool());
    EXPECT_TRUE(lines.at(1)[u"forced"_s].toBool());

    // A preset may change any output: with one locked it is recalled only when forced.
    r = run({ u"preset"_s, u"recall"_s, u"1"_s });
    EXPECT_EQ(r.code, 6);
    EXPECT_TRUE(r.err.contains(u"output 2 is locked"_s)) << r.err.toStdString();
    // No LOAD-SCENE in the exchange log shows that the refused recall never reached the simulator.
    EXPECT_FALSE(QString::fromUtf8(test::readBytes(exchangeLog())).contains(u"LOAD-SCENE"_s));
    EXPECT_EQ(run({ u"preset"_s, u"recall"_s, u"1"_s, u"--force"_s }).code, 0);

    ASSERT_EQ(run({ u"unlock"_s, u"2"_s }).code, 0);
    EXPECT_EQ(run({ u"locks"_s }).out, u"no output is locked\n"_s);
    // After the unlock, output 2 takes a route without --force.
    EXPECT_EQ(run({ u"route"_s, u"5"_s, u"2"_s }).code, 0);
}

} // namespace
} // namespace qk
