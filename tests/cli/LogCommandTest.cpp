/*
 * Runs the log command of the command-line client over a switching log written into a temporary
 * home, and compares its text or JSON output with lines built from the same entries. LogHome
 * writes three entries when constructed, and each run adds a --settings option pointing at that
 * home, so the client reads the file the fixture wrote. The tests cover filtering by device,
 * output and time, JSON output, damaged lines and usage errors.
 */
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include "CliCommands.h"

#include "operator/SwitchLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

struct Outcome
{
    int code = -1;
    QString out;
    QString err;
};

// The switching log in the data folder of a home of the test's own, and the client run on it.
struct LogHome
{
    LogHome()
    {
        // Local times, as an operator types them for --since and --until.
        const QDateTime day1(QDate(2026, 12, 1), QTime(9, 30));
        // The first two entries fall on one day a minute apart and the third on the next day; the
        // --since and --until rows depend on these times.
        const QDateTime day2(QDate(2026, 12, 2), QTime(18, 5, 7));
        lines = {
            line(day1, u"02:51:4B:00:00:21"_s, u"Stage"_s, 3, 1, 2, SwitchSource::Click),
            line(day1.addSecs(60), u"003"_s, QString(), 1, 0, 4, SwitchSource::Panel),
            line(day2, u"02:51:4B:00:00:21"_s, u"Stage"_s, 3, 2, 1, SwitchSource::Client, true),
        };
        // A constructor cannot use ASSERT, so a failed write is recorded and the test continues.
        EXPECT_TRUE(log.append(lines)) << log.lastError().toStdString();
    }

    // The user is the same for every entry, and it appears in each printed line.
    static SwitchLogEntry line(const QDateTime &time, const QString &key, const QString &name, int output,
        int from, int to, SwitchSource source, bool forced = false)
    {
        SwitchLogEntry e;
        e.time = time;
        e.deviceKey = key;
        e.deviceName = name;
        e.output = output;
        e.previousInput = from;
        e.newInput = to;
        e.user = u"anna"_s;
        e.source = source;
        e.forced = forced;
        return e;
    }

    Outcome run(const QStringList &arguments) const
    {
        Outcome r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        CliCommands commands(out, err);
        // The test's arguments go between "log" and the --settings option.
        r.code = commands.run(QStringList { u"quillon-cli"_s, u"log"_s } + arguments
            + QStringList { u"--settings"_s, settings });
        out.flush();
        err.flush();
        return r;
    }

    test::TempHome home;
    QString settings = home.file(u"qk.ini"_s);
    // Members are initialised in declaration order: home before settings, and settings before log,
    // because each uses the one before it.
    SwitchLog log { SwitchLogFolder(settings) };
    QList<SwitchLogEntry> lines;
};

// The time as the command prints it, in local time, to the second.
QString local(const SwitchLogEntry &e)
{
    return e.time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

TEST(CliLog, PrintsTheLinesTheOptionsSelectOldestFirst)
{
    LogHome home;
    const QList<SwitchLogEntry> &l = home.lines;
    // The second entry has no name and its previous input 0 prints as "-"; a forced switch adds
    // "forced" after the source.
    const QString text[] = {
        local(l[0]) + u"  02:51:4B:00:00:21 \"Stage\"  OUT3  IN1 -> IN2  anna  click"_s,
        local(l[1]) + u"  003  OUT1  - -> IN4  anna  panel"_s,
        local(l[2]) + u"  02:51:4B:00:00:21 \"Stage\"  OUT3  IN2 -> IN1  anna  client forced"_s,
    };
    struct Case
    {
        QStringList arguments;
        QList<int> expected;
    };
    // A device matches by key with or without colons and in either case, and a short key such as
    // "3" finds "003". A date-only --until includes that whole day. A --since one minute after the
    // first entry excludes it, and an --until at the exact second of the last entry includes it.
    const Case cases[] = {
        { {}, { 0, 1, 2 } },
        { { u"--device"_s, u"02514b000021"_s }, { 0, 2 } },
        { { u"--device"_s, u"3"_s }, { 1 } },
        { { u"--output"_s, u"1"_s }, { 1 } },
        { { u"--since"_s, u"2026-12-02"_s }, { 2 } },
        { { u"--until"_s, u"2026-12-01"_s }, { 0, 1 } },
        { { u"--since"_s, u"2026-12-01 09:31"_s, u"--until"_s, u"2026-12-02T18:05:07"_s }, { 1, 2 } },
        { { u"--device"_s, u"02:51:4b:00:00:21"_s, u"--since"_s, u"2026-12-03"_s }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Outcome r = home.run(c.arguments);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QString expected;
        for (int k : c.expected)
            expected += text[k] + u'\n';
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, QString());
    }
}

TEST(CliLog, JsonIsAnArrayOfTheStoredLines)
{
    LogHome home;
    const Outcome r = home.run({ u"--json"_s, u"--output"_s, u"3"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
        u"[\n"_s + QString::fromUtf8(SwitchLogLine(home.lines[0])) + u",\n"_s
            + QString::fromUtf8(SwitchLogLine(home.lines[2])) + u"\n]\n"_s);
    // The output must also parse as a JSON array of two elements.
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).array().size(), 2);

    const Outcome none = home.run({ u"--json"_s, u"--output"_s, u"9"_s });
    // No match still prints an empty array, which stays valid JSON.
    EXPECT_EQ(none.out, u"[]\n"_s);
    EXPECT_TRUE(QJsonDocument::fromJson(none.out.toUtf8()).isArray());
}

TEST(CliLog, DamagedLinesAreLeftOutWithANote)
{
    LogHome home;
    // Appends a cut-off record with no newline to the month file the fixture's entries went to.
    QFile file(home.log.folder() + u'/' + SwitchLog::monthFileName(QDate(2026, 12, 1)));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("{\"time\":\"2026-12-0");
    file.close();
    const Outcome r = home.run({});
    EXPECT_EQ(r.code, 0);
    // The three intact lines still print, and the damaged one is only counted on standard error.
    EXPECT_EQ(r.out.count(u'\n'), 3);
    EXPECT_TRUE(r.err.contains(u"1 damaged lines"_s)) << r.err.toStdString();
}

TEST(CliLog, BadOptionsAreUsageErrors)
{
    LogHome home;
    // An unreadable date, an impossible month, output 0 and a stray argument all exit with 2 and
    // print nothing on standard output.
    for (const QStringList &arguments :
        { QStringList { u"--since"_s, u"yesterday"_s }, QStringList { u"--until"_s, u"2026-13-01"_s },
            QStringList { u"--output"_s, u"0"_s }, QStringList { u"extra"_s } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Outcome r = home.run(arguments);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, QString());
        EXPECT_FALSE(r.err.isEmpty());
    }
}

} // namespace
} // namespace qk
